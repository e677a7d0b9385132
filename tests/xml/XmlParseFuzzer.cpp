// Parses the input, writes the tree, parses what was written and writes it again. The first
// byte chooses UTF-16 or 8-bit input and indentation. Flat output of a tree whose names the
// writer cannot misplace must read back into the same output. 8-bit input is also read by the
// framework reader, with a query from its document element, and, when it is well-formed UTF-8,
// read as bytes against its UTF-16 form.
#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "core/Utf8.h"
#include "xml/FrameworkXmlReader.h"
#include "xml/XmlDocument.h"
#include "xml/XmlParser.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool IsSpace(char16_t c)
{
    return c <= u' ';
}

bool SafeElementName(std::u16string_view name)
{
    if (name.empty() || name[0] == u'!')
        return false;
    for (char16_t c : name)
        if (IsSpace(c) || c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c == u'/' || c == u'?' || c == u'=')
            return false;
    return true;
}

bool SafeInstructionName(std::u16string_view name)
{
    for (char16_t c : name)
        if (c == u'"' || c == u'\'' || c == u'<')
            return false;
    return true;
}

bool SafeAttributeNames(const XmlNodeRecord* node)
{
    const XmlAttributeRecord* first = node->firstAttribute;
    if (!first)
        return true;
    const XmlAttributeRecord* attribute = first;
    do {
        for (char16_t c : attribute->name)
            if (IsSpace(c) || c == u'"' || c == u'\'' || c == u'=' || c == u'<' || c == u'>')
                return false;
        attribute = attribute->next;
    } while (attribute != first);
    return true;
}

// Names are written raw and can end markup early.
bool ReadsBackTheSame(const XmlDocumentRecord* document)
{
    for (const XmlNodeRecord* at = document->firstChild; at; at = XmlNextInSubtree(at, document)) {
        if (at->type == XmlNodeType::Element && !SafeElementName(at->name))
            return false;
        if (at->type == XmlNodeType::ProcessingInstruction && !SafeInstructionName(at->name))
            return false;
        if (!SafeAttributeNames(at))
            return false;
        if (at->type == XmlNodeType::Text && !XmlHasNonBlank(*at->value))
            return false;  // white space between markup makes no node (here from "&crlf;")
    }
    return true;
}

bool SameText(const XmlText& a, const XmlText& b)
{
    return a.has_value() == b.has_value() && *a == *b;
}

bool SameAttributes(const XmlNodeRecord* a, const XmlNodeRecord* b)
{
    if (XmlAttributeCount(a) != XmlAttributeCount(b))
        return false;
    const XmlAttributeRecord* x = a->firstAttribute;
    const XmlAttributeRecord* y = b->firstAttribute;
    for (std::int32_t k = XmlAttributeCount(a); k > 0; --k, x = x->next, y = y->next)
        if (!SameText(x->name, y->name) || !SameText(x->value, y->value))
            return false;
    return true;
}

bool SameTree(const XmlNodeRecord* a, const XmlNodeRecord* b)
{
    const XmlNodeRecord* x = a->firstChild;
    const XmlNodeRecord* y = b->firstChild;
    while (x && y) {
        if (x->type != y->type || !SameText(x->name, y->name) || !SameText(x->value, y->value) ||
            !SameAttributes(x, y) || XmlChildCount(x) != XmlChildCount(y))
            return false;
        x = XmlNextInSubtree(x, a);
        y = XmlNextInSubtree(y, b);
    }
    return !x && !y;
}

// Well-formed UTF-8 read as bytes gives the tree and the result of its UTF-16 form, with the
// module's rules and with the skip flag.
void ReadsUtf8AsItsUtf16(std::string_view input)
{
    if (!utf8::IsWellFormed(input.data(), input.size()))
        return;
    const std::u16string units = codepage::ToUtf16(input, codepage::kUtf8);
    for (bool skip : {false, true}) {
        XmlDocument direct, converted;
        if (!direct.New() || !converted.New())
            return;
        XmlParseOptions options;
        options.skipProcessingInstructions = skip;
        if (XmlParseUtf8(direct.GetRecord(), input, options) != XmlParse(converted.GetRecord(), units, skip) ||
            !SameTree(direct.GetRecord(), converted.GetRecord()))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool wide = data[0] & 1;
    const bool indent = data[0] & 2;
    XmlDocument document;
    if (!document.New())
        return 0;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    if (wide) {
        ByteArray text(input.begin(), input.end());
        text.resize(text.size() + 2 + text.size() % 2, 0);
        document.ParseTextW(text);
    } else {
        document.ParseText(input);
        ReadsUtf8AsItsUtf16(input);
        XmlDocumentRecord* copy = FrameworkXmlReader::XmlNewDocument();
        FrameworkXmlReader::XmlLoadText(copy, input);
        XmlNodeRecord* element = FrameworkXmlReader::XmlDocumentElement(copy);
        FrameworkXmlReader::XmlSelectFirst(element, WideBytes(u"//*[last()]/node()[0]"));
        FrameworkXmlReader::XmlReleaseDocument(copy);
    }
    ByteArray written = document.ToTextW(indent);
    XmlDocument again;
    if (!again.New())
        return 0;
    bool reparsed = again.ParseTextW(written);
    if (ReadsBackTheSame(document.GetRecord())) {
        if (!reparsed)
            std::abort();
        if (!indent && again.ToTextW(false) != written)
            std::abort();
    }
    return 0;
}
