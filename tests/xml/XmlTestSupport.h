// Helpers shared by the XML tests: a compact dump of a tree, and text form conversions.
//   element   name[attr=value attr2](children)     a valueless attribute shows its name only
//   text      "..."      CDATA  #"..."      comment  !"..."      instruction  ?name[attrs]
// Children are separated by spaces; CR and LF show as \r and \n. Texts are UTF-8.
#pragma once

#include "core/ByteArray.h"
#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "xml/XmlNodeRecord.h"

#include <string>
#include <string_view>

namespace xmltest {

// The opening of an XML declaration, up to its encoding's value.
inline const std::string kDeclared = "<?xml version=\"1.0\" encoding=";

inline std::string Utf8(std::u16string_view units)
{
    return codepage::FromUtf16(units, codepage::kUtf8);
}

inline std::u16string Units(std::string_view utf8)
{
    return codepage::ToUtf16(utf8, codepage::kUtf8);
}

// A UTF-16 byte array (with its NUL) from UTF-8 text.
inline ByteArray W(std::string_view utf8)
{
    return WideBytes(Units(utf8));
}

inline std::string FromW(const ByteArray& wide)
{
    return Utf8(WideView(wide));
}

// UTF-8 text as code page 936 bytes, for the 8-bit operations.
inline std::string Gbk(std::string_view utf8)
{
    return codepage::FromUtf16(Units(utf8), codepage::kGbk);
}

inline std::string Shown(std::u16string_view units)
{
    std::string out;
    for (char c : Utf8(units)) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

inline std::string DumpAttributes(const XmlNodeRecord* node)
{
    const XmlAttributeRecord* first = node->firstAttribute;
    if (!first)
        return {};
    std::string out = "[";
    const XmlAttributeRecord* attribute = first;
    do {
        if (attribute != first)
            out += " ";
        out += Shown(attribute->name);
        if (attribute->value)
            out += "=" + Shown(*attribute->value);
        attribute = attribute->next;
    } while (attribute != first);
    return out + "]";
}

std::string Dump(const XmlNodeRecord* node);

inline std::string DumpChildren(const XmlNodeRecord* node)
{
    std::string out;
    const XmlNodeRecord* first = node->firstChild;
    if (!first)
        return out;
    const XmlNodeRecord* child = first;
    do {
        if (child != first)
            out += " ";
        out += Dump(child);
        child = child->nextSibling;
    } while (child != first);
    return out;
}

inline std::string Dump(const XmlNodeRecord* node)
{
    if (!node)
        return "(null)";
    auto value = [&] { return node->value ? Shown(*node->value) : std::string(); };
    switch (node->type) {
    case XmlNodeType::Document:
        return DumpChildren(node);
    case XmlNodeType::Element: {
        std::string out = Shown(node->name) + DumpAttributes(node);
        if (node->firstChild)
            out += "(" + DumpChildren(node) + ")";
        return out;
    }
    case XmlNodeType::Text:
        return "\"" + value() + "\"";
    case XmlNodeType::CData:
        return "#\"" + value() + "\"";
    case XmlNodeType::Comment:
        return "!\"" + value() + "\"";
    case XmlNodeType::ProcessingInstruction:
        return "?" + Shown(node->name) + DumpAttributes(node);
    }
    return "?";
}

}  // namespace xmltest
