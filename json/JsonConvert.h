// The number readings of the module: texts to numbers as the C library and the shell read them,
// and doubles to integers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Like the C library's strtod on the text in code page 936: leading white space, then the
// longest number prefix; 0 when there is none.
double JsonReadDouble(std::u16string_view text);
// Like _wtoi64: leading white space, a sign, decimal digits; saturates on overflow.
std::int64_t JsonReadInt64(std::u16string_view text);
// Like the shell's StrToIntW: an optional minus sign and decimal digits, wrapping at 32 bits.
std::int32_t JsonReadInt32(std::u16string_view text);
// The same number, or none when it does not fit 32 bits and StrToIntW would wrap it.
std::optional<std::int32_t> JsonReadInt32Exact(std::u16string_view text);
// Truncates toward zero; out-of-range values saturate and NaN gives 0.
std::int64_t JsonDoubleToInt64(double value);
