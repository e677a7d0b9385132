/*
 * Loads and queries XML by fixed, lenient rules, leaving the work to the shared parser and query
 * code. Loading runs in a set order: clear the document, cut the text, choose the code page from
 * its bytes, convert to UTF-16, parse. The option builders below hold the rules, so parsing and
 * both query functions stay consistent.
 */
#include "xml/FrameworkXmlReader.h"

#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "xml/XmlEncoding.h"
#include "xml/XmlParser.h"
#include "xml/XmlStrings.h"

namespace FrameworkXmlReader {
namespace {

constexpr std::int32_t kUtf8 = 65001;

XmlParseOptions ReaderParseOptions(bool skipProcessingInstructions)
{
    XmlParseOptions options;
    options.skipProcessingInstructions = skipProcessingInstructions;
    options.quotedValues = false;
    options.emptyElementNames = false;
    options.lossless = false;
    options.entities = XmlEntityDecoding::FivePasses;
    return options;
}

// Building steps and selecting a node must use the same rules, or the steps shown for a query
// would differ from those that are run.
XmlQueryRules ReaderQueryRules()
{
    XmlQueryRules rules;
    rules.literals = false;
    rules.countEveryCandidate = true;
    return rules;
}

}  // namespace

XmlDocumentRecord* XmlNewDocument()
{
    XmlDocumentRecord* document = XmlNewDocumentRecord();
    if (document)
        document->codePage = kUtf8;
    return document;
}

long XmlReleaseDocument(XmlDocumentRecord* document)
{
    return document ? document->Release() : 0;
}

int XmlLoadText(XmlDocumentRecord* document, std::string_view text)
{
    if (!document)
        return kXmlNoDocument;
    // The old tree goes before the new text is looked at, so a failed load does not bring it back.
    XmlClearDocument(document);
    // The text ends at its first zero byte; without one, find gives npos and the whole text is
    // kept.
    text = text.substr(0, text.find('\0'));
    // The declaration is read from the raw bytes, since the conversion below needs its code page.
    document->codePage = XmlReaderSniffEncoding(text);
    // Bytes the code page cannot convert give an empty text, read as an empty document.
    std::u16string units;
    codepage::ToUtf16(static_cast<unsigned>(document->codePage), text.data(), text.size(), units);
    return XmlReaderParse(document, units, false);
}

XmlNodeRecord* XmlDocumentElement(XmlNodeRecord* record)
{
    return XmlFindDocumentElement(record);
}

ByteArray XmlNodeText(const XmlNodeRecord* node)
{
    return XmlToWide(XmlNodeValue(node));
}

std::vector<XmlQueryStep> XmlBuildSteps(XmlNodeRecord* context, const ByteArray& query)
{
    if (!context)
        return {};
    return XmlCompiledQuery(WideView(query), ReaderQueryRules()).Steps();
}

XmlNodeRecord* XmlSelectFirst(XmlNodeRecord* context, const ByteArray& query)
{
    return XmlQuerySelectFirst(context, WideView(query), ReaderQueryRules());
}

std::int32_t XmlReaderSniffEncoding(std::string_view text)
{
    std::optional<std::string_view> name = XmlSniffEncodingName(text);
    // The two fallbacks differ: a text naming no encoding is read as 936, one naming an unknown
    // encoding as 65001.
    return name ? XmlReaderCodePageOfName(*name) : static_cast<std::int32_t>(codepage::kGbk);
}

std::int32_t XmlReaderCodePageOfName(std::string_view name)
{
    return XmlNamedCodePage(name, true).value_or(kUtf8);
}

int XmlReaderParse(XmlNodeRecord* receiving, std::u16string_view text, bool skipProcessingInstructions)
{
    return XmlParse(receiving, text, ReaderParseOptions(skipProcessingInstructions));
}

void XmlReaderDecodeEntities(std::u16string& text)
{
    XmlDecodeEntities(text, XmlEntityDecoding::FivePasses);
}

bool XmlReaderMatchStep(const XmlNodeRecord* node, std::int32_t counter, const XmlQueryStep& step)
{
    return XmlStepMatches(node, step, counter);
}

}  // namespace FrameworkXmlReader
