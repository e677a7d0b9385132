// Loading: a file's bytes, their encoding by mark or declaration, and 8-bit text turned into
// the UTF-16 the parser reads.
#pragma once

#include "core/ByteArray.h"
#include "xml/XmlNodeRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

// The file's bytes followed by two zero bytes; kXmlFileError when it cannot be opened or read.
int XmlReadFile(std::u16string_view path, ByteArray& bytes);

// Two flaws that a file may have which is read but never written back: zero bytes after its
// text, and a declaration naming UTF-16 over 8-bit bytes.
enum class XmlFlaws {
    Refused,   // the load fails: it would hold less than the file, or read it in an encoding not named
    Forgiven,  // the zeros go, and the name counts as none
};

// Replaces the document's content by the bytes' text: the mark decides the encoding, else the
// zero byte beside a first "<" (UTF-16 without a mark), else the declaration, else
// `unnamedCodePage`. The old children are gone and the new code page is stored whatever the
// parse answers. Bytes that do not read whole in that encoding (a zero byte in the text
// included) give kXmlConversionFailure, so a load never succeeds with less than they hold.
int XmlLoadBytes(XmlDocumentRecord* document, std::string_view bytes, std::int32_t unnamedCodePage, XmlFlaws flaws);

// Replaces the document's content by the file's (XmlLoadBytes, text without a name in 936,
// no flaw forgiven); the document keeps its content when the file cannot be read.
int XmlLoadFile(XmlDocumentRecord* document, std::u16string_view path);

// Parses 8-bit text in the code page (0: the system's) into the document's children;
// kXmlConversionFailure when the code page cannot convert it, or not back into the same bytes.
int XmlParseEightBit(XmlDocumentRecord* document, std::string_view text, std::int32_t codePage);
// The same, told whether the text is well-formed UTF-8 by a caller that has read it already.
int XmlParseEightBit(XmlDocumentRecord* document, std::string_view text, std::int32_t codePage, bool wellFormedUtf8);

// The bytes read as the code page only when converting the text back gives the same bytes: a
// byte sequence the code page has no character for becomes '?' or U+FFFD, which a save would
// write in its place.
bool XmlConvertExactly(std::string_view text, std::int32_t codePage, std::u16string& units);
