// The module's text forms: UTF-16 byte arrays for the W operations, 8-bit text in code page
// 936 for the others, whatever a document's own code page; and name comparison.
#pragma once

#include "core/ByteArray.h"
#include "xml/XmlNodeRecord.h"

#include <optional>
#include <string>
#include <string_view>

// 8-bit text up to its NUL, converted from code page 936.
std::u16string XmlFromText(std::string_view text);
// Code page 936 text; characters it lacks become '?'.
std::string XmlToText(std::u16string_view units);
// A UTF-16 byte array with its NUL; the empty text (one NUL) for none.
ByteArray XmlToWide(std::u16string_view units);
// A value as text; none gives the empty text.
ByteArray XmlValueToWide(const XmlText& units);
std::string XmlValueToText(const XmlText& units);

// The text without the blanks (U+0020 only) at either end.
std::u16string_view XmlTrimSpaces(std::u16string_view text);

// Equal ignoring letter case (Latin, Greek, Cyrillic and full-width Latin letters).
bool XmlEqualsIgnoringCase(std::u16string_view a, std::u16string_view b);
