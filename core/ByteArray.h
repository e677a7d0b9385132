// A counted block of bytes: file contents, images, embedded files and UTF-16 texts.
#pragma once

#include "core/LargePages.h"

#include <cstddef>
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

// Room in a byte array or a string for `size` elements that are about to be written: a large
// block asks for large pages before it is first touched (LargePages.h). Throws what reserve
// throws.
template <class Bytes>
void ReserveForWriting(Bytes& bytes, std::size_t size)
{
    if (size <= bytes.capacity())
        return;
    bytes.reserve(size);
    AdviseLargePages(bytes.data(), bytes.capacity() * sizeof(*bytes.data()));
}

// The same, sized to `size` elements to be written over.
template <class Bytes>
void ResizeForWriting(Bytes& bytes, std::size_t size)
{
    ReserveForWriting(bytes, size);
    bytes.resize(size);
}
