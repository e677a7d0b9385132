/*
 * Holds a counted reference to a document record and offers loading, parsing, code page and
 * serializing on top of it. Copy assignment runs through AttachShared, which adds a count, and
 * move assignment through Replace, which takes one over. Parser and loader results are reduced to
 * true or false. The code page stored in the record decides how 8-bit text is read and written, so
 * ParseText settles it before the parser runs.
 */
#include "xml/XmlDocument.h"

#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "core/Utf8.h"
#include "xml/XmlAttribute.h"
#include "xml/XmlEncoding.h"
#include "xml/XmlLoader.h"
#include "xml/XmlParser.h"
#include "xml/XmlQuery.h"
#include "xml/XmlStrings.h"
#include "xml/XmlTextBuffer.h"
#include "xml/XmlWriter.h"

#include <algorithm>
#include <utility>

namespace {

void ReleaseRecord(XmlDocumentRecord* record)
{
    if (record)
        record->Release();
}

}  // namespace

XmlDocument::~XmlDocument()
{
    ReleaseRecord(record_);
}

XmlDocument::XmlDocument(const XmlDocument& other) : record_(other.record_)
{
    if (record_)
        record_->AddRef();
}

XmlDocument& XmlDocument::operator=(const XmlDocument& other)
{
    AttachShared(other.record_);
    return *this;
}

XmlDocument::XmlDocument(XmlDocument&& other) noexcept : record_(std::exchange(other.record_, nullptr)) {}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept
{
    if (this != &other)
        Replace(std::exchange(other.record_, nullptr));
    return *this;
}

bool XmlDocument::Attach(XmlDocumentRecord* record)
{
    if (!record)
        return false;
    Replace(record);
    return true;
}

// Counting up first keeps the record alive when it is the one already held: with a count of 1,
// releasing first would free it.
void XmlDocument::AttachShared(XmlDocumentRecord* record)
{
    if (record)
        record->AddRef();
    ReleaseRecord(record_);
    record_ = record;
}

void XmlDocument::Replace(XmlDocumentRecord* record)
{
    ReleaseRecord(std::exchange(record_, record));
}

void XmlDocument::Clear()
{
    Replace(nullptr);
}

// If no record can be made, Attach refuses the null and the held document stays.
bool XmlDocument::New()
{
    return Attach(XmlNewDocumentRecord());
}

bool XmlDocument::LoadFileW(const ByteArray& path)
{
    return XmlLoadFile(record_, WideView(path)) == kXmlOk;
}

bool XmlDocument::LoadFile(std::string_view path)
{
    return XmlLoadFile(record_, XmlFromText(path)) == kXmlOk;
}

bool XmlDocument::ParseTextW(const ByteArray& text)
{
    if (!record_ || text.empty())
        return false;
    // From here on the old content is gone, even when the check below or the parser fails; only an
    // empty array or a missing record leaves it untouched.
    XmlClearDocument(record_);
    record_->codePage = kXmlUtf16Le;
    const std::u16string_view units = WideView(text);
    // The array ends with its NUL; a NUL before more text would drop that text, which a file
    // load of the same units refuses.
    const auto* whole = reinterpret_cast<const char16_t*>(text.data());
    const std::size_t count = text.size() / 2;
    // A view that stopped early shows up here: for the units a, 0, b, 0 it holds 1 of 4, and the
    // scan from index 1 meets b and refuses.
    if (std::any_of(whole + units.size(), whole + count, [](char16_t unit) { return unit != 0; }))
        return false;
    return XmlParse(record_, units) == kXmlOk;
}

bool XmlDocument::ParseText(std::string_view text)
{
    if (!record_)
        return false;
    const utf8::TextBeforeNul head = utf8::CheckBeforeNul(text.data(), text.size());
    XmlClearDocument(record_);
    // A code page other than 0 outranks the declaration. Only the part before the first zero byte
    // is searched for a name.
    if (record_->codePage == 0)
        record_->codePage = XmlSniffEncoding(text.substr(0, head.size));
    // A zero byte does not end the text: it fails as it fails a file load, never dropping what
    // follows it.
    if (head.size != text.size())
        return false;
    return XmlParseEightBit(record_, text, record_->codePage, head.wellFormed) == kXmlOk;
}

std::int32_t XmlDocument::GetCodePage() const
{
    return record_ ? record_->codePage : 0;
}

// The number is stored before the declaration is touched, so a false result can still leave the
// new code page in the record. Code page 0 stays 0 there, while the declaration names the system's
// code page.
bool XmlDocument::SetCodePage(std::int32_t codePage)
{
    if (!record_)
        return false;
    record_->codePage = codePage;
    const std::string encoding = XmlCodePageToEncoding(codePage);
    // Only the declaration itself, never an element that merely holds one named "xml".
    if (XmlNodeRecord* declaration = XmlQuerySelectFirst(record_, std::u16string_view(u"pi()[xml]"))) {
        if (XmlHasAttribute(declaration, "encoding"))
            return XmlSetAttributeValue(declaration, "encoding", encoding);
        return XmlAddAttribute(declaration, "encoding", encoding);
    }
    // XML wants the version before the encoding, so the attributes are added in that order. The
    // node is linked in front of the first child because a declaration must open the document;
    // until then it is free and has to be released on failure.
    XmlNodeRecord* declaration = XmlNewProcessingInstruction(record_, u"xml");
    if (!declaration || !XmlAddAttribute(declaration, "version", "1.0") ||
        !XmlAddAttribute(declaration, "encoding", encoding)) {
        XmlReleaseNode(declaration);
        return false;
    }
    return XmlLinkChild(record_, declaration, record_->firstChild);
}

bool XmlDocument::SaveFileW(const ByteArray& path, bool indent) const
{
    return XmlSaveFile(record_, WideView(path), indent);
}

bool XmlDocument::SaveFile(std::string_view path, bool indent) const
{
    return XmlSaveFile(record_, XmlFromText(path), indent);
}

std::string XmlDocument::ToText(bool indent) const
{
    std::string text;
    ToText(indent, text);
    return text;
}

bool XmlDocument::ToText(bool indent, std::string& text) const
{
    text.clear();
    if (!record_)
        return false;
    if (record_->codePage == static_cast<std::int32_t>(codepage::kUtf8))
        return XmlSerializeToUtf8(record_, indent, text);
    // Other code pages go through UTF-16 first. A failure in either step drops partial output, so
    // the caller sees the whole text or none.
    XmlTextBuffer buffer;
    XmlSerialize(record_, buffer, indent);
    if (buffer.Failed() || !XmlConvertLosslessly(buffer.View(), record_->codePage, text)) {
        text.clear();
        return false;
    }
    return true;
}

ByteArray XmlDocument::ToTextW(bool indent) const
{
    return record_ ? XmlSerializeToBytes(record_, indent) : ByteArray();
}

XmlNodeRef XmlDocument::GetDocumentElement() const
{
    return XmlNodeRef(XmlFindDocumentElement(record_));
}

XmlNodeRef XmlDocument::CreateNode(XmlNodeType type) const
{
    return XmlNodeRef(record_ ? XmlNewFreeNode(record_, type) : nullptr);
}
