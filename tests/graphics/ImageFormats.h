// The image format and encoder texts the image tests name, and a look at saved bytes.
#pragma once

#include "core/ByteArray.h"

#include <cstring>

inline constexpr const char* kPng = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kBmp = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr const char* kZeroGuid = "{00000000-0000-0000-0000-000000000000}";

inline bool StartsWith(const ByteArray& bytes, const char* prefix)
{
    const std::size_t size = std::strlen(prefix);
    return bytes.size() >= size && std::memcmp(bytes.data(), prefix, size) == 0;
}
