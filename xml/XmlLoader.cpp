#include "xml/XmlLoader.h"

#include "core/CodePage.h"
#include "core/FileSeam.h"
#include "core/TextConvert.h"
#include "core/Utf8.h"
#include "xml/XmlEncoding.h"
#include "xml/XmlParser.h"
#include "xml/XmlResult.h"

#include <new>

namespace {

// The two zero bytes XmlReadFile puts after the file's own.
constexpr std::size_t kTerminator = 2;

// The file's text as UTF-16 from `skip` bytes on. A file of an odd size, or one that holds a
// NUL unit, does not read as UTF-16: its last byte, or everything after the NUL, would be lost.
int ParseUtf16(XmlDocumentRecord* document, const ByteArray& bytes, std::size_t skip)
{
    const std::size_t size = bytes.size() - kTerminator;
    if (size % 2 != 0)
        return kXmlConversionFailure;
    std::u16string_view units(reinterpret_cast<const char16_t*>(bytes.data() + skip), (size - skip) / 2);
    if (units.find(u'\0') != std::u16string_view::npos)
        return kXmlConversionFailure;
    return XmlParse(document, units);
}

// The file's text as 8-bit bytes from `skip` on.
std::string_view EightBitText(const ByteArray& bytes, std::size_t skip)
{
    return {reinterpret_cast<const char*>(bytes.data()) + skip, bytes.size() - kTerminator - skip};
}

// The text as the code page; a zero byte in it would cut the text short.
int ParseEightBitFile(XmlDocumentRecord* document, std::string_view text, const utf8::TextBeforeNul& head,
                      std::int32_t codePage)
{
    if (head.size != text.size())
        return kXmlConversionFailure;
    return XmlParseEightBit(document, text, codePage, head.wellFormed);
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

int XmlLoadFile(XmlDocumentRecord* document, std::u16string_view path)
{
    if (!document)
        return kXmlNoDocument;
    ByteArray bytes;
    if (int read = XmlReadFile(path, bytes); read != kXmlOk)
        return read;
    XmlClearDocument(document);
    XmlBom bom = XmlDetectBom(bytes);
    const std::size_t skip = XmlBomSize(bom);
    if (bom == XmlBom::None)
        bom = XmlDetectUnmarkedUtf16(bytes);
    switch (bom) {
    case XmlBom::Utf16Be:
        XmlSwapBytes(bytes);
        document->codePage = kXmlUtf16Be;
        return ParseUtf16(document, bytes, skip);
    case XmlBom::Utf16Le:
        document->codePage = kXmlUtf16Le;
        return ParseUtf16(document, bytes, skip);
    default: {
        const std::string_view text = EightBitText(bytes, skip);
        const utf8::TextBeforeNul head = utf8::CheckBeforeNul(text.data(), text.size());
        if (bom == XmlBom::Utf8) {
            document->codePage = codepage::kUtf8;
        } else {
            const std::int32_t codePage = XmlSniffEncoding(text.substr(0, head.size));
            document->codePage = codePage ? codePage : static_cast<std::int32_t>(codepage::kGbk);
        }
        return ParseEightBitFile(document, text, head, document->codePage);
    }
    }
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
