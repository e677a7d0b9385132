// The names of the themes: style files in the program's "skin\" folder whose names end in
// ".less".
#pragma once

#include "app/AsciiCase.h"
#include "core/CodePage.h"
#include "core/TextCompare.h"

#include <string_view>

// The file-name rule of a theme: its last five characters, in lower case, are ".less".
inline bool IsSkinFileName(std::string_view name)
{
    return EndsWithAnyCase(name, ".less");
}

// Whether a theme name names a listed file: letter case set aside, as Windows names set it
// aside.
inline bool IsSameSkinFile(std::string_view theme, std::string_view listed)
{
    return textcompare::SameFileName(codepage::ToUtf16(theme), codepage::ToUtf16(listed));
}
