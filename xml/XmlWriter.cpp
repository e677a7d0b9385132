#include "xml/XmlWriter.h"

#include "core/CodePage.h"
#include "core/FileSeam.h"
#include "core/UnitWord.h"
#include "core/Utf8.h"
#include "xml/XmlEncoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>

namespace {

using unitword::kEachUnit;
using unitword::ZeroUnits;

template <class Visit>
void ForEachAttribute(const XmlAttributeRecord* first, Visit visit)
{
    if (const XmlAttributeRecord* attribute = first) {
        do {
            visit(attribute);
            attribute = attribute->next;
        } while (attribute != first);
    }
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The escape of each ASCII unit, padded to 8 bytes so it is copied in one store; none for a
// unit that has no escape.
struct AsciiEscape {
    char text[8];
    std::uint8_t length;
};

constexpr auto kAsciiEscapes = [] {
    std::array<AsciiEscape, 0x80> escapes{};
    escapes[u'&'] = {"&amp;", 5};
    escapes[u'<'] = {"&lt;", 4};
    escapes[u'>'] = {"&gt;", 4};
    escapes[u'\''] = {"&apos;", 6};
    escapes[u'"'] = {"&quot;", 6};
    return escapes;
}();

// Units are converted several at a time in a 64-bit word: four units, or eight bytes.
constexpr std::uint64_t kEachByte = 0x0101010101010101;

// Four units as four bytes, exact for those below 0x100 and for every unit before the first
// one above: a byte takes in nothing from a later unit.
std::uint32_t PackUnits(std::uint64_t word)
{
    word = (word | (word >> 8)) & 0x0000FFFF0000FFFF;
    return static_cast<std::uint32_t>(word | (word >> 16));
}

// The top bit of each byte set where the four units hold one that is not ASCII.
std::uint64_t NonAsciiBytes(std::uint64_t word)
{
    std::uint64_t high = (word & (kEachUnit * 0xFF80)) >> 7;  // no bit crosses into the next unit
    return PackUnits(((high + kEachUnit * 0x7FFF) & (kEachUnit * 0x8000)) >> 8);
}

// The top bit of each byte set where it is zero; exact for every byte before the first one
// above 0x7F, as a carry only moves on to later bytes.
std::uint64_t ZeroBytes(std::uint64_t bytes)
{
    return ~(bytes + kEachByte * 0x7F) & (kEachByte * 0x80);
}

// The top bit of each byte set where it takes an escape: '"', '&' or '\'' (0x26 and 0x27 with
// the low bit set), '<' or '>' (0x3C and 0x3E with bit 1 set).
std::uint64_t EscapeBytes(std::uint64_t bytes)
{
    return ZeroBytes(bytes ^ (kEachByte * '"')) | ZeroBytes((bytes | kEachByte * 0x01) ^ (kEachByte * '\'')) |
           ZeroBytes((bytes | kEachByte * 0x02) ^ (kEachByte * '>'));
}

// Where UTF-8 is being written, and the high surrogate that waits for its low one; passed and
// answered by value, so it stays in registers while a piece is converted.
struct Utf8Cursor {
    char* at;
    char16_t high;
    bool failed;  // a surrogate outside a pair
};

// The waiting high surrogate is not followed by its low one.
Utf8Cursor Unpaired(Utf8Cursor cursor)
{
    cursor.failed = true;
    cursor.high = 0;
    return cursor;
}

// A surrogate, or any unit after a high surrogate.
Utf8Cursor PutPaired(Utf8Cursor cursor, char16_t unit)
{
    if (cursor.high) {
        if (IsLowSurrogate(unit)) {
            char32_t point = 0x10000 + ((char32_t(cursor.high) - 0xD800) << 10) + (unit - 0xDC00);
            cursor.at += utf8::PutPoint(point, cursor.at);
            cursor.high = 0;
            return cursor;
        }
        cursor = Unpaired(cursor);
    }
    if (IsHighSurrogate(unit))
        cursor.high = unit;
    else if (IsLowSurrogate(unit))
        cursor.failed = true;
    else
        cursor.at += utf8::PutPoint(unit, cursor.at);
    return cursor;
}

template <std::size_t N>
Utf8Cursor PutAscii(Utf8Cursor cursor, const char16_t (&units)[N])
{
    if (cursor.high) [[unlikely]]
        cursor = Unpaired(cursor);
    for (std::size_t k = 0; k + 1 < N; ++k)
        cursor.at[k] = static_cast<char>(units[k]);
    cursor.at += N - 1;
    return cursor;
}

// Stores the next `kUnits` (4 or 8) units as bytes and takes on as many of them as lead
// plainly (ASCII, and none that takes an escape), which it answers.
template <bool kEscape, std::size_t kUnits>
std::size_t PutPlainRun(char*& at, const char16_t* units)
{
    std::uint64_t low = unitword::Load(units);
    std::uint64_t high = kUnits == 8 ? unitword::Load(units + 4) : 0;
    std::uint64_t bytes = PackUnits(low) | std::uint64_t{PackUnits(high)} << 32;
    std::uint64_t stops = kEscape ? EscapeBytes(bytes) : 0;
    if ((low | high) & (kEachUnit * 0xFF80))
        stops |= NonAsciiBytes(low) | NonAsciiBytes(high) << 32;
    std::memcpy(at, &bytes, kUnits);
    std::size_t plain = stops ? std::min<std::size_t>(std::countr_zero(stops) / 8, kUnits) : kUnits;
    at += plain;
    return plain;
}

// Converts units, escaping the five when asked, into room made for them (RoomFor).
template <bool kEscape>
Utf8Cursor PutUnits(Utf8Cursor cursor, std::u16string_view text)
{
    const char16_t* units = text.data();
    const char16_t* end = units + text.size();
    while (units != end) {
        std::size_t left = static_cast<std::size_t>(end - units);
        if (!cursor.high && left >= 4 && *units < 0x80) {
            bool wide = left >= 8;
            std::size_t plain = wide ? PutPlainRun<kEscape, 8>(cursor.at, units)
                                     : PutPlainRun<kEscape, 4>(cursor.at, units);
            units += plain;
            if (plain == (wide ? 8u : 4u))
                continue;
        }
        char16_t unit = *units++;
        if (cursor.high || IsSurrogate(unit)) {
            cursor = PutPaired(cursor, unit);
        } else if (unit >= 0x80) {
            while (true) {  // the rest of a run of such units, as CJK text has
                cursor.at += utf8::PutPoint(unit, cursor.at);
                if (units == end || (unit = *units) < 0x80 || IsSurrogate(unit))
                    break;
                ++units;
            }
        } else if (kEscape && kAsciiEscapes[unit].length) {
            const AsciiEscape& escape = kAsciiEscapes[unit];
            std::memcpy(cursor.at, escape.text, sizeof escape.text);
            cursor.at += escape.length;
        } else {
            *cursor.at++ = static_cast<char>(unit);
        }
    }
    return cursor;
}

// The room PutUnits may write into: a unit takes at most 6 bytes (an escape), or 3 unescaped
// (two units of a pair take 4), and a step stores up to 8 at once.
template <bool kEscape>
std::uint64_t RoomFor(std::size_t units)
{
    return std::uint64_t{units} * (kEscape ? 6 : 3) + 8;
}

// Writes UTF-8, escaping as it converts, into blocks that together double as they fill (a
// count first would walk the tree twice, and a block moved as it grows is copied each time),
// then into the string in one copy. A tag is written in one step. A pair may span two runs. A
// surrogate outside a pair, a text of more UTF-16 units than kXmlMaxTextUnits or one that
// cannot get its memory fails the text; the units are counted from the bytes, each of which is
// at least one unit's.
class Utf8Sink {
public:
    explicit Utf8Sink(std::string& text) : text_(text) { text_.clear(); }
    ~Utf8Sink()
    {
        for (std::size_t k = 0; k < count_; ++k)
            std::free(blocks_[k].bytes);
    }
    Utf8Sink(const Utf8Sink&) = delete;
    Utf8Sink& operator=(const Utf8Sink&) = delete;

    bool Append(std::u16string_view units) { return Write<false>(units); }
    bool AppendEscaped(std::u16string_view units) { return Write<true>(units); }
    // A fixed piece of ASCII markup.
    template <std::size_t N>
    bool AppendAscii(const char16_t (&units)[N])
    {
        if (!Room(N - 1))
            return false;
        cursor_ = PutAscii(cursor_, units);
        return true;
    }
    // A line break and the indent of the next line.
    bool AppendLine(std::size_t spaces)
    {
        if (!Room(2 + SpacesRoom(spaces)))
            return false;
        Utf8Cursor cursor = PutAscii(cursor_, u"\r\n");
        cursor.at = PutSpaces(cursor.at, spaces);
        cursor_ = cursor;
        return true;
    }
    // `open`, the name and the attributes with their values escaped, then `close`.
    template <std::size_t N, std::size_t M>
    bool AppendTag(const char16_t (&open)[N], std::u16string_view name, const XmlAttributeRecord* first,
                   const char16_t (&close)[M])
    {
        std::uint64_t room = N + M + NameRoom(name.size());
        ForEachAttribute(first, [&](const XmlAttributeRecord* attribute) {
            room += 4 + NameRoom(attribute->name.size()) + RoomFor<true>(attribute->value.size());
        });
        if (!Room(room))
            return false;
        Utf8Cursor cursor = PutName(PutAscii(cursor_, open), name);
        ForEachAttribute(first, [&](const XmlAttributeRecord* attribute) {
            cursor = PutName(PutAscii(cursor, u" "), attribute->name);
            cursor = PutAscii(cursor, u"=\"");
            if (attribute->value)
                cursor = PutUnits<true>(cursor, *attribute->value);
            cursor = PutAscii(cursor, u"\"");
        });
        cursor_ = PutAscii(cursor, close);
        return true;
    }
    // The text written into the string; false, and the string empty, when the text failed.
    bool Finish()
    {
        Seal();
        if (!failed_ && !cursor_.failed && !cursor_.high && WithinLimit()) {
            try {
                text_.reserve(written_);
                for (std::size_t k = 0; k < count_; ++k)
                    text_.append(blocks_[k].bytes, blocks_[k].used);
                return true;
            } catch (const std::exception&) {  // bad_alloc, or length_error past the largest string
            }
        }
        text_.clear();
        return false;
    }

private:
    struct Block {
        char* bytes;
        std::size_t used;
    };

    // The UTF-8 form of a name met before in this write, found by where its units lie: a parse
    // stores each name once, so the same few come back at every node, and no text of a tree
    // changes while it is written.
    struct KnownName {
        const char16_t* units;
        std::size_t size;
        std::size_t length;
        char bytes[16];  // copied whole
    };

    static std::size_t NameRoom(std::size_t units) { return std::max<std::size_t>(RoomFor<false>(units), sizeof KnownName::bytes); }

    Utf8Cursor PutName(Utf8Cursor cursor, std::u16string_view name)
    {
        auto at = reinterpret_cast<std::uintptr_t>(name.data());
        KnownName& known = knownNames_[(at >> 3 ^ at >> 9) % knownNames_.size()];
        if (known.units == name.data() && known.size == name.size() && !cursor.high) {
            std::memcpy(cursor.at, known.bytes, sizeof known.bytes);
            cursor.at += known.length;
            return cursor;
        }
        char* start = cursor.at;
        bool plain = !cursor.high;
        cursor = PutUnits<false>(cursor, name);
        std::size_t length = static_cast<std::size_t>(cursor.at - start);
        if (plain && !cursor.high && !cursor.failed && length <= sizeof known.bytes) {
            known = {name.data(), name.size(), length, {}};
            std::memcpy(known.bytes, start, length);
        }
        return cursor;
    }

    // An indent of a few levels is one store of a fixed run.
    static constexpr char kSpaceRun[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                           ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

    static std::size_t SpacesRoom(std::size_t count) { return std::max(count, sizeof kSpaceRun); }

    static char* PutSpaces(char* at, std::size_t count)
    {
        if (count <= sizeof kSpaceRun)
            std::memcpy(at, kSpaceRun, sizeof kSpaceRun);
        else
            std::memset(at, ' ', count);
        return at + count;
    }

    template <bool kEscape>
    bool Write(std::u16string_view units)
    {
        if (!Room(RoomFor<kEscape>(units.size())))
            return false;
        cursor_ = PutUnits<kEscape>(cursor_, units);
        return true;
    }

    // Room for `bytes` more bytes in one block; false, and the text failed, when the memory
    // runs out.
    bool Room(std::uint64_t bytes)
    {
        if (bytes <= static_cast<std::size_t>(end_ - cursor_.at)) [[likely]]
            return true;
        return Grow(bytes);
    }

    // Counted in 64 bits, so no size wraps on the 32-bit build. Kept out of line, so the room
    // check inlines where it is made. A text past the limit stops here, before it takes more.
    [[gnu::noinline]] bool Grow(std::uint64_t bytes)
    {
        Seal();
        std::uint64_t size = std::max({bytes, std::uint64_t{capacity_}, std::uint64_t{1024}});
        void* block = nullptr;
        if (!failed_ && !cursor_.failed && WithinLimit() && count_ < blocks_.size() &&
            capacity_ + size <= text_.max_size())
            block = std::malloc(static_cast<std::size_t>(size));
        if (!block) {
            failed_ = true;
            return false;
        }
        blocks_[count_++] = {static_cast<char*>(block), 0};
        capacity_ += static_cast<std::size_t>(size);
        cursor_.at = static_cast<char*>(block);
        end_ = cursor_.at + size;
        return true;
    }

    // Counts the current block's bytes as written.
    void Seal()
    {
        if (!count_)
            return;
        Block& last = blocks_[count_ - 1];
        std::size_t used = static_cast<std::size_t>(cursor_.at - last.bytes);
        written_ += used - last.used;
        last.used = used;
    }

    // Whether the sealed bytes stand for no more than kXmlMaxTextUnits UTF-16 units, counted
    // only for a text that has more bytes. A sequence never spans two blocks.
    bool WithinLimit() const
    {
        if (written_ <= kXmlMaxTextUnits)
            return true;
        std::uint64_t units = 0;
        for (std::size_t k = 0; k < count_; ++k)
            units += utf8::Utf16Length(blocks_[k].bytes, blocks_[k].used);
        return units <= kXmlMaxTextUnits;
    }

    std::array<KnownName, 64> knownNames_{};
    std::string& text_;
    // Enough for every size: each block is as large as all before it.
    std::array<Block, 64> blocks_;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;  // of every block
    std::size_t written_ = 0;   // of every block, as of the last Seal
    Utf8Cursor cursor_{nullptr, 0, false};  // in the last block
    char* end_ = nullptr;
    bool failed_ = false;  // out of memory, or past the limit
};

// The escapes above as UTF-16, padded to 8 units.
struct WideEscape {
    char16_t text[8];
    std::uint8_t length;
};

constexpr auto kWideEscapes = [] {
    std::array<WideEscape, 0x80> escapes{};
    for (std::size_t unit = 0; unit < escapes.size(); ++unit) {
        for (std::size_t k = 0; k < std::size(escapes[unit].text); ++k)
            escapes[unit].text[k] = static_cast<unsigned char>(kAsciiEscapes[unit].text[k]);
        escapes[unit].length = kAsciiEscapes[unit].length;
    }
    return escapes;
}();

// The high bit of each unit set where it takes an escape, found as EscapeBytes finds it, and
// exact up to the first.
std::uint64_t EscapeUnits(std::uint64_t word)
{
    return ZeroUnits(word ^ (kEachUnit * u'"')) | ZeroUnits((word | kEachUnit * 0x01) ^ (kEachUnit * u'\'')) |
           ZeroUnits((word | kEachUnit * 0x02) ^ (kEachUnit * u'>'));
}

// The units the escapes of four units add, without a branch: each unit is tested exactly (no
// carry crosses into the next one), and the growth of each is summed into the top unit.
std::size_t WordGrowth(std::uint64_t word)
{
    constexpr std::uint64_t kLow = kEachUnit * 0x7FFF;
    auto zeros = [](std::uint64_t units) { return ~(((units & kLow) + kLow) | units) & ~kLow; };
    std::uint64_t amp = zeros(word ^ (kEachUnit * u'&'));
    std::uint64_t angle = zeros((word | kEachUnit * 0x02) ^ (kEachUnit * u'>'));
    std::uint64_t quote = zeros(word ^ (kEachUnit * u'"')) | zeros(word ^ (kEachUnit * u'\''));
    std::uint64_t growth = (amp >> 15) * 4 + (angle >> 15) * 3 + (quote >> 15) * 5;
    return static_cast<std::size_t>((growth * kEachUnit) >> 48);
}

// The units escaping adds to a text: each escape is ASCII and stands for one unit. The last
// units of a text of four or more are taken from the word that ends it, shifted past those
// already counted.
std::size_t EscapeGrowth(std::u16string_view text)
{
    const char16_t* units = text.data();
    std::size_t size = text.size();
    std::size_t growth = 0;
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        std::uint64_t word = unitword::Load(units + i);
        if (EscapeUnits(word))
            growth += WordGrowth(word);
    }
    if (i == size)
        return growth;
    std::uint64_t last = 0;
    if (size >= 4) {
        last = unitword::Load(units + size - 4) >> 16 * (4 - (size - i));
    } else {
        for (std::size_t k = 0; k < size; ++k)
            last |= std::uint64_t{units[k]} << 16 * k;
    }
    return growth + WordGrowth(last);
}

template <std::size_t N>
char16_t* PutFixed(char16_t* at, const char16_t (&units)[N])
{
    std::memcpy(at, units, (N - 1) * sizeof(char16_t));
    return at + (N - 1);
}

// Copies units as they stand, four a store; the last store of a piece overlaps the one before
// it rather than pass the piece's end.
char16_t* PutCopy(char16_t* at, std::u16string_view text)
{
    const char16_t* units = text.data();
    std::size_t size = text.size();
    if (size < 4) {
        for (std::size_t k = 0; k < size; ++k)
            at[k] = units[k];
    } else if (size <= 64) {
        for (std::size_t k = 0; k + 4 < size; k += 4)
            unitword::Store(at + k, unitword::Load(units + k));
        unitword::Store(at + size - 4, unitword::Load(units + size - 4));
    } else {
        std::memcpy(at, units, size * sizeof(char16_t));
    }
    return at + size;
}

// An escape of 4 to 6 units in two stores that overlap.
char16_t* PutEscape(char16_t* at, char16_t unit)
{
    const WideEscape& escape = kWideEscapes[unit];
    unitword::Store(at, unitword::Load(escape.text));
    unitword::Store(at + escape.length - 4, unitword::Load(escape.text + escape.length - 4));
    return at + escape.length;
}

// The units with the five escaped, four a step. A step stores its units before it looks for
// an escape among them: the rest of the piece takes at least that room.
char16_t* PutEscaped(char16_t* at, std::u16string_view text)
{
    const char16_t* units = text.data();
    const char16_t* end = units + text.size();
    while (end - units >= 4) {
        std::uint64_t word = unitword::Load(units);
        unitword::Store(at, word);
        if (std::uint64_t stops = EscapeUnits(word)) {
            std::size_t plain = unitword::FirstFlagged(stops);
            at = PutEscape(at + plain, units[plain]);
            units += plain + 1;
        } else {
            at += 4;
            units += 4;
        }
    }
    for (; units != end; ++units) {
        if (*units < 0x80 && kWideEscapes[*units].length)
            at = PutEscape(at, *units);
        else
            *at++ = *units;
    }
    return at;
}

// An indent in stores of four spaces, the last overlapping as in PutCopy.
char16_t* PutSpaces(char16_t* at, std::size_t count)
{
    constexpr std::uint64_t kFourSpaces = kEachUnit * u' ';
    if (count < 4) {
        for (std::size_t k = 0; k < count; ++k)
            at[k] = u' ';
    } else {
        for (std::size_t k = 0; k + 4 < count; k += 4)
            unitword::Store(at + k, kFourSpaces);
        unitword::Store(at + count - 4, kFourSpaces);
    }
    return at + count;
}

// Counts the units a UTF-16 text would take, so its buffer is sized once and written without a
// check: a text that grows by doubling touches twice the memory, and fresh memory is what a
// large text costs most. The count stops at the largest size_t rather than wrap, which no
// buffer takes.
class UnitCounter {
public:
    std::size_t Units() const { return units_; }

    void Append(std::u16string_view text) { Count(text.size()); }
    void AppendEscaped(std::u16string_view text)
    {
        Count(text.size());
        Count(EscapeGrowth(text));
    }
    template <std::size_t N>
    void AppendAscii(const char16_t (&)[N])
    {
        Count(N - 1);
    }
    void AppendLine(std::size_t spaces)
    {
        Count(2);
        Count(spaces);
    }
    template <std::size_t N, std::size_t M>
    void AppendTag(const char16_t (&)[N], std::u16string_view name, const XmlAttributeRecord* first,
                   const char16_t (&)[M])
    {
        Count(N - 1 + M - 1);
        Count(name.size());
        ForEachAttribute(first, [&](const XmlAttributeRecord* attribute) {
            Count(4 + attribute->name.size());  // the space, `="` and `"`
            if (attribute->value)
                AppendEscaped(*attribute->value);
        });
    }

private:
    void Count(std::size_t count) { units_ = count > SIZE_MAX - units_ ? SIZE_MAX : units_ + count; }

    std::size_t units_ = 0;
};

// Writes UTF-16 into room counted beforehand (UnitCounter), so nothing is checked as it is
// written, and no store passes the units its own piece takes. Each piece is written through a
// local cursor, which stays in a register.
class Utf16Sink {
public:
    explicit Utf16Sink(char16_t* at) : at_(at) {}

    void Append(std::u16string_view units) { at_ = PutCopy(at_, units); }
    void AppendEscaped(std::u16string_view units) { at_ = PutEscaped(at_, units); }
    template <std::size_t N>
    void AppendAscii(const char16_t (&units)[N])
    {
        at_ = PutFixed(at_, units);
    }
    void AppendLine(std::size_t spaces) { at_ = PutSpaces(PutFixed(at_, u"\r\n"), spaces); }
    template <std::size_t N, std::size_t M>
    void AppendTag(const char16_t (&open)[N], std::u16string_view name, const XmlAttributeRecord* first,
                   const char16_t (&close)[M])
    {
        char16_t* at = PutCopy(PutFixed(at_, open), name);
        ForEachAttribute(first, [&](const XmlAttributeRecord* attribute) {
            at = PutFixed(PutCopy(PutFixed(at, u" "), attribute->name), u"=\"");
            if (attribute->value)
                at = PutEscaped(at, *attribute->value);
            at = PutFixed(at, u"\"");
        });
        at_ = PutFixed(at, close);
    }

private:
    char16_t* at_;
};

template <class Sink>
class Writer {
public:
    Writer(Sink& out, bool indent) : out_(out), indent_(indent) {}

    void Run(const XmlNodeRecord* root)
    {
        int depth = 0;
        const XmlNodeRecord* node = root;
        while (true) {
            Open(node);
            if (node->TakesChildren() && node->firstChild) {
                if (node->type == XmlNodeType::Element)
                    ++depth;
                node = node->firstChild;
                BeforeChild(node, depth);
                continue;
            }
            // The node is complete: on to its next sibling, closing each parent it ends.
            while (true) {
                if (node == root)
                    return;
                const XmlNodeRecord* parent = node->Parent();
                AfterChild(parent);
                if (!node->IsLastChild()) {
                    node = node->nextSibling;
                    BeforeChild(node, depth);
                    break;
                }
                node = parent;
                if (node->type == XmlNodeType::Element)
                    Close(node, --depth);
            }
        }
    }

private:
    void Open(const XmlNodeRecord* node)
    {
        switch (node->type) {
        case XmlNodeType::Document:
            if (node->value) {
                Escaped(*node->value);
                if (indent_)
                    Literal(u"\r\n");
            }
            break;
        case XmlNodeType::Element:
            if (node->firstChild)
                Tag(u"<", node, u">");
            else
                Tag(u"<", node, u"/>");
            break;
        case XmlNodeType::CData:
            CData(node->value ? std::u16string_view(*node->value) : std::u16string_view());
            break;
        case XmlNodeType::Comment:
            Comment(node->value ? std::u16string_view(*node->value) : std::u16string_view());
            break;
        case XmlNodeType::ProcessingInstruction:
            Tag(u"<?", node, u"?>");
            break;
        case XmlNodeType::Text:
            if (node->value)
                Escaped(*node->value);
            break;
        }
    }

    // In an element, every child but a text starts a line of its own, indented to its depth.
    void BeforeChild(const XmlNodeRecord* child, int depth)
    {
        if (indent_ && child->Parent()->type == XmlNodeType::Element && child->type != XmlNodeType::Text)
            Line(depth);
    }

    void AfterChild(const XmlNodeRecord* parent)
    {
        if (indent_ && parent->type == XmlNodeType::Document)
            Literal(u"\r\n");
    }

    void Close(const XmlNodeRecord* element, int depth)
    {
        const XmlNodeRecord* last = element->LastChild();
        if (indent_ && (last != element->firstChild || last->type != XmlNodeType::Text))
            Line(depth);
        out_.AppendTag(u"</", element->name, nullptr, u">");
    }

    // A start tag: `open`, the node's name and attributes, `close`, written in one step.
    template <std::size_t N, std::size_t M>
    void Tag(const char16_t (&open)[N], const XmlNodeRecord* node, const char16_t (&close)[M])
    {
        out_.AppendTag(open, node->name, node->firstAttribute, close);
    }

    // A fixed piece of ASCII markup.
    template <std::size_t N>
    void Literal(const char16_t (&units)[N])
    {
        out_.AppendAscii(units);
    }

    // A line break and the indent of a line at `depth`, in one run: deep trees cost the spaces
    // they write, nothing more.
    void Line(int depth) { out_.AppendLine(static_cast<std::size_t>(depth) * 2); }

    void Escaped(std::u16string_view text) { out_.AppendEscaped(text); }

    // A "]]>" inside the content would end the section early: it ends one section after "]]"
    // and starts the next with ">", so the content reads back whole.
    void CData(std::u16string_view text)
    {
        Literal(u"<![CDATA[");
        for (std::size_t end; (end = text.find(u"]]>")) != std::u16string_view::npos;) {
            out_.Append(text.substr(0, end + 2));
            Literal(u"]]><![CDATA[");
            text.remove_prefix(end + 2);
        }
        out_.Append(text);
        Literal(u"]]>");
    }

    // A comment has no escapes; a "-->" inside it is written "-- >" so it cannot end it early.
    void Comment(std::u16string_view text)
    {
        Literal(u"<!--");
        for (std::size_t end; (end = text.find(u"-->")) != std::u16string_view::npos;) {
            out_.Append(text.substr(0, end + 2));
            Literal(u" ");
            text.remove_prefix(end + 2);
        }
        out_.Append(text);
        Literal(u"-->");
    }

    Sink& out_;
    bool indent_;
};

bool HasLoneSurrogate(std::u16string_view units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t unit = units[i];
        if (IsHighSurrogate(unit)) {
            if (i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
                ++i;
            else
                return true;
        } else if (IsLowSurrogate(unit)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void XmlSerialize(const XmlNodeRecord* node, XmlTextBuffer& buffer, bool indent)
{
    if (!node)
        return;
    UnitCounter counter;
    Writer<UnitCounter>(counter, indent).Run(node);
    if (!buffer.Reserve(counter.Units()))
        return;
    Utf16Sink sink(buffer.Extend(counter.Units()));
    Writer<Utf16Sink>(sink, indent).Run(node);
}

ByteArray XmlSerializeToBytes(const XmlNodeRecord* node, bool indent)
{
    if (!node)
        return {};
    XmlTextBuffer buffer;
    XmlSerialize(node, buffer, indent);
    return buffer.TakeWideBytes();
}

bool XmlSerializeToUtf8(const XmlNodeRecord* node, bool indent, std::string& text)
{
    text.clear();
    if (!node)
        return false;
    Utf8Sink sink(text);
    Writer<Utf8Sink>(sink, indent).Run(node);
    return sink.Finish();
}

bool XmlConvertLosslessly(std::u16string_view units, std::int32_t codePage, std::string& text)
{
    try {
        unsigned page = static_cast<unsigned>(codePage);
        if (!codepage::FromUtf16(page, units.data(), units.size(), text))
            return false;
        // UTF-8 holds every character; only a lone surrogate would be replaced.
        if (page == codepage::kUtf8)
            return !HasLoneSurrogate(units);
        std::u16string back;
        return codepage::ToUtf16(page, text.data(), text.size(), back) && back == units;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool XmlEncodeFile(std::u16string_view units, std::int32_t codePage, ByteArray& bytes)
{
    try {
        if (codePage == kXmlUtf16Le || codePage == kXmlUtf16Be) {
            std::u16string text(u"\uFEFF");
            text.append(units);
            if (codePage == kXmlUtf16Be)
                XmlSwapBytes(text);  // the mark too: FE FF
            bytes.resize(text.size() * 2);
            std::memcpy(bytes.data(), text.data(), bytes.size());
            return true;
        }
        std::string text;
        if (!XmlConvertLosslessly(units, codePage, text))
            return false;
        std::size_t mark = codePage == 65001 ? 3 : 0;
        bytes.resize(mark + text.size());
        if (mark)
            std::memcpy(bytes.data(), "\xEF\xBB\xBF", mark);
        if (!text.empty())
            std::memcpy(bytes.data() + mark, text.data(), text.size());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool XmlSaveFile(const XmlDocumentRecord* document, std::u16string_view path, bool indent)
{
    if (!document)
        return false;
    XmlTextBuffer buffer;
    XmlSerialize(document, buffer, indent);
    ByteArray bytes;
    if (buffer.Failed() || !XmlEncodeFile(buffer.View(), document->codePage, bytes))
        return false;
    return fileseam::WriteFileReplacing(path, BytesData(bytes), bytes.size());
}
