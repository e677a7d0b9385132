/*
 * Conversions here are thin calls into the core routines with the GBK page fixed, while trimming
 * and comparison work unit by unit on the caller's views and allocate nothing. FoldCase serves
 * only the comparison, so no text is ever stored folded.
 */
#include "xml/XmlStrings.h"

#include "core/CodePage.h"
#include "core/TextConvert.h"

namespace {

char16_t FoldCase(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
    // Small letters lie 0x20 above these capitals, so U+00C9 becomes U+00E9. U+00D7 is the
    // multiplication sign, which would otherwise equal the division sign U+00F7.
    if ((c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) ||  // Latin-1 capitals
        (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) ||  // Greek capitals
        (c >= 0x0410 && c <= 0x042F) ||                 // Cyrillic capitals
        (c >= 0xFF21 && c <= 0xFF3A))                   // full-width Latin capitals
        return static_cast<char16_t>(c + 0x20);
    // Here the distance is 0x50: U+0401 becomes U+0451.
    if (c >= 0x0400 && c <= 0x040F)  // Cyrillic capitals with marks
        return static_cast<char16_t>(c + 0x50);
    return c;
}

}  // namespace

std::u16string XmlFromText(std::string_view text)
{
    std::size_t end = text.find('\0');
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    return codepage::ToUtf16(text, codepage::kGbk);
}

std::string XmlToText(std::u16string_view units)
{
    return codepage::FromUtf16(units, codepage::kGbk);
}

std::string XmlValueToText(const XmlText& units)
{
    return XmlToText(units);
}

ByteArray XmlToWide(std::u16string_view units)
{
    return WideBytes(units);
}

ByteArray XmlValueToWide(const XmlText& units)
{
    return WideBytes(units);
}

std::u16string_view XmlTrimSpaces(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

bool XmlEqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    // Folding turns one unit into one unit, so texts of different lengths cannot match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}
