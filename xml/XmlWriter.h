// The writer: a node and its subtree as UTF-16 text, flat or indented by two spaces a level,
// and a document saved to a file in its code page with the mark that belongs to it.
#pragma once

#include "core/ByteArray.h"
#include "xml/XmlNodeRecord.h"
#include "xml/XmlTextBuffer.h"

#include <cstdint>
#include <string>
#include <string_view>

// Appends the serialized node; it walks the tree without recursion, so depth costs no stack.
// The text is measured first: one that does not fit (kXmlMaxTextBytes) fails the buffer before
// anything is written.
void XmlSerialize(const XmlNodeRecord* node, XmlTextBuffer& buffer, bool indent);
// The serialized node with its NUL; empty (not even the NUL) for a null node or a text that
// could not be built, so a failure is never mistaken for an empty text.
ByteArray XmlSerializeToBytes(const XmlNodeRecord* node, bool indent);

// The serialized node as UTF-8, encoded as it is written; false, `text` empty, when a
// surrogate is not half of a pair or the text could not be built, as converting the UTF-16
// text would fail.
bool XmlSerializeToUtf8(const XmlNodeRecord* node, bool indent, std::string& text);

// The units in an 8-bit code page (0: the system's); false when the code page cannot hold
// every character or the conversion fails.
bool XmlConvertLosslessly(std::u16string_view units, std::int32_t codePage, std::string& text);
// The bytes of a file in the code page, starting with its mark: EF BB BF for 65001, FF FE
// for 1200, FE FF for 1201 (units swapped), none for any other; false as above.
bool XmlEncodeFile(std::u16string_view units, std::int32_t codePage, ByteArray& bytes);

// Writes the document in its code page beside the path and then replaces the file there, so a
// failed save leaves the old file whole.
bool XmlSaveFile(const XmlDocumentRecord* document, std::u16string_view path, bool indent);
