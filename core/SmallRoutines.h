// Small routines every subsystem shares.
#pragma once

#include <cstdint>

// A size handed to the framework's create calls.
struct SizeRecord {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

inline SizeRecord MakeSize(std::int32_t width, std::int32_t height)
{
    return {width, height};
}

// Bits 0-15 and 16-31 of a 32-bit value as signed 16-bit values (mouse coordinates and the like).
constexpr std::int16_t LowWord(std::uint32_t value)
{
    return static_cast<std::int16_t>(value & 0xFFFF);
}

constexpr std::int16_t HighWord(std::uint32_t value)
{
    return static_cast<std::int16_t>((value >> 16) & 0xFFFF);
}

#ifdef _WIN32
// True exactly when PathIsDirectoryA answers FILE_ATTRIBUTE_DIRECTORY.
bool IsDirectory(const char* path);
#endif
