/*
 * Works out which code page a text is in and translates between code page numbers and the names
 * used in XML declarations. Bytes can be judged by a byte order mark, by a first "<" widened to
 * two bytes, or by the name inside the declaration. Both directions of the translation share one
 * table and, for numbers outside it, names made of "cp" and digits. Nothing here keeps state
 * between calls.
 */
#include "xml/XmlEncoding.h"

#include "core/CodePage.h"

#include <utility>

namespace {

// Row order matters where two names share a number: 936 is written as "gb2312", its first row,
// though "gbk" is read as 936 too.
struct NamedCodePage {
    std::string_view name;
    std::int32_t codePage;
    bool readerKnows;  // in the framework reader's table too
};

// Reading side; the first name of a code page is the one written.
constexpr NamedCodePage kNames[] = {
    {"utf-8", 65001, true},         {"gb2312", 936, true},         {"gbk", 936, false},
    {"gb18030", 54936, true},       {"ISO-8859-1", 28591, true},   {"utf-16", kXmlUtf16Le, true},
    {"unicodeFFFE", kXmlUtf16Be, true},
};

constexpr std::string_view kNumberedPrefix = "cp";

// Folds A to Z only, so the locale has no influence on the compare.
char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// "cp" and 1 to 5 digits naming a code page above 0; 0 otherwise.
std::int32_t NumberedCodePage(std::string_view name)
{
    // Five digits at most keep the sum below 100000, far from overflow. "cp1252" gives 1252;
    // "cp70000" passes the length test but ends above 65535 and gives 0.
    if (name.size() <= kNumberedPrefix.size() || name.size() > kNumberedPrefix.size() + 5 ||
        !EqualsIgnoringCase(name.substr(0, kNumberedPrefix.size()), kNumberedPrefix))
        return 0;
    std::int32_t number = 0;
    for (char c : name.substr(kNumberedPrefix.size())) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number <= 65535 ? number : 0;
}

}  // namespace

XmlBom XmlDetectBom(const ByteArray& bytes)
{
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return XmlBom::Utf8;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return XmlBom::Utf16Le;
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return XmlBom::Utf16Be;
    return XmlBom::None;
}

// Sees only text whose very first character is "<"; leading white space gives None.
XmlBom XmlDetectUnmarkedUtf16(const ByteArray& bytes)
{
    if (bytes.size() < 2)
        return XmlBom::None;
    if (bytes[0] == '<' && bytes[1] == 0)
        return XmlBom::Utf16Le;
    if (bytes[0] == 0 && bytes[1] == '<')
        return XmlBom::Utf16Be;
    return XmlBom::None;
}

std::size_t XmlBomSize(XmlBom bom)
{
    switch (bom) {
    case XmlBom::Utf8: return 3;
    case XmlBom::Utf16Le:
    case XmlBom::Utf16Be: return 2;
    default: return 0;
    }
}

void XmlSwapBytes(ByteArray& bytes)
{
    // An odd last byte has no partner and stays as it is.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

// 0x3C00 becomes 0x003C: the shifts run in int, and the cast drops what moves above 16 bits.
void XmlSwapBytes(std::u16string& units)
{
    for (char16_t& unit : units)
        unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
}

// The result is a view into the caller's text and lasts no longer than it. The quote search starts
// at the equals sign after "encoding", so with version="1.0" encoding='gbk' the quotes of the
// version are passed over and gbk is cut out.
std::optional<std::string_view> XmlSniffEncodingName(std::string_view text)
{
    std::size_t open = text.find("<?xml");
    if (open == std::string_view::npos)
        return std::nullopt;
    std::size_t close = text.find("?>", open);
    if (close == std::string_view::npos)
        return std::nullopt;
    // Only what stands inside the declaration counts.
    std::string_view declaration = text.substr(open, close - open);
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return std::nullopt;
    at = declaration.find('=', at);
    if (at == std::string_view::npos)
        return std::nullopt;
    // Either quote mark opens the value, and the same one closes it.
    std::size_t first = declaration.find_first_of("\"'", at);
    if (first == std::string_view::npos)
        return std::nullopt;
    std::size_t second = declaration.find(declaration[first], first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    return declaration.substr(first + 1, second - first - 1);
}

// 0 means that no name was found; a name that is found but unknown gives 65001 instead.
std::int32_t XmlSniffEncoding(std::string_view text)
{
    std::optional<std::string_view> name = XmlSniffEncodingName(text);
    return name ? XmlEncodingToCodePage(*name) : 0;
}

std::optional<std::int32_t> XmlNamedCodePage(std::string_view name, bool readerTable)
{
    for (const NamedCodePage& entry : kNames)
        if ((entry.readerKnows || !readerTable) && EqualsIgnoringCase(name, entry.name))
            return entry.codePage;
    return std::nullopt;
}

std::int32_t XmlEncodingToCodePage(std::string_view name)
{
    if (std::optional<std::int32_t> named = XmlNamedCodePage(name, false))
        return *named;
    if (std::int32_t numbered = NumberedCodePage(name))
        return numbered;
    return 65001;
}

// A number without a row, such as 1252, becomes "cp1252", which NumberedCodePage reads back as
// 1252.
std::string XmlCodePageToEncoding(std::int32_t codePage)
{
    if (codePage == 0)
        codePage = static_cast<std::int32_t>(codepage::SystemCodePage());
    for (const NamedCodePage& entry : kNames)
        if (entry.codePage == codePage)
            return std::string(entry.name);
    return std::string(kNumberedPrefix) + std::to_string(codePage);
}
