// Test sources are UTF-8; the launcher's texts are code page 936.
#pragma once

#include "core/CodePage.h"

#include <string>
#include <string_view>

inline std::string Gbk(std::string_view utf8)
{
    return codepage::FromUtf16(codepage::ToUtf16(utf8, codepage::kUtf8));
}

inline std::string Utf8(std::string_view gbk)
{
    return codepage::FromUtf16(codepage::ToUtf16(gbk), codepage::kUtf8);
}

#ifdef _WIN32
inline std::string Utf8(std::wstring_view wide)
{
    // The cast relies on wchar_t being 16 bits wide, like char16_t, which holds on Windows but not
    // on other common platforms, hence the guard around this overload.
    return codepage::FromUtf16({reinterpret_cast<const char16_t*>(wide.data()), wide.size()}, codepage::kUtf8);
}
#endif
