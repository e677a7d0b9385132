// The file seam: the few file operations platform-free modules need. Windows builds use
// CreateFileW and MoveFileExW; the native build uses the C library. Paths are UTF-16.
#pragma once

#include "core/ByteArray.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace fileseam {

constexpr std::uint64_t kAnySize = std::numeric_limits<std::uint64_t>::max();

// Whether others may hold the file open, even for writing, while it is read.
enum class Sharing { None, Others };

// The whole content of an existing file, opened with no sharing unless asked. False when the
// file cannot be opened, holds more than `largest` bytes (it is not read then), a read fails part
// way or there is no memory for it; `bytes` is then empty. Never throws for want of memory.
bool ReadWholeFile(std::u16string_view path, ByteArray& bytes, std::uint64_t largest = kAnySize,
                   Sharing sharing = Sharing::None);

// The length in bytes of an existing file, found without opening it; nothing for a folder or a
// path that cannot be found.
std::optional<std::uint64_t> FileSize(std::u16string_view path);

// Writes the bytes to a new file beside `path`, then puts that file in the place of `path`.
// False when any step fails; `path` then keeps its old content and no new file is left behind.
bool WriteFileReplacing(std::u16string_view path, const std::uint8_t* data, std::size_t size);

}  // namespace fileseam
