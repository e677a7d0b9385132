// Encodings of XML bytes: byte-order marks, the encoding named in the declaration, and the
// tables between encoding names and code pages.
#pragma once

#include "core/ByteArray.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class XmlBom : int {
    None = 0,
    Utf8 = 1,      // EF BB BF
    Utf16Le = 2,   // FF FE
    Utf16Be = 3,   // FE FF
};

constexpr std::int32_t kXmlUtf16Le = 1200;
constexpr std::int32_t kXmlUtf16Be = 1201;

XmlBom XmlDetectBom(const ByteArray& bytes);
// UTF-16 without a mark, told by the zero byte beside the first "<": "<" then 00 is
// little-endian, 00 then "<" big-endian; None otherwise.
XmlBom XmlDetectUnmarkedUtf16(const ByteArray& bytes);
// The byte length of the mark.
std::size_t XmlBomSize(XmlBom bom);
// Swaps the two bytes of every whole 16-bit unit in place.
void XmlSwapBytes(ByteArray& bytes);
void XmlSwapBytes(std::u16string& units);

// The encoding name of the declaration "<?xml ... ?>", between double quotes or apostrophes;
// none when it names none there.
std::optional<std::string_view> XmlSniffEncodingName(std::string_view text);
// Its code page, or 0 when none is named.
std::int32_t XmlSniffEncoding(std::string_view text);

// Names compare ignoring case; a name outside the table, the empty one included, is UTF-8.
// "cp" with a number names that code page, as XmlCodePageToEncoding writes it.
std::int32_t XmlEncodingToCodePage(std::string_view name);
// The code page of a name in the table; the framework reader's older table lacks "gbk".
std::optional<std::int32_t> XmlNamedCodePage(std::string_view name, bool readerTable);
// The name a declaration carries for the code page; 0 names the system's code page.
std::string XmlCodePageToEncoding(std::int32_t codePage);
