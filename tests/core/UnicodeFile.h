// Text as an editor saves it in Unicode, for the tests of what reads such files. Test texts
// are UTF-8.
#pragma once

#include "core/CodePage.h"

#include <string>
#include <string_view>

// The text in UTF-16, little- or big-endian, without a mark.
inline std::string Utf16Bytes(std::string_view utf8, bool bigEndian)
{
    std::string bytes;
    for (char16_t unit : codepage::ToUtf16(utf8, codepage::kUtf8)) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The mark (EF BB BF, FF FE or FE FF), then the text in the form it names.
inline std::string UnicodeFile(std::string_view mark, std::string_view utf8)
{
    if (mark == "\xEF\xBB\xBF")
        return std::string(mark) + std::string(utf8);
    return std::string(mark) + Utf16Bytes(utf8, mark == "\xFE\xFF");
}
