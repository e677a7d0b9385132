// UTF-8 read by our own code, the same on every build: the native code-page seam converts
// with it, and the XML parser checks and converts a document's texts with it one by one.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace utf8 {

// The length (1 to 4) of the well-formed sequence at `p`, of which `left` bytes are there; 0
// when the byte begins none (a stray trail byte, an overlong form, a surrogate, a code point
// above U+10FFFF, or a sequence cut short).
std::size_t SequenceLength(const unsigned char* p, std::size_t left);

// True when every byte is part of a well-formed sequence.
bool IsWellFormed(const char* data, std::size_t size);

// The bytes before the first NUL (all when there is none), and whether they are well-formed:
// the two questions a reader of 8-bit text asks first, answered in one pass.
struct TextBeforeNul {
    std::size_t size;
    bool wellFormed;
};
TextBeforeNul CheckBeforeNul(const char* data, std::size_t size);

namespace detail {

// The high bit set in each byte above ASCII or equal to `stop` among eight. A borrow only runs
// upwards from a flagged byte, so the lowest flag is exact.
inline std::uint64_t StopFlags(std::uint64_t eight, unsigned char stop)
{
    const std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const std::uint64_t stops = eight ^ (ones * stop);
    return (((stops - ones) & ~stops) | eight) & highs;
}

// The number of bytes (little-endian order) before the first byte above ASCII or equal to
// `stop` among eight, 8 when there is none.
inline unsigned PlainBytes(std::uint64_t eight, unsigned char stop)
{
    const std::uint64_t flags = StopFlags(eight, stop);
    return flags ? static_cast<unsigned>(std::countr_zero(flags)) / 8 : 8;
}

#if defined(__SSE2__)
// A bit for each byte above ASCII or equal to `stop` among sixteen.
inline unsigned StopBits(__m128i sixteen, unsigned char stop)
{
    const __m128i stops = _mm_cmpeq_epi8(sixteen, _mm_set1_epi8(static_cast<char>(stop)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(sixteen, stops)));
}
#endif

// The `count` (1 to 7) bytes at `p` in a word, zeros above them: two loads that may overlap,
// where they read the same bytes into the same places.
inline std::uint64_t LoadFew(const unsigned char* p, std::size_t count)
{
    if (count >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&last, p + count - 4, sizeof last);
        return first | std::uint64_t{last} << (8 * (count - 4));
    }
    if (count >= 2) {
        std::uint16_t first, last;
        std::memcpy(&first, p, sizeof first);
        std::memcpy(&last, p + count - 2, sizeof last);
        return first | std::uint64_t{last} << (8 * (count - 2));
    }
    return p[0];
}

// Widens the four lowest bytes of the word, written as one word of units at `o`.
inline void WidenFour(std::uint64_t bytes, char16_t* o)
{
    std::uint64_t units = bytes & 0xFFFFFFFFu;
    units = (units | units << 16) & 0x0000FFFF0000FFFFu;
    units = (units | units << 8) & 0x00FF00FF00FF00FFu;
    std::memcpy(o, &units, sizeof units);
}

// Widens the lowest `count` (below 8) bytes of the word into as many units, four, two and one
// at a time, writing no further.
inline void WidenFew(std::uint64_t bytes, unsigned count, char16_t* o)
{
    if (count & 4) {
        WidenFour(bytes, o);
        o += 4;
        bytes >>= 32;
    }
    if (count & 2) {
        const auto units = static_cast<std::uint32_t>((bytes & 0xFF) | (bytes & 0xFF00) << 8);
        std::memcpy(o, &units, sizeof units);
        o += 2;
        bytes >>= 16;
    }
    if (count & 1)
        *o = static_cast<char16_t>(bytes & 0xFF);
}

}  // namespace detail

// True when the lowest three bytes of the word (the lead byte lowest) are a well-formed
// three-byte sequence, whose unit it gives: 1110xxxx 10xxxxxx 10xxxxxx, and not E0 with 80-9F
// (an overlong form) or ED with A0-BF (a surrogate).
inline bool ThreeByteUnit(std::uint64_t word, char16_t& unit)
{
    if ((word & 0xC0C0F0) != 0x8080E0)
        return false;
    const std::uint64_t overlongOrSurrogate = word & 0x200F;
    if (overlongOrSurrogate == 0 || overlongOrSurrogate == 0x200D)
        return false;
    unit = static_cast<char16_t>((word & 0x0F) << 12 | (word >> 2 & 0x0FC0) | (word >> 16 & 0x3F));
    return true;
}

// The length (2 or 3) of the well-formed two- or three-byte sequence at `p`, of which `left`
// bytes are there, with its unit; 0 for any other byte (a four-byte lead, or one SequenceLength
// answers 0 for). Most multibyte text is these, read here without a call and tested as a word.
inline std::size_t ShortSequence(const unsigned char* p, std::size_t left, char16_t& unit)
{
    static_assert(std::endian::native == std::endian::little);
    // The lead byte lowest; bytes past the text are zero, which no trail byte is.
    std::uint32_t word;
    if (left >= 4)
        std::memcpy(&word, p, sizeof word);
    else
        word = static_cast<std::uint32_t>(detail::LoadFew(p, left));
    if (ThreeByteUnit(word, unit))
        return 3;
    // 110xxxxx 10xxxxxx, and not C0 or C1 (an overlong form).
    if ((word & 0xC0E0) == 0x80C0 && (word & 0x1E) != 0) {
        unit = static_cast<char16_t>((word & 0x1F) << 6 | (word >> 8 & 0x3F));
        return 2;
    }
    return 0;
}

// Out of line, what PutSequence does for four-byte sequences (two units) and ill-formed bytes
// (one U+FFFD each).
std::size_t PutOtherSequence(const unsigned char* p, std::size_t left, char16_t* o);

// Converts the sequence at `p` (a byte above ASCII, of which `left` bytes are there) to UTF-16
// at `o`, moved past its units; a byte that begins no well-formed sequence becomes one U+FFFD.
// Answers the bytes read.
inline std::size_t PutSequence(const unsigned char* p, std::size_t left, char16_t*& o)
{
    if (const std::size_t length = ShortSequence(p, left, *o)) {
        ++o;
        return length;
    }
    // Taken by value, so that the caller's position can stay in a register.
    const std::size_t length = PutOtherSequence(p, left, o);
    o += length == 4 ? 2 : 1;
    return length;
}

// Converts the sequences from `p` (a byte above ASCII, of which `left` bytes are there) up to the
// next ASCII byte or the end as PutSequence does; answers the bytes read. Two three-byte
// sequences in a row, most of a Chinese text, are tested and converted as one word.
[[gnu::always_inline]] inline std::size_t PutSequences(const unsigned char* p, std::size_t left, char16_t*& o)
{
    std::size_t i = 0;
    do {
        if (left - i >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p + i, sizeof eight);
            if (ThreeByteUnit(eight, o[0]) && ThreeByteUnit(eight >> 24, o[1])) {
                o += 2;
                i += 6;
                continue;
            }
        }
        i += PutSequence(p + i, left - i, o);
    } while (i < left && p[i] >= 0x80);
    return i;
}

// Widens the bytes at the start of `p` (`left` of them there) into `o`, which has room for as
// many units, up to the first byte above ASCII or equal to `Stop` (an ASCII byte the caller
// reads itself; 0x80 for none); answers how many. Steps of sixteen or eight bytes write all
// their units, the last few bytes are written alone. Inline, as it runs once for every text.
template <unsigned char Stop = 0x80>
[[gnu::always_inline]] inline std::size_t WidenAscii(const unsigned char* p, std::size_t left, char16_t* o)
{
    static_assert(std::endian::native == std::endian::little);
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; left - i >= 16; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(sixteen, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 8), _mm_unpackhi_epi8(sixteen, zero));
        if (const unsigned flags = detail::StopBits(sixteen, Stop))
            return i + static_cast<std::size_t>(std::countr_zero(flags));
    }
    if (left - i >= 8) {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(eight, zero));
        if (const unsigned flags = detail::StopBits(eight, Stop))
            return i + static_cast<std::size_t>(std::countr_zero(flags));
        i += 8;
    }
#else
    for (; left - i >= 8; i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, p + i, sizeof eight);
        detail::WidenFour(eight, o + i);
        detail::WidenFour(eight >> 32, o + i + 4);
        if (const unsigned plain = detail::PlainBytes(eight, Stop); plain < 8)
            return i + plain;
    }
#endif
    if (i == left)
        return i;
    const std::uint64_t few = detail::LoadFew(p + i, left - i);
    const unsigned plain = std::min(detail::PlainBytes(few, Stop), static_cast<unsigned>(left - i));
    detail::WidenFew(few, plain, o + i);
    return i + plain;
}

// Widens `size` bytes known to be ASCII into as many units at `o`, in steps of eight (or four)
// of which the last overlaps the one before; a text shorter than a step goes by smaller ones.
inline void WidenPlain(const unsigned char* p, std::size_t size, char16_t* o)
{
    std::size_t k = 0;
#if defined(__SSE2__)
    auto eight = [&](std::size_t at) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + at), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    };
    if (size >= 8) {
        for (; size - k > 8; k += 8)
            eight(k);
        eight(size - 8);
        return;
    }
#endif
    auto four = [&](std::size_t at) {
        std::uint32_t bytes;
        std::memcpy(&bytes, p + at, sizeof bytes);
#if defined(__SSE2__)
        const __m128i units = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + at), units);
#else
        detail::WidenFour(bytes, o + at);
#endif
    };
    if (size >= 4) {
        for (; size - k > 4; k += 4)
            four(k);
        four(size - 4);
        return;
    }
    for (; k < size; ++k)
        o[k] = p[k];
}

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
