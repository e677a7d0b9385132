// The parser: one pass over UTF-16 text with a stack of open elements, building nodes below a
// receiving node (a document when one is loaded, any node whose children are parsed).
#pragma once

#include "xml/XmlNodeRecord.h"
#include "xml/XmlResult.h"

#include <string>
#include <string_view>

// Parses `text` into new children of `receiving`, whose old children the caller has released.
// With `skipProcessingInstructions` they are checked but not kept. On any result but kXmlOk
// every child of `receiving` is released again.
int XmlParse(XmlNodeRecord* receiving, std::u16string_view text, bool skipProcessingInstructions = false);

// Reads name="value" pairs into the node's attributes; kXmlNodeFailure when one cannot be made.
int XmlParseAttributes(XmlNodeRecord* node, std::u16string_view text);

// Decodes &lt; &gt; &amp; &apos; &quot; and &crlf; in one pass; every other '&' stays as it is.
void XmlDecodeEntities(std::u16string& text);

// True when any unit is above U+0020.
bool XmlHasNonBlank(std::u16string_view units);
