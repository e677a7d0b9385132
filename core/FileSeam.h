// The file seam: the few file operations platform-free modules need. Windows builds use
// CreateFileW and MoveFileExW; the native build uses the C library. Paths are UTF-16.
#pragma once

#include "core/ByteArray.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fileseam {

// The whole content of an existing file, opened with no sharing. False when the file cannot be
// opened or a read fails part way; `bytes` is then empty.
bool ReadWholeFile(std::u16string_view path, ByteArray& bytes);

// Writes the bytes to a new file beside `path`, then puts that file in the place of `path`.
// False when any step fails; `path` then keeps its old content and no new file is left behind.
bool WriteFileReplacing(std::u16string_view path, const std::uint8_t* data, std::size_t size);

}  // namespace fileseam
