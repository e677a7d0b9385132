// An item's picture from its icon source: an image file as it stands, anything else as the
// shell's 48-pixel icon encoded as PNG. Texts are program text (code page 936).
#pragma once

#include "app/ComPtr.h"
#include "core/ByteArray.h"

#include <windows.h>
#include <commctrl.h>
#include <commoncontrols.h>

#include <cstdint>
#include <string>

// PNG bytes, an image file's own bytes, or nothing when no picture could be made.
ByteArray GetIconPng(const std::string& spec);
// The path's icon in the system image list of the size class (0 small, 1 large, 2 48 pixels,
// 3 256 pixels; others as 1), and its index there when asked; null for a path the shell
// does not know. The caller destroys the icon.
HICON ExtractSystemImageListIcon(const std::string& path, int sizeClass = 2, int* index = nullptr);
// The system image list of the kind (SHIL_SMALL ... SHIL_JUMBO); empty when the shell has none.
ComPtr<IImageList> GetSystemImageList(int kind);
// The size on disk; 0 when it cannot be read.
std::uint64_t GetFileSize64(const std::string& path);
