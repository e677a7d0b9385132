// Converters between the program's text forms.
//   8-bit text            NUL-terminated bytes, code page 936 unless one is given
//   UTF-16 byte array     little-endian UTF-16 units ending with one NUL unit (00 00 when empty)
//   UTF-16 by address     NUL-terminated units the caller owns
//   UTF-8 bytes           NUL-terminated UTF-8
// Every result is new and owned by the caller; a failed conversion answers the empty form.
// Code page 0 stands for the system's ANSI code page.
#pragma once

#include "core/ByteArray.h"
#include "core/CodePage.h"

#include <string>
#include <string_view>

ByteArray TextToWide(const char* text, unsigned codePage = codepage::kGbk);
// The text ends at its first NUL or at the end of the view, whichever comes first.
ByteArray TextToWide(std::string_view text, unsigned codePage = codepage::kGbk);
ByteArray TextPointerToWide(const char* text, unsigned codePage = codepage::kGbk);
// A null text gives the empty byte array here, not 00 00.
ByteArray TextToWideAcp(const char* text);

std::string WideToText(const ByteArray& wide, unsigned codePage = codepage::kGbk);
std::string WideToAnsi(const char16_t* wide, unsigned codePage = codepage::kGbk);
std::string Utf8ToText(const char* utf8);
ByteArray WideToBytes(const char16_t* wide);
ByteArray ConcatWide(const ByteArray& first, const ByteArray& second);

// The units of a UTF-16 byte array before its first NUL unit (an odd last byte is ignored).
std::u16string_view WideView(const ByteArray& wide);
// A UTF-16 byte array holding the units and one NUL unit.
ByteArray WideBytes(std::u16string_view units);

#ifdef _WIN32
inline std::string WideToAnsi(const wchar_t* wide, unsigned codePage = codepage::kGbk)
{
    return WideToAnsi(reinterpret_cast<const char16_t*>(wide), codePage);
}
inline ByteArray WideToBytes(const wchar_t* wide)
{
    return WideToBytes(reinterpret_cast<const char16_t*>(wide));
}
// The units of a UTF-16 byte array as a wide string for the system's W functions.
inline const wchar_t* WidePointer(const ByteArray& wide)
{
    static const wchar_t empty = 0;
    return wide.size() >= 2 ? reinterpret_cast<const wchar_t*>(wide.data()) : &empty;
}
#endif
