#include "app/TextEncoding.h"

#include "app/GbkText.h"
#include "core/Utf8.h"

#include <optional>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// What a character says about the text it stands in. Letters carry their script; marks join
// the letter before them.
enum class Kind { Rare, Sign, Latin, Greek, Cyrillic, Mark };

struct Range {
    char32_t first;
    char32_t last;
    Kind kind;
};

// Characters of two bytes: only these are ordinary; every other is rare.
constexpr Range kTwoByte[] = {
    {0x00A0, 0x00BF, Kind::Sign},     {0x00C0, 0x00D6, Kind::Latin},    {0x00D7, 0x00D7, Kind::Sign},
    {0x00D8, 0x00F6, Kind::Latin},    {0x00F7, 0x00F7, Kind::Sign},     {0x00F8, 0x017F, Kind::Latin},
    {0x0218, 0x021B, Kind::Latin},    {0x0300, 0x036F, Kind::Mark},     {0x0386, 0x0386, Kind::Greek},
    {0x0388, 0x038A, Kind::Greek},    {0x038C, 0x038C, Kind::Greek},    {0x038E, 0x03A1, Kind::Greek},
    {0x03A3, 0x03CE, Kind::Greek},    {0x0400, 0x045F, Kind::Cyrillic}, {0x0490, 0x0491, Kind::Cyrillic},
};

// Characters of three or four bytes: these are rare (unusual scripts, the rarer ideographs,
// private use, specials); every other is an ordinary sign.
constexpr Range kLongRare[] = {
    {0x0800, 0x08FF, Kind::Rare},   {0x3400, 0x4DBF, Kind::Rare},   {0xA000, 0xA4CF, Kind::Rare},
    {0xE000, 0xFAFF, Kind::Rare},   {0xFFF0, 0xFFFF, Kind::Rare},   {0x10000, 0x1EFFF, Kind::Rare},
    {0x1FB00, 0x10FFFF, Kind::Rare},
};

template <std::size_t N>
std::optional<Kind> Find(const Range (&table)[N], char32_t point)
{
    for (const Range& range : table) {
        if (point >= range.first && point <= range.last)
            return range.kind;
    }
    return std::nullopt;
}

Kind KindOf(char32_t point)
{
    if (point < 0x800)
        return Find(kTwoByte, point).value_or(Kind::Rare);
    return Find(kLongRare, point).value_or(Kind::Sign);
}

bool IsLetter(Kind kind)
{
    return kind == Kind::Latin || kind == Kind::Greek || kind == Kind::Cyrillic;
}

bool IsAsciiLetter(unsigned char byte)
{
    return (byte | 0x20) >= 'a' && (byte | 0x20) <= 'z';
}

// The code point of a well-formed sequence of `length` bytes.
char32_t PointAt(const unsigned char* p, std::size_t length)
{
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t point = p[0] & kLeadBits[length];
    for (std::size_t k = 1; k < length; ++k)
        point = point << 6 | (p[k] & 0x3F);
    return point;
}

// Whether the characters of well-formed UTF-8 from `from` to `to` (all above ASCII) read as
// ordinary text, with `before` and `after` the ASCII bytes around them (0 at an end).
bool IsOrdinaryRun(const unsigned char* p, std::size_t from, std::size_t to, unsigned char before,
                   unsigned char after)
{
    Kind script = Kind::Sign;
    bool followsLetter = IsAsciiLetter(before);
    for (std::size_t i = from; i < to;) {
        const std::size_t length = utf8::SequenceLength(p + i, to - i);
        const Kind kind = KindOf(PointAt(p + i, length));
        i += length;
        if (kind == Kind::Rare || (kind == Kind::Mark && !followsLetter))
            return false;
        if (IsLetter(kind)) {
            if (script != Kind::Sign && script != kind)
                return false;
            script = kind;
        }
        followsLetter = kind == Kind::Mark ? followsLetter : IsLetter(kind);
    }
    // Accented Latin letters stand inside words; 936 text read as them stands alone.
    return script != Kind::Latin || IsAsciiLetter(before) || IsAsciiLetter(after);
}

bool ReadsAsUtf8Text(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < size && p[end] >= 0x80)
            ++end;
        const unsigned char before = i > 0 ? p[i - 1] : 0, after = end < size ? p[end] : 0;
        if (!IsOrdinaryRun(p, i, end, before, after))
            return false;
        i = end;
    }
    return true;
}

}  // namespace

TextEncodingGuess GuessTextEncoding(std::string_view bytes)
{
    const bool utf8 = utf8::IsWellFormed(bytes.data(), bytes.size());
    if (utf8 && bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark)
        return {TextEncoding::Utf8, kUtf8Mark.size()};
    const bool gbk = GbkIsWellFormed(bytes);
    if (!utf8)
        return {gbk ? TextEncoding::Gbk : TextEncoding::Neither, 0};
    if (!gbk)
        return {TextEncoding::Utf8, 0};
    return {ReadsAsUtf8Text(bytes) ? TextEncoding::Utf8 : TextEncoding::Gbk, 0};
}
