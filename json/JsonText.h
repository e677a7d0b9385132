// The module's conversions between its UTF-16 texts and the 8-bit texts of the twin methods.
#pragma once

#include "core/ByteArray.h"
#include "core/CodePage.h"
#include "core/TextConvert.h"

#include <string>
#include <string_view>

// 8-bit text in code page 936, up to its first NUL, as UTF-16; the empty text when it does not
// convert.
inline std::u16string JsonWiden(std::string_view text)
{
    std::size_t end = text.find('\0');
    return codepage::ToUtf16(end == std::string_view::npos ? text : text.substr(0, end));
}

// UTF-16 as 8-bit text in code page 936; characters the code page lacks become '?'.
inline std::string JsonNarrow(std::u16string_view text)
{
    return codepage::FromUtf16(text);
}
