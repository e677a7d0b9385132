// The whole-file read both file seams share: sized room taken at once, bounded by the caller,
// and no exception for want of memory. Each seam gives only its own open file's read.
#pragma once

#include "core/ByteArray.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>

namespace fileseam {

// The largest piece asked of the system at once (a Windows read counts in 32 bits).
constexpr std::size_t kLargestRead = 0x40000000;

// Fills `bytes` through `readSome(into, room)`, which answers how many bytes it read (0 at the
// end of the file) or nothing when the read fails. `size` is the file's size when known: a file
// larger than `largest` or than an array can hold (a 32-bit program cannot hold 2 GiB) is not
// read. Room for the size and one byte more is taken at once, so the read that finds the end
// needs none; then a chunk at a time while the file goes on (it may grow while it is read),
// never further than `largest`.
template <typename ReadSome>
bool ReadSized(std::optional<std::uint64_t> size, std::uint64_t largest, ByteArray& bytes, ReadSome readSome)
{
    constexpr std::size_t kChunk = 4096;
    bytes.clear();
    if (size && (*size > largest || *size > bytes.max_size()))
        return false;
    try {
        if (size)
            bytes.reserve(static_cast<std::size_t>(*size) + 1);
        while (true) {
            const std::size_t at = bytes.size();
            const std::size_t room =
                bytes.capacity() > at ? std::min(bytes.capacity() - at, kLargestRead) : kChunk;
            bytes.resize(at + room);
            const std::optional<std::size_t> read = readSome(bytes.data() + at, room);
            bytes.resize(at + read.value_or(0));
            if (!read || bytes.size() > largest)
                break;
            if (*read == 0)
                return true;
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    ByteArray().swap(bytes);
    return false;
}

}  // namespace fileseam
