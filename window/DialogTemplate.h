// An in-memory dialog template without items in the published DLGTEMPLATE layout
// (little-endian, 16-bit fields): style, ex-style, item count 0, x, y, cx, cy (dialog units,
// low 16 bits), no menu, the class (one zero unit for the system dialog class), the title
// (one zero unit when empty) and 2 end bytes: 22 + C + T bytes in all.
#pragma once

#include "core/ByteArray.h"
#include "core/SmallRoutines.h"

#include <windows.h>

#include <string_view>

inline constexpr std::size_t kDialogTemplateClassOffset = 20;

ByteArray BuildDialogTemplate(DWORD style, DWORD exStyle, POINT position, SizeRecord size,
                              std::u16string_view className, std::u16string_view title);
