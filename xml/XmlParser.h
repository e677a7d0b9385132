// The parser: one pass over UTF-16 text with a stack of open elements, building nodes below a
// receiving node (a document when one is loaded, any node whose children are parsed).
#pragma once

#include "xml/XmlNodeRecord.h"
#include "xml/XmlResult.h"

#include <string>
#include <string_view>

enum class XmlEntityDecoding {
    OnePass,     // &lt; &gt; &amp; &apos; &quot; and &crlf;, each "&" read once
    FivePasses,  // &lt; &gt; &amp; &apos; &quot; in turn, each pass over the one before
};

// How a text is read. The defaults are the module's; the framework reader's copy reads with
// its own older rules.
struct XmlParseOptions {
    bool skipProcessingInstructions = false;
    // A quoted value in a tag or instruction holds the scan: ">", "/>" or "?>" between its
    // quotes does not end the markup.
    bool quotedValues = true;
    // An element may have an empty name ("<>"); without, a blank right after "<" makes none
    // and "<>" fails with kXmlNodeFailure.
    bool emptyElementNames = true;
    // Nothing read is dropped: text after the last markup becomes a node and a bare name at
    // the end of a tag an attribute; a text that ends inside markup (kXmlUnclosedMarkup), a "<!"
    // declaration, an attribute without a name, or a value without quotes or without an
    // attribute (kXmlNodeFailure) fails the parse. Without, all of those are skipped.
    bool lossless = true;
    XmlEntityDecoding entities = XmlEntityDecoding::OnePass;
};

// Parses `text` into new children of `receiving`, whose old children the caller has released.
// On any result but kXmlOk every child of `receiving` is released again.
int XmlParse(XmlNodeRecord* receiving, std::u16string_view text, const XmlParseOptions& options);
// The same for text in well-formed UTF-8 (the caller checks it), read as its bytes and
// converted text by text as the nodes are made: the tree and the result are those of its
// UTF-16 form.
int XmlParseUtf8(XmlNodeRecord* receiving, std::string_view text, const XmlParseOptions& options = {});
// With the module's rules; with `skipProcessingInstructions` they are checked but not kept.
int XmlParse(XmlNodeRecord* receiving, std::u16string_view text, bool skipProcessingInstructions = false);

// Reads name="value" pairs into the node's attributes with the module's rules;
// kXmlNodeFailure when one cannot be made or a part of the text would be dropped.
int XmlParseAttributes(XmlNodeRecord* node, std::u16string_view text);

// Decodes the entities in place; every other "&" stays as it is.
void XmlDecodeEntities(std::u16string& text, XmlEntityDecoding decoding = XmlEntityDecoding::OnePass);

// True when any unit is above U+0020.
bool XmlHasNonBlank(std::u16string_view units);
