#include "core/Utf8.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace utf8 {
namespace {

// The bytes from `i` on that are plain ASCII, taken eight at a time (most of a markup text).
std::size_t AsciiRun(const unsigned char* p, std::size_t size, std::size_t i)
{
    for (std::uint64_t eight; size - i >= 8; i += 8) {
        std::memcpy(&eight, p + i, sizeof eight);
        if (eight & 0x8080808080808080u)
            break;
    }
    while (i < size && p[i] < 0x80)
        ++i;
    return i;
}

// Widens the ASCII bytes at the start of `p` into `o` (moved past them) while whole steps of
// them last; answers how many it took. What is left of a run goes unit by unit.
std::size_t WidenAscii(const unsigned char* p, std::size_t size, char16_t*& o)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; size - i >= 16; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (_mm_movemask_epi8(sixteen) != 0)
            break;
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(sixteen, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(sixteen, zero));
        o += 16;
    }
#endif
    for (std::uint64_t eight; size - i >= 8; i += 8) {
        std::memcpy(&eight, p + i, sizeof eight);
        if (eight & 0x8080808080808080u)
            break;
        for (int k = 0; k < 8; ++k)
            *o++ = p[i + k];
    }
    return i;
}

// The code point of the sequence of `length` bytes at `p`; U+FFFD for length 0.
char32_t Decode(const unsigned char* p, std::size_t length)
{
    const char32_t c = p[0];
    switch (length) {
    case 0: return 0xFFFD;
    case 2: return (c & 0x1F) << 6 | (p[1] & 0x3F);
    case 3: return (c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    case 4: return (c & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
    default: return c;
    }
}

}  // namespace

std::size_t SequenceLength(const unsigned char* p, std::size_t left)
{
    const unsigned char lead = p[0];
    auto trail = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < left && p[i] >= low && p[i] <= high;
    };
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return trail(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return trail(1, low, high) && trail(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return trail(1, low, high) && trail(2) && trail(3) ? 4 : 0;
    }
    return 0;
}

bool IsWellFormed(const char* data, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (std::size_t i = AsciiRun(p, size, 0); i < size; i = AsciiRun(p, size, i)) {
        const std::size_t length = SequenceLength(p + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::size_t ToUtf16(const char* data, std::size_t size, char16_t* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    char16_t* o = out;
    for (std::size_t i = 0; i < size;) {
        i += WidenAscii(p + i, size - i, o);
        while (i < size && p[i] < 0x80)
            *o++ = p[i++];
        if (i == size)
            break;
        const std::size_t length = SequenceLength(p + i, size - i);
        const char32_t c = Decode(p + i, length);
        i += length ? length : 1;
        if (c >= 0x10000) {
            *o++ = static_cast<char16_t>(0xD7C0 + (c >> 10));
            *o++ = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
        } else {
            *o++ = static_cast<char16_t>(c);
        }
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t Utf16Length(const char* data, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    std::size_t units = 0;
    for (std::size_t i = 0; i < size;) {
        const std::size_t ascii = AsciiRun(p, size, i);
        units += ascii - i;
        i = ascii;
        if (i == size)
            break;
        const std::size_t length = SequenceLength(p + i, size - i);
        units += length == 4 ? 2 : 1;
        i += length ? length : 1;
    }
    return units;
}

}  // namespace utf8
