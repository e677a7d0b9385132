// UTF-8 read by our own code, the same on every build: the native code-page seam converts
// with it, and the XML parser checks and converts a document's texts with it one by one.
#pragma once

#include <cstddef>

namespace utf8 {

// The length (1 to 4) of the well-formed sequence at `p`, of which `left` bytes are there; 0
// when the byte begins none (a stray trail byte, an overlong form, a surrogate, a code point
// above U+10FFFF, or a sequence cut short).
std::size_t SequenceLength(const unsigned char* p, std::size_t left);

// True when every byte is part of a well-formed sequence.
bool IsWellFormed(const char* data, std::size_t size);

// Converts `size` bytes to UTF-16 into `out`, which has room for `size` units (never more are
// needed); each byte that begins no well-formed sequence becomes one U+FFFD. Answers the
// number of units written.
std::size_t ToUtf16(const char* data, std::size_t size, char16_t* out);

// The number of units ToUtf16 writes for the bytes.
std::size_t Utf16Length(const char* data, std::size_t size);

// The number of bytes (1 to 4) of a code point.
inline std::size_t PointLength(char32_t point)
{
    return point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
}

// Writes the 1 to 4 bytes of a code point (not a surrogate) at `out`; answers their number.
inline std::size_t PutPoint(char32_t point, char* out)
{
    if (point < 0x80) {
        out[0] = static_cast<char>(point);
        return 1;
    }
    const std::size_t length = PointLength(point);
    static constexpr unsigned char kLeads[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (std::size_t k = length - 1; k > 0; --k, point >>= 6)
        out[k] = static_cast<char>(0x80 | (point & 0x3F));
    out[0] = static_cast<char>(kLeads[length] | point);
    return length;
}

}  // namespace utf8
