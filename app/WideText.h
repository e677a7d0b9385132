// Program text (code page 936) and the system's wide strings.
#pragma once

#include "core/CodePage.h"

#include <string>
#include <string_view>

inline std::wstring ToWide(std::string_view text)
{
    const std::u16string units = codepage::ToUtf16(text);
    return {units.begin(), units.end()};
}

inline std::string FromWide(std::wstring_view text)
{
    return codepage::FromUtf16({reinterpret_cast<const char16_t*>(text.data()), text.size()});
}
