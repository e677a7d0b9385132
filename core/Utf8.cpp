#include "core/Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace utf8 {
namespace {

// The first byte from `i` on above ASCII (or a NUL, with `StopAtNul`), or `size`. Most of a
// markup text is ASCII, so it is read sixty-four bytes a step with SSE2, or thirty-two
// without, then a step of sixteen or eight at a time.
template <bool StopAtNul>
std::size_t AsciiRun(const unsigned char* p, std::size_t size, std::size_t i)
{
    static_assert(std::endian::native == std::endian::little);
#if defined(__SSE2__)
    // As signed bytes, those above ASCII are negative: below 1 is above ASCII or a NUL.
    const __m128i one = _mm_set1_epi8(1);
    auto flagged = [&](__m128i sixteen) { return StopAtNul ? _mm_cmpgt_epi8(one, sixteen) : sixteen; };
    for (; size - i >= 64; i += 64) {
        const auto* at = reinterpret_cast<const __m128i*>(p + i);
        const __m128i a = flagged(_mm_loadu_si128(at)), b = flagged(_mm_loadu_si128(at + 1));
        const __m128i c = flagged(_mm_loadu_si128(at + 2)), d = flagged(_mm_loadu_si128(at + 3));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0)
            continue;
        auto highs = [](__m128i sixteen) { return static_cast<std::uint64_t>(_mm_movemask_epi8(sixteen)); };
        const std::uint64_t all = highs(a) | highs(b) << 16 | highs(c) << 32 | highs(d) << 48;
        return i + static_cast<std::size_t>(std::countr_zero(all));
    }
    for (; size - i >= 16; i += 16) {
        const __m128i sixteen = flagged(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        if (const int highs = _mm_movemask_epi8(sixteen))
            return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(highs)));
    }
#endif
    auto flags = [](std::uint64_t eight) { return StopAtNul ? detail::StopFlags(eight, 0) : eight & 0x8080808080808080u; };
#if !defined(__SSE2__)
    for (std::uint64_t words[4]; size - i >= sizeof words; i += sizeof words) {
        std::memcpy(words, p + i, sizeof words);
        if (flags(words[0]) | flags(words[1]) | flags(words[2]) | flags(words[3]))
            break;
    }
#endif
    for (std::uint64_t eight; size - i >= 8; i += 8) {
        std::memcpy(&eight, p + i, sizeof eight);
        if (const std::uint64_t flagged = flags(eight))
            return i + static_cast<std::size_t>(std::countr_zero(flagged)) / 8;
    }
    while (i < size && p[i] < 0x80 && (!StopAtNul || p[i] != 0))
        ++i;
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

namespace {

// Reads sequences from `i` on while bytes above ASCII follow, up to the first ill-formed one,
// where it stops with `wellFormed` cleared. No sequence holds a NUL, so one is never skipped.
// Two three-byte sequences in a row are tested as one word, as PutSequences converts them.
std::size_t SkipSequences(const unsigned char* p, std::size_t size, std::size_t i, bool& wellFormed)
{
    do {
        char16_t unit;
        if (size - i >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p + i, sizeof eight);
            if (ThreeByteUnit(eight, unit) && ThreeByteUnit(eight >> 24, unit)) {
                i += 6;
                continue;
            }
        }
        std::size_t length = ShortSequence(p + i, size - i, unit);
        if (length == 0 && (length = SequenceLength(p + i, size - i)) == 0) {
            wellFormed = false;
            return i;
        }
        i += length;
    } while (i < size && p[i] >= 0x80);
    return i;
}

}  // namespace

bool IsWellFormed(const char* data, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    bool wellFormed = true;
    for (std::size_t i = AsciiRun<false>(p, size, 0); i < size && wellFormed; i = AsciiRun<false>(p, size, i))
        i = SkipSequences(p, size, i, wellFormed);
    return wellFormed;
}

TextBeforeNul CheckBeforeNul(const char* data, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    TextBeforeNul text{size, true};
    for (std::size_t i = AsciiRun<true>(p, size, 0); i < size; i = AsciiRun<true>(p, size, i)) {
        if (p[i] == 0) {
            text.size = i;
            break;
        }
        i = SkipSequences(p, size, i, text.wellFormed);
        if (!text.wellFormed) {
            const void* nul = std::memchr(p + i, 0, size - i);
            text.size = nul ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - p) : size;
            break;
        }
    }
    return text;
}

std::size_t PutOtherSequence(const unsigned char* p, std::size_t left, char16_t* o)
{
    const std::size_t length = SequenceLength(p, left);
    const char32_t c = Decode(p, length);
    if (c >= 0x10000) {
        o[0] = static_cast<char16_t>(0xD7C0 + (c >> 10));
        o[1] = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    } else {
        o[0] = static_cast<char16_t>(c);
    }
    return length ? length : 1;
}

std::size_t ToUtf16(const char* data, std::size_t size, char16_t* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    char16_t* o = out;
    for (std::size_t i = 0;;) {
        const std::size_t ascii = WidenAscii(p + i, size - i, o);
        i += ascii;
        o += ascii;
        if (i == size)
            return static_cast<std::size_t>(o - out);
        i += PutSequences(p + i, size - i, o);
    }
}

std::size_t Utf16Length(const char* data, std::size_t size)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    std::size_t units = 0;
    for (std::size_t i = 0; i < size;) {
        const std::size_t ascii = AsciiRun<false>(p, size, i);
        units += ascii - i;
        for (i = ascii; i < size && p[i] >= 0x80; ++units) {
            char16_t unit;
            std::size_t length = ShortSequence(p + i, size - i, unit);
            if (length == 0) {
                // A four-byte sequence takes a surrogate pair; an ill-formed byte one U+FFFD.
                length = SequenceLength(p + i, size - i);
                units += length == 4;
                length += length == 0;
            }
            i += length;
        }
    }
    return units;
}

}  // namespace utf8
