// A counted block of bytes: file contents, images, embedded files and UTF-16 texts.
#pragma once

#include <cstdint>
#include <vector>

using ByteArray = std::vector<std::uint8_t>;

// The array's first byte; null when it holds no bytes.
inline const std::uint8_t* BytesData(const ByteArray& bytes)
{
    return bytes.empty() ? nullptr : bytes.data();
}

inline std::uint8_t* BytesData(ByteArray& bytes)
{
    return bytes.empty() ? nullptr : bytes.data();
}
