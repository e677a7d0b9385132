// The window framework's reader-only copy of the XML module, with which the XML control loader
// reads its descriptions. It parses one 8-bit text into a document of its own, gives the
// document element, runs first-match queries and gives a node's text. It reads by older rules
// than the module: the encoding is always taken from the text ("gbk" there is UTF-8), quotes
// never hold the scan (a ">" between them ends the tag), five entity passes without "&crlf;",
// no literals in queries, positions counted over every candidate, and what the module refuses
// so as to lose nothing (unclosed markup, a document type, stray values) is skipped here.
#pragma once

#include "core/ByteArray.h"
#include "xml/XmlNodeRecord.h"
#include "xml/XmlQuery.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace FrameworkXmlReader {

// A new document of its own, code page 65001; null when it cannot be made.
XmlDocumentRecord* XmlNewDocument();
// The count left; at 0 the document goes with its whole tree and every pointer into it.
long XmlReleaseDocument(XmlDocumentRecord* document);

// Replaces the document's children by the text's, read in the code page its declaration names
// (936 without one): kXmlNoDocument for no document, else the parser's result.
int XmlLoadText(XmlDocumentRecord* document, std::string_view text);

// The first element child of the topmost node above the record; null when there is none.
XmlNodeRecord* XmlDocumentElement(XmlNodeRecord* record);
// An element's first child's value, any other node's own, as a UTF-16 byte array; the empty
// text when there is none.
ByteArray XmlNodeText(const XmlNodeRecord* node);

// The steps of the query (a UTF-16 byte array); none for an empty query or no context node.
std::vector<XmlQueryStep> XmlBuildSteps(XmlNodeRecord* context, const ByteArray& query);
// The node that following the first match of each step reaches; null when a step selects
// nothing or has no axis routine.
XmlNodeRecord* XmlSelectFirst(XmlNodeRecord* context, const ByteArray& query);

// The code page the text's declaration names, by the reader's table; 936 when it names none.
std::int32_t XmlReaderSniffEncoding(std::string_view text);
// Names compare ignoring case; "gbk" and every name outside the table are 65001.
std::int32_t XmlReaderCodePageOfName(std::string_view name);
int XmlReaderParse(XmlNodeRecord* receiving, std::u16string_view text, bool skipProcessingInstructions);
void XmlReaderDecodeEntities(std::u16string& text);
// Whether the node meets the step, its position being the counter.
bool XmlReaderMatchStep(const XmlNodeRecord* node, std::int32_t counter, const XmlQueryStep& step);

}  // namespace FrameworkXmlReader
