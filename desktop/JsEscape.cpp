#include "desktop/JsEscape.h"

#include "core/CodePage.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendUnit(std::string& out, char16_t unit)
{
    switch (unit) {
    case u'\b':
        out += "\\b";
        return;
    case u'\t':
        out += "\\t";
        return;
    case u'\n':
        out += "\\n";
        return;
    case u'\f':
        out += "\\f";
        return;
    case u'\r':
        out += "\\r";
        return;
    case u'"':
    case u'\'':
    case u'\\':
        out += '\\';
        out += static_cast<char>(unit);
        return;
    default:
        break;
    }
    if (unit >= 0x20 && unit < 0x7F) {
        out += static_cast<char>(unit);
        return;
    }
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHexDigits[(unit >> shift) & 0xF];
}

}  // namespace

std::string JsEscapeText(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text)
        AppendUnit(out, unit);
    return out;
}

std::string JsEscapeText(std::string_view text)
{
    return JsEscapeText(codepage::ToUtf16(text));
}
