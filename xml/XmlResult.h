// Result codes of the module's internal routines; the document and node operations turn them
// into true (0) and false.
#pragma once

enum XmlResult : int {
    kXmlOk = 0,
    kXmlNoDocument = -1,      // no document record, or an empty text
    kXmlUnopenedEnd = -2,     // an end tag with no element open, or "?>" with no instruction open
    kXmlEndMismatch = -3,     // an end tag that does not close the innermost element
    kXmlUnclosedMarkup = -4,  // the text ends inside a tag, instruction, comment, CDATA section or quoted value
    kXmlFileError = -8,       // the file cannot be opened or read
    kXmlNodeFailure = -9,     // a node cannot be made or linked
    kXmlConversionFailure = -10,  // the bytes cannot be converted from the document's code page
};
