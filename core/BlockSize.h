// Byte counts of blocks whose element counts come from callers or from files. They are
// computed in 64 bits, so no count wraps on the 32-bit build, and refused above the largest
// block the program counts: a signed 32-bit number of bytes, the width of its size fields and
// of the offsets of its saved forms. So a count that fits on one build fits on every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

constexpr std::uint64_t kMaxBlockBytes = 0x7FFFFFFF;

// The bytes of `count` elements of `elementSize` bytes each and `extra` bytes more; none for
// a negative count or a total above kMaxBlockBytes.
constexpr std::optional<std::size_t> BlockBytes(std::int64_t count, std::size_t elementSize,
                                                std::size_t extra = 0)
{
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxBlockBytes || elementSize > kMaxBlockBytes ||
        extra > kMaxBlockBytes)
        return std::nullopt;
    std::uint64_t bytes = static_cast<std::uint64_t>(count) * elementSize + extra;
    if (bytes > kMaxBlockBytes)
        return std::nullopt;
    return static_cast<std::size_t>(bytes);
}

// True when `count` elements of `elementSize` bytes make a block the program may hold.
constexpr bool FitsBlock(std::int64_t count, std::size_t elementSize, std::size_t extra = 0)
{
    return BlockBytes(count, elementSize, extra).has_value();
}
