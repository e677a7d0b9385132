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

}  // namespace utf8
