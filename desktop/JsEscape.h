// Values put between quotes in the script texts that native code runs in the pages. The
// result is printable ASCII only: every other character becomes \uXXXX, so no byte of the
// code page and no step of the engine's text conversion can end the string early.
#pragma once

#include <string>
#include <string_view>

std::string JsEscapeText(std::u16string_view text);
// Program text (code page 936).
std::string JsEscapeText(std::string_view text);
