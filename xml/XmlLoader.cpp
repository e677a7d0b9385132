#include "xml/XmlLoader.h"

#include "core/CodePage.h"
#include "core/FileSeam.h"
#include "core/TextConvert.h"
#include "xml/XmlEncoding.h"
#include "xml/XmlParser.h"
#include "xml/XmlResult.h"

#include <new>

namespace {

// The bytes as 8-bit text up to their first zero byte.
std::string_view EightBit(const ByteArray& bytes, std::size_t from)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()) + from, bytes.size() - from);
    return text.substr(0, text.find('\0'));
}

}  // namespace

int XmlReadFile(std::u16string_view path, ByteArray& bytes)
{
    try {
        if (!fileseam::ReadWholeFile(path, bytes))
            return kXmlFileError;
        bytes.push_back(0);
        bytes.push_back(0);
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
    XmlReleaseChildren(document);
    XmlBom bom = XmlDetectBom(bytes);
    switch (bom) {
    case XmlBom::Utf16Be:
        XmlSwapBytes(bytes);
        [[fallthrough]];
    case XmlBom::Utf16Le:
        document->codePage = bom == XmlBom::Utf16Be ? kXmlUtf16Be : kXmlUtf16Le;
        return XmlParse(document, WideView(bytes).substr(1));
    case XmlBom::Utf8:
        document->codePage = codepage::kUtf8;
        return XmlParseEightBit(document, EightBit(bytes, XmlBomSize(bom)), codepage::kUtf8);
    default: {
        std::string_view text = EightBit(bytes, 0);
        std::int32_t codePage = XmlSniffEncoding(text);
        document->codePage = codePage ? codePage : static_cast<std::int32_t>(codepage::kGbk);
        return XmlParseEightBit(document, text, document->codePage);
    }
    }
}

int XmlParseEightBit(XmlDocumentRecord* document, std::string_view text, std::int32_t codePage)
{
    std::u16string units;
    try {
        if (!codepage::ToUtf16(static_cast<unsigned>(codePage), text.data(), text.size(), units))
            return kXmlConversionFailure;
    } catch (const std::bad_alloc&) {
        return kXmlConversionFailure;
    }
    return XmlParse(document, units);
}
