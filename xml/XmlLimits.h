// The largest text the module holds or writes: the system's conversions and file writes take
// their lengths as 32-bit integers. Sizes are checked against it before anything is computed
// from them, so no byte count wraps, not even with a 32-bit size_t.
#pragma once

#include <cstddef>

// In bytes, a UTF-16 text's NUL included.
constexpr std::size_t kXmlMaxTextBytes = 0x7FFFFFFF;
// In units, without the NUL: such a text still fits in a UTF-16 byte array of that size.
constexpr std::size_t kXmlMaxTextUnits = kXmlMaxTextBytes / sizeof(char16_t) - 1;
