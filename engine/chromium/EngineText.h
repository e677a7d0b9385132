// The engine's two text forms: UTF-8 as the protocol carries it and UTF-16 as the engine's
// wide functions and strings hold it.
#pragma once

#include "core/CodePage.h"

#include <string>
#include <string_view>

namespace rig {

inline std::wstring WideOf(std::string_view utf8)
{
    const std::u16string text = codepage::ToUtf16(utf8, codepage::kUtf8);
    return std::wstring(text.begin(), text.end());
}

// A null text is empty.
inline std::string Utf8Of(const wchar_t* text)
{
    return text ? codepage::FromUtf16(reinterpret_cast<const char16_t*>(text), codepage::kUtf8)
                : std::string();
}

inline std::string Utf8Of(const std::wstring& text)
{
    return Utf8Of(text.c_str());
}

}  // namespace rig
