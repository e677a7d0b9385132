#include "xml/XmlLoader.h"

#include "core/CodePage.h"
#include "core/FileSeam.h"
#include "core/TextConvert.h"
#include "core/Utf8.h"
#include "xml/XmlEncoding.h"
#include "xml/XmlParser.h"
#include "xml/XmlResult.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace {

// The two zero bytes XmlReadFile puts after the file's own.
constexpr std::size_t kTerminator = 2;

// The text before its zeros. A zero with more text after it, or any zero where flaws are
// refused, gives nothing: the text after it would be lost.
template <class Char>
std::optional<std::basic_string_view<Char>> TextBeforeZeros(std::basic_string_view<Char> text, XmlFlaws flaws)
{
    const std::size_t zero = text.find(Char(0));
    if (zero == text.npos)
        return text;
    if (flaws == XmlFlaws::Refused || text.find_first_not_of(Char(0), zero) != text.npos)
        return std::nullopt;
    return text.substr(0, zero);
}

// The bytes as UTF-16, read where they lie when they are little-endian on a unit boundary,
// else from a copy in the order of the machine. Bytes of an odd count do not read as UTF-16:
// their last byte would be lost.
int ParseUtf16(XmlDocumentRecord* document, std::string_view bytes, bool bigEndian, XmlFlaws flaws)
{
    if (bytes.size() % 2 != 0)
        return kXmlConversionFailure;
    std::u16string copy;
    std::u16string_view units(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
    if (bigEndian || reinterpret_cast<std::uintptr_t>(bytes.data()) % alignof(char16_t) != 0) {
        try {
            copy.resize(units.size());
        } catch (const std::bad_alloc&) {
            return kXmlConversionFailure;
        }
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        if (bigEndian)
            XmlSwapBytes(copy);
        units = copy;
    }
    const std::optional<std::u16string_view> text = TextBeforeZeros(units, flaws);
    return text ? XmlParse(document, *text) : kXmlConversionFailure;
}

// The code page of 8-bit text that no mark names.
std::int32_t EightBitCodePage(std::string_view text, std::int32_t unnamedCodePage, XmlFlaws flaws)
{
    const std::int32_t named = XmlSniffEncoding(text);
    if (named == 0 || (flaws == XmlFlaws::Forgiven && (named == kXmlUtf16Le || named == kXmlUtf16Be)))
        return unnamedCodePage;
    return named;
}

}  // namespace

bool XmlConvertExactly(std::string_view text, std::int32_t codePage, std::u16string& units)
{
    const unsigned page = static_cast<unsigned>(codePage);
    if (!codepage::ToUtf16(page, text.data(), text.size(), units))
        return false;
    // UTF-8 marks every byte it cannot read with U+FFFD; without one, the text was valid and
    // converting back would give it again.
    if (page == codepage::kUtf8 && units.find(u'\uFFFD') == std::u16string::npos)
        return true;
    std::string back;
    return codepage::FromUtf16(page, units.data(), units.size(), back) && back == text;
}

int XmlReadFile(std::u16string_view path, ByteArray& bytes)
{
    try {
        if (!fileseam::ReadWholeFile(path, bytes))
            return kXmlFileError;
        bytes.insert(bytes.end(), kTerminator, 0);
        return kXmlOk;
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return kXmlFileError;
    }
}

int XmlLoadBytes(XmlDocumentRecord* document, std::string_view bytes, std::int32_t unnamedCodePage, XmlFlaws flaws)
{
    if (!document)
        return kXmlNoDocument;
    XmlClearDocument(document);
    const ByteArray head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 3)));
    const XmlBom mark = XmlDetectBom(head);
    const XmlBom bom = mark == XmlBom::None ? XmlDetectUnmarkedUtf16(head) : mark;
    bytes.remove_prefix(XmlBomSize(mark));
    if (bom == XmlBom::Utf16Le || bom == XmlBom::Utf16Be) {
        document->codePage = bom == XmlBom::Utf16Le ? kXmlUtf16Le : kXmlUtf16Be;
        return ParseUtf16(document, bytes, bom == XmlBom::Utf16Be, flaws);
    }
    const utf8::TextBeforeNul head8 = utf8::CheckBeforeNul(bytes.data(), bytes.size());
    const std::string_view text = bytes.substr(0, head8.size);
    document->codePage = bom == XmlBom::Utf8 ? static_cast<std::int32_t>(codepage::kUtf8)
                                             : EightBitCodePage(text, unnamedCodePage, flaws);
    if (!TextBeforeZeros(bytes, flaws))
        return kXmlConversionFailure;
    return XmlParseEightBit(document, text, document->codePage, head8.wellFormed);
}

int XmlLoadFile(XmlDocumentRecord* document, std::u16string_view path)
{
    if (!document)
        return kXmlNoDocument;
    ByteArray bytes;
    if (int read = XmlReadFile(path, bytes); read != kXmlOk)
        return read;
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size() - kTerminator);
    return XmlLoadBytes(document, content, static_cast<std::int32_t>(codepage::kGbk), XmlFlaws::Refused);
}

int XmlParseEightBit(XmlDocumentRecord* document, std::string_view text, std::int32_t codePage)
{
    const bool utf8 = static_cast<unsigned>(codePage) == codepage::kUtf8;
    return XmlParseEightBit(document, text, codePage, utf8 && utf8::IsWellFormed(text.data(), text.size()));
}

int XmlParseEightBit(XmlDocumentRecord* document, std::string_view text, std::int32_t codePage, bool wellFormedUtf8)
{
    // Well-formed UTF-8 converts exactly, so it is read as it stands; any other text takes the
    // conversion, which decides whether it reads at all.
    if (static_cast<unsigned>(codePage) == codepage::kUtf8 && wellFormedUtf8)
        return XmlParseUtf8(document, text);
    std::u16string units;
    try {
        if (!XmlConvertExactly(text, codePage, units))
            return kXmlConversionFailure;
    } catch (const std::bad_alloc&) {
        return kXmlConversionFailure;
    }
    return XmlParse(document, units);
}
