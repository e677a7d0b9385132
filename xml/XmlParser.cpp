#include "xml/XmlParser.h"

#include "core/Utf8.h"
#include "xml/XmlLimits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kNone = SIZE_MAX;

// The parser reads UTF-16 units or the bytes of well-formed UTF-8 alike: every unit it acts on
// is ASCII, no byte of a multibyte sequence is, and each such byte is above U+0020 as the
// character it belongs to is. Texts are converted only as they are stored.
template <class Unit>
using View = std::basic_string_view<Unit>;

template <class Unit>
bool IsAboveBlank(Unit unit)
{
    return static_cast<std::make_unsigned_t<Unit>>(unit) > u' ';
}

// Bytes of UTF-8 eight or four at a time: a byte is above U+0020 when its low seven bits
// carry into its top bit on adding 0x5F, or the top bit is set. The masked add never carries
// into the next byte.
template <class Word>
bool AnyAboveBlank(Word word)
{
    constexpr Word lows = static_cast<Word>(0x7F7F7F7F7F7F7F7Fu), highs = static_cast<Word>(0x8080808080808080u);
    constexpr Word add = static_cast<Word>(0x5F5F5F5F5F5F5F5Fu);
    return ((((word & lows) + add) | word) & highs) != 0;
}

template <class Word>
Word LoadWord(const void* at)
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

template <class Unit>
bool HasNonBlank(View<Unit> units)
{
    if constexpr (sizeof(Unit) == 1) {
        const char* p = units.data();
        std::size_t n = units.size();
        for (; n >= 8; n -= 8, p += 8)
            if (AnyAboveBlank(LoadWord<std::uint64_t>(p)))
                return true;
        if (n >= 4)  // the first and the last four overlap
            return AnyAboveBlank(LoadWord<std::uint32_t>(p)) || AnyAboveBlank(LoadWord<std::uint32_t>(p + n - 4));
        units = View<Unit>(p, n);
    }
    for (Unit unit : units)
        if (IsAboveBlank(unit))
            return true;
    return false;
}

template <class Unit>
bool IsMarkupSpace(Unit unit)
{
    return unit == u' ' || unit == u'\r' || unit == u'\n' || unit == u'\t';
}

template <class Unit>
bool IsQuote(Unit unit)
{
    return unit == u'"' || unit == u'\'';
}

// What each state of a scan stops at, as bits over the ASCII units; the others pass in runs.
enum StopBits : std::uint8_t {
    kStopInText = 1,      // "<" and "?"
    kStopInComment = 2,   // "-"
    kStopInCData = 4,     // "]"
    kStopInMarkup = 8,    // "<", "?", "/" and ">"
    kStopAtQuote = 16,    // the two quotes
    kStopInTag = 32,      // white space and "=" (with kStopAtQuote, what a tag's scan acts on)
    kStopInName = kStopInMarkup | kStopAtQuote | kStopInTag,  // what ends a name in a tag
};

// Over every byte, so that a byte needs no range check.
constexpr std::array<std::uint8_t, 256> kStops = [] {
    std::array<std::uint8_t, 256> stops{};
    auto add = [&](std::string_view units, StopBits bits) {
        for (char c : units)
            stops[static_cast<unsigned char>(c)] |= bits;
    };
    add("<?", kStopInText);
    add("-", kStopInComment);
    add("]", kStopInCData);
    add("<?/>", kStopInMarkup);
    add("\"'", kStopAtQuote);
    add(" \r\n\t=", kStopInTag);
    return stops;
}();

static_assert([] {
    for (std::size_t code = 0x40; code < kStops.size(); ++code)
        if ((kStops[code] & ~kStopInCData) != 0)
            return false;
    return true;
}());

template <class Unit>
bool Stops(Unit unit, unsigned bits)
{
    const auto code = static_cast<std::make_unsigned_t<Unit>>(unit);
    return code < kStops.size() && (kStops[code] & bits) != 0;
}

// The index of the first unit from `i` on that one of `bits` stops at, or the size; four units
// a step, as most runs between stops are a few units long.
template <class Unit>
[[gnu::always_inline]] inline std::size_t SkipTo(View<Unit> text, std::size_t i, unsigned bits)
{
    const Unit* t = text.data();
    const std::size_t n = text.size();
#if defined(__SSE2__)
    // Every stop but "]" is below "@", which most bytes of names and values are not: UTF-8
    // sixteen bytes a step, the table asked only of the bytes below it.
    if constexpr (sizeof(Unit) == 1) {
        if ((bits & kStopInCData) == 0) {
            const __m128i top = _mm_set1_epi8(0x3F);
            for (; n - i >= 16; i += 16) {
                const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
                auto low = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(sixteen, top), top)));
                for (; low; low &= low - 1) {
                    const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(low));
                    if (Stops(t[at], bits))
                        return at;
                }
            }
        }
    }
#endif
    for (; n - i >= 4; i += 4) {
        if (Stops(t[i], bits))
            return i;
        if (Stops(t[i + 1], bits))
            return i + 1;
        if (Stops(t[i + 2], bits))
            return i + 2;
        if (Stops(t[i + 3], bits))
            return i + 3;
    }
    while (i < n && !Stops(t[i], bits))
        ++i;
    return i;
}

// Where UTF-8 was searched in whole steps of sixteen bytes: at the first unit sought, or, not
// found, at the bytes left after the steps (UTF-16 takes no step).
struct SixteenSearch {
    std::size_t at;
    bool found;
};

template <class Unit>
[[gnu::always_inline]] inline SixteenSearch FindEitherBySixteen([[maybe_unused]] View<Unit> text, std::size_t i,
                                                                [[maybe_unused]] char first, [[maybe_unused]] char second)
{
#if defined(__SSE2__)
    if constexpr (sizeof(Unit) == 1) {
        const __m128i a = _mm_set1_epi8(first), b = _mm_set1_epi8(second);
        for (; text.size() - i >= 16; i += 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(sixteen, a), _mm_cmpeq_epi8(sixteen, b)));
            if (hits)
                return {i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(hits))), true};
        }
    }
#endif
    return {i, false};
}

// SkipTo for a state that stops at two ASCII units only, `first` and `second` (the same one
// twice when it stops at one), since such runs are often longer.
template <class Unit>
std::size_t SkipToEither(View<Unit> text, std::size_t i, unsigned bits, char first, char second)
{
    const SixteenSearch search = FindEitherBySixteen(text, i, first, second);
    return search.found ? search.at : SkipTo(text, search.at, bits);
}

// The index of the next `unit` (ASCII) from `i` on, or the size. Values are mostly short:
// UTF-8 sixteen bytes a step in place of a call.
template <class Unit>
std::size_t FindFrom(View<Unit> text, std::size_t i, Unit unit)
{
    const SixteenSearch search = FindEitherBySixteen(text, i, static_cast<char>(unit), static_cast<char>(unit));
    if (search.found)
        return search.at;
    const std::size_t at = text.find(unit, search.at);
    return at == View<Unit>::npos ? text.size() : at;
}

// FindFrom for the closing quote of a value, telling also whether the value is plain: ASCII
// without "&", which converts and decodes to its bytes widened. Only UTF-8 is told so.
template <class Unit>
std::size_t FindValueEnd(View<Unit> text, std::size_t i, Unit quote, bool& plain)
{
    plain = false;
#if defined(__SSE2__)
    if constexpr (sizeof(Unit) == 1) {
        const __m128i wanted = _mm_set1_epi8(quote), amp = _mm_set1_epi8('&');
        bool clean = true;  // no byte above ASCII and no "&" before this step
        for (; text.size() - i >= 16; i += 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, wanted)));
            const auto others = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(sixteen, _mm_cmpeq_epi8(sixteen, amp))));
            if (hits) {
                plain = clean && (others & ((hits & (0u - hits)) - 1)) == 0;
                return i + static_cast<std::size_t>(std::countr_zero(hits));
            }
            clean = clean && others == 0;
        }
    }
#endif
    return FindFrom(text, i, quote);
}

// The first unit above U+0020 within the sixteen units from `i` (UTF-8 only), if there is one.
template <class Unit>
[[gnu::always_inline]] inline SixteenSearch SkipBlanksBySixteen([[maybe_unused]] View<Unit> text, std::size_t i)
{
#if defined(__SSE2__)
    if constexpr (sizeof(Unit) == 1) {
        if (text.size() - i >= 16) {
            const __m128i blank = _mm_set1_epi8(' ');
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(sixteen, blank), sixteen)));
            if (blanks != 0xFFFF)
                return {i + static_cast<std::size_t>(std::countr_one(blanks)), true};
        }
    }
#endif
    return {i, false};
}

template <class Unit>
View<Unit> TrimMarkupSpace(View<Unit> text)
{
    while (!text.empty() && IsMarkupSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsMarkupSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

template <class Unit>
bool StartsWith(View<Unit> text, std::size_t at, std::string_view ascii)
{
    if (text.size() - at < ascii.size())
        return false;
    if constexpr (sizeof(Unit) == 1)
        return std::memcmp(text.data() + at, ascii.data(), ascii.size()) == 0;
    for (std::size_t k = 0; k < ascii.size(); ++k)
        if (text[at + k] != static_cast<Unit>(ascii[k]))
            return false;
    return true;
}

struct Entity {
    std::u16string_view name;  // between "&" and ";"
    std::u16string_view text;
};

constexpr Entity kEntities[] = {
    {u"lt", u"<"}, {u"gt", u">"}, {u"amp", u"&"}, {u"apos", u"'"}, {u"quot", u"\""}, {u"crlf", u"\r\n"},
};
constexpr std::size_t kFivePassEntities = 5;  // all but "&crlf;"

// The first of `entities` written at `at` (an "&"), or null.
template <class Unit>
const Entity* EntityAt(View<Unit> text, std::size_t at, std::span<const Entity> entities)
{
    for (const Entity& entity : entities) {
        const std::size_t length = entity.name.size();
        if (text.size() - at >= length + 2 && text[at + 1] == static_cast<Unit>(entity.name[0]) &&
            std::equal(entity.name.begin(), entity.name.end(), text.begin() + at + 1,
                       [](char16_t a, Unit b) { return a == static_cast<char16_t>(b); }) &&
            text[at + 1 + length] == static_cast<Unit>(';'))
            return &entity;
    }
    return nullptr;
}

// One pass that replaces each of `entities` where it stands; what a replacement writes is not
// read again in the same pass. The text only shrinks, so it is rewritten in place; answers its
// new size.
std::size_t ReplacePass(char16_t* text, std::size_t size, std::span<const Entity> entities)
{
    const std::u16string_view all(text, size);
    std::size_t read = all.find(u'&');
    if (read == std::u16string_view::npos)
        return size;
    std::size_t write = read;
    while (read < size) {
        const char16_t c = text[read];
        if (c == u'&') {
            if (const Entity* found = EntityAt(all, read, entities)) {
                for (char16_t unit : found->text)
                    text[write++] = unit;
                read += found->name.size() + 2;
                continue;
            }
        }
        text[write++] = c;
        ++read;
    }
    return write;
}

std::size_t DecodeInPlace(char16_t* text, std::size_t size, XmlEntityDecoding decoding)
{
    if (decoding == XmlEntityDecoding::OnePass)
        return ReplacePass(text, size, kEntities);
    for (std::size_t pass = 0; pass < kFivePassEntities; ++pass)
        size = ReplacePass(text, size, std::span<const Entity>(kEntities + pass, 1));
    return size;
}

// An entity's text is written as one or two stores.
static_assert(std::ranges::all_of(kEntities, [](const Entity& e) { return !e.text.empty() && e.text.size() <= 2; }));

// Well-formed UTF-8 converted, with every entity decoded in the same pass when `Decode`, into
// `out` with room for a unit per byte. The entities are ASCII, and an ASCII byte converts to the
// same unit whatever stands beside it, so this is the one pass of decoding over the converted
// text. Never more units are written than bytes read. Answers the units written.
template <bool Decode>
std::size_t Convert(std::string_view raw, char16_t* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const std::size_t n = raw.size();
    char16_t* o = out;
    for (std::size_t i = 0;;) {
        const std::size_t plain = utf8::WidenAscii<Decode ? '&' : 0x80>(p + i, n - i, o);
        i += plain;
        o += plain;
        if (i == n)
            return static_cast<std::size_t>(o - out);
        if (p[i] >= 0x80) {
            i += utf8::PutSequences(p + i, n - i, o);
        } else if constexpr (Decode) {
            if (const Entity* found = EntityAt(raw, i, kEntities)) {
                const std::u16string_view text = found->text;
                o[0] = text[0];
                if (text.size() == 2)
                    o[1] = text[1];
                o += text.size();
                i += found->name.size() + 2;
            } else {
                *o++ = u'&';
                ++i;
            }
        }
    }
}

// Well-formed UTF-8 of no more bytes than a text may hold units, stored converted as Convert
// does; inline, where XmlStoreText takes a call and counts longer texts first.
template <bool Decode>
bool StoreConverted(XmlArena* arena, XmlText& field, std::string_view raw)
{
    XmlText stored;
    char16_t* units = XmlStoreRoom(arena, stored, raw.size());
    if (!units)
        return false;
    const std::size_t size = Convert<Decode>(raw, units);
    arena->GiveBack(units + size, (raw.size() - size) * sizeof(char16_t));
    field = XmlText::Seal(units, size);
    return true;
}

// A text stored as it stands (CDATA sections and comments).
template <class Unit>
bool StoreRaw(XmlArena* arena, XmlText& field, View<Unit> raw)
{
    if constexpr (std::is_same_v<Unit, char>) {
        if (raw.size() <= kXmlMaxTextUnits)
            return StoreConverted<false>(arena, field, raw);
    }
    return XmlStoreText(arena, field, raw);
}

template <class Unit>
bool StoreDecoded(XmlArena* arena, XmlText& field, View<Unit> raw, XmlEntityDecoding decoding)
{
    if constexpr (std::is_same_v<Unit, char>) {
        if (decoding == XmlEntityDecoding::OnePass && raw.size() <= kXmlMaxTextUnits)
            return StoreConverted<true>(arena, field, raw);
    }
    if (raw.find(static_cast<Unit>('&')) == View<Unit>::npos)
        return XmlStoreText(arena, field, raw);
    XmlText stored;
    if (!XmlStoreText(arena, stored, raw))
        return false;
    // Just stored, so still this parse's to rewrite; what the decoding frees goes back.
    auto* units = const_cast<char16_t*>(stored.begin());
    const std::size_t size = DecodeInPlace(units, stored.size(), decoding);
    arena->GiveBack(units + size, (stored.size() - size) * sizeof(char16_t));
    field = XmlText::Seal(units, size);
    return true;
}

// Names are short: compared in place rather than through a call, bytes of UTF-8 four at a
// time (the first and the last four cover a name of up to eight).
template <class Unit>
bool SameName(View<Unit> a, View<Unit> b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    std::size_t k = 0;
    if constexpr (sizeof(Unit) == 1) {
        if (size >= 4) {
            auto four = [](const Unit* at) { return LoadWord<std::uint32_t>(at); };
            if (four(a.data()) != four(b.data()) || four(a.data() + size - 4) != four(b.data() + size - 4))
                return false;
            k = std::min<std::size_t>(4, size - 4);
            if (size <= 8)
                return true;
        }
    }
    for (; k < size; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

// A plain value (see FindValueEnd): its bytes widened to units.
bool StorePlain(XmlArena* arena, XmlText& field, std::string_view raw)
{
    XmlText stored;
    char16_t* units = XmlStoreRoom(arena, stored, raw.size());
    if (!units)
        return false;
    utf8::WidenPlain(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), units);
    field = stored;
    return true;
}

// The element and attribute names of one parse, each stored once: a document repeats a few
// names many times, and records may share a text, which is never written in place. A small
// table of the names seen last, by length and a key of their ends (see Key).
template <class Unit>
class SharedNames {
public:
    // Stores `name` in `field` in the arena, or shares the text of the same name stored there.
    [[gnu::always_inline]] bool Store(XmlArena* arena, XmlText& field, View<Unit> name)
    {
        const std::uint64_t key = Key(name);
        Entry& entry = entries_[Slot(key, name.size())];
        if (entry.arena == arena && entry.key == key && entry.raw.size() == name.size() &&
            (name.size() <= kWholeInKey || SameName(entry.raw, name))) {
            field = entry.text;
            return true;
        }
        return StoreNew(entry, arena, field, name, key);
    }

private:
    struct Entry {
        XmlArena* arena = nullptr;
        std::uint64_t key = 0;
        View<Unit> raw;
        XmlText text;
    };

    [[gnu::noinline]] bool StoreNew(Entry& entry, XmlArena* arena, XmlText& field, View<Unit> name, std::uint64_t key)
    {
        if (!XmlStoreText(arena, field, name))
            return false;
        entry = {arena, key, name, field};
        return true;
    }

    // Names up to this size are wholly in their key, so equal keys of equal sizes are equal
    // names: the first and the last four bytes of UTF-8, or the first, middle and last units.
    static constexpr std::size_t kWholeInKey = sizeof(Unit) == 1 ? 8 : 3;

    static std::uint64_t Key(View<Unit> name)
    {
        const std::size_t size = name.size();
        if (size == 0)
            return 0;
        if constexpr (sizeof(Unit) == 1) {
            if (size >= 4)
                return LoadWord<std::uint32_t>(name.data()) |
                       std::uint64_t{LoadWord<std::uint32_t>(name.data() + size - 4)} << 32;
        }
        auto code = [&](std::size_t at) { return std::uint64_t{static_cast<std::make_unsigned_t<Unit>>(name[at])}; };
        return code(0) | code(size / 2) << 16 | code(size - 1) << 32;
    }

    static std::size_t Slot(std::uint64_t key, std::size_t size)
    {
        return static_cast<std::size_t>(((key + size) * 0x9E3779B97F4A7C15u) >> (64 - kSlotBits));
    }

    static constexpr int kSlotBits = 6;
    std::array<Entry, std::size_t{1} << kSlotBits> entries_{};
};

// The inside of one start tag or processing instruction: the node's name up to the first
// white space, then name="value" pairs. A lossless scan stops at the first part it would drop:
// an attribute that cannot be made, a value with no attribute, an unclosed or unquoted value;
// otherwise such parts are skipped.
template <class Unit>
class MarkupScanner {
public:
    // The node is made in the owner's arena when none is given.
    MarkupScanner(XmlNodeType kind, const XmlNodeRecord* owner, XmlNodeRecord* node, const XmlParseOptions& options,
                  SharedNames<Unit>& names)
        : kind_(kind), owner_(owner), node_(node), options_(options), names_(names), tokenStart_(node ? 0 : kNone)
    {
    }

    // The node (made here when none was given); null with a failure when it cannot be made.
    int Scan(View<Unit> units)
    {
        const bool lossless = options_.lossless;
        for (std::size_t j = 0; j < units.size(); ++j) {
            // Inside a value only its closing quote acts; elsewhere blanks, "=" and quotes.
            j = quote_ ? FindFrom(units, j, quote_) : SkipTo(units, j, kStopInTag | kStopAtQuote);
            if (j == units.size())
                break;
            Unit u = units[j];
            if (IsMarkupSpace(u) && !afterEquals_) {
                if (!node_) {
                    if (!MakeNode(units.substr(0, j)))
                        return kXmlNodeFailure;
                } else if (j > 0 && IsAboveBlank(units[j - 1]) && j - 1 != lastQuoteClose_) {
                    if (!StartAttribute(units.substr(tokenStart_, j - tokenStart_)) && lossless)
                        return kXmlNodeFailure;
                }
                tokenStart_ = j + 1;
            } else if (u == u'=') {
                afterEquals_ = true;
                // A name before the "=" starts a new attribute even when a valueless one is
                // current, so that one keeps no value that is not its own.
                if (node_) {
                    View<Unit> token = units.substr(tokenStart_, j - tokenStart_);
                    if ((!current_ || HasNonBlank(token)) && !StartAttribute(TrimMarkupSpace(token)) && lossless)
                        return kXmlNodeFailure;
                }
                tokenStart_ = j + 1;
            } else if (IsQuote(u)) {
                if (!quote_) {
                    quote_ = u;
                    quoteStart_ = j;
                } else {
                    if (current_) {
                        View<Unit> value = units.substr(quoteStart_ + 1, j - quoteStart_ - 1);
                        if (!StoreDecoded(current_->arena, current_->value, value, options_.entities))
                            return kXmlNodeFailure;
                    } else if (node_ && lossless) {
                        return kXmlNodeFailure;  // a value of no attribute
                    }
                    current_ = nullptr;
                    quote_ = 0;
                    afterEquals_ = false;
                    lastQuoteClose_ = j;
                    tokenStart_ = j + 1;
                }
            }
        }
        if (node_ && lossless && !KeepRest(units.substr(tokenStart_)))
            return kXmlNodeFailure;
        if (!node_ && !MakeNode(units))
            return kXmlNodeFailure;
        return node_ ? kXmlOk : kXmlNodeFailure;
    }

    XmlNodeRecord* Node() const { return node_; }
    // The units the node's name was made of, untrimmed.
    View<Unit> Name() const { return name_; }

private:
    // False only when a node could not be allocated; an element without a name, where names
    // may not be empty, is simply not made yet. A name holds no blank: the first one ends it.
    bool MakeNode(View<Unit> name)
    {
        const bool element = kind_ == XmlNodeType::Element;
        if (element && name.empty() && !options_.emptyElementNames)
            return true;
        name_ = name;
        if (element) {
            XmlText stored;
            if (!names_.Store(owner_->arena, stored, name))
                return false;
            node_ = XmlNewNode(owner_, XmlNodeType::Element);
            if (node_)
                node_->name = stored;
            return node_ != nullptr;
        }
        node_ = XmlNewWithText(owner_, XmlNodeType::ProcessingInstruction, &XmlNodeRecord::name, name);
        return node_ != nullptr;
    }

    bool StartAttribute(View<Unit> name)
    {
        XmlText stored;
        current_ = !name.empty() && names_.Store(node_->arena, stored, name) ? XmlNewAttribute(node_, stored) : nullptr;
        if (!current_)
            return false;
        XmlAppendAttribute(node_, current_);
        return true;
    }

    // What stands after the last white space, "=" or value: a bare name becomes an attribute;
    // an unclosed value, or one without quotes, cannot be kept.
    bool KeepRest(View<Unit> rest)
    {
        if (quote_)
            return false;
        if (!HasNonBlank(rest))
            return true;
        return !afterEquals_ && StartAttribute(TrimMarkupSpace(rest));
    }

    XmlNodeType kind_;
    const XmlNodeRecord* owner_;
    XmlNodeRecord* node_;
    const XmlParseOptions& options_;
    SharedNames<Unit>& names_;
    std::size_t tokenStart_;
    View<Unit> name_;
    XmlAttributeRecord* current_ = nullptr;
    bool afterEquals_ = false;
    Unit quote_ = 0;
    std::size_t quoteStart_ = 0;
    std::size_t lastQuoteClose_ = kNone;
};

// The units of a "<!" declaration that is neither a comment nor a CDATA section end at the
// first ">" outside quotes and brackets; kNone when none closes it.
template <class Unit>
std::size_t DeclarationEnd(View<Unit> text, std::size_t from, bool quotedValues)
{
    Unit quote = 0;
    int depth = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        Unit c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (IsQuote(c) && quotedValues) {
            quote = c;
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            depth -= depth > 0;
        } else if (c == u'>' && depth == 0) {
            return i;
        }
    }
    return kNone;
}

template <class Unit>
class Parser {
public:
    Parser(XmlNodeRecord* receiving, View<Unit> text, const XmlParseOptions& options)
        : text_(text), options_(options), plainTags_(options.lossless && options.quotedValues), arena_(receiving->arena)
    {
        open_.reserve(64);
        open_.push_back({receiving, {}});
    }

    int Run()
    {
        const Unit* t = text_.data();
        const std::size_t n = text_.size();
        std::size_t i = 0;
        while (i < n) {
            i = SkipInert(i);
            if (i >= n)
                break;
            const std::size_t remaining = n - i;
            switch (t[i]) {
            case u'<': {
                int result = OpenMarkup(i);
                if (result != kXmlOk)
                    return result;
                continue;  // OpenMarkup leaves i where the scan goes on
            }
            case u'?':
                if (remaining >= 2 && t[i + 1] == u'>') {
                    if (markupStart_ == kNone || kind_ != XmlNodeType::ProcessingInstruction)
                        return kXmlUnopenedEnd;
                    if (!options_.skipProcessingInstructions && !AddMarkupNode(i))
                        return kXmlNodeFailure;
                    Close(++i);
                }
                break;
            case u'-':
                if (inComment_ && remaining >= 3 && t[i + 1] == u'-' && t[i + 2] == u'>') {
                    if (!AddMarkupNode(i))
                        return kXmlNodeFailure;
                    Close(i += 2);
                }
                break;
            case u']':
                if (inCData_ && remaining >= 3 && t[i + 1] == u']' && t[i + 2] == u'>') {
                    if (!AddMarkupNode(i))
                        return kXmlNodeFailure;
                    Close(i += 2);
                }
                break;
            case u'/':
                if (kind_ == XmlNodeType::Element && remaining >= 2 && t[i + 1] == u'>') {
                    if (!AddMarkupNode(i))
                        return kXmlNodeFailure;
                    Close(++i);
                }
                break;
            case u'>':
                if (kind_ == XmlNodeType::Element) {
                    View<Unit> name;
                    XmlNodeRecord* element = AddMarkupNode(i, &name);
                    if (!element)
                        return kXmlNodeFailure;
                    Close(i);
                    open_.push_back({element, name});
                }
                break;
            }
            ++i;
        }
        return options_.lossless ? Finish() : kXmlOk;
    }

private:
    // `i` itself when the unit there may act; otherwise the next unit that may.
    std::size_t SkipInert(std::size_t i)
    {
        if (markupStart_ == kNone)
            return SkipText(i);
        if (inComment_)
            return SkipToEither(text_, i, kStopInComment, '-', '-');
        if (inCData_)
            return SkipToEither(text_, i, kStopInCData, ']', ']');
        if (!options_.quotedValues)
            return SkipTo(text_, i, kStopInMarkup);
        // A quoted value in a tag or instruction is passed whole; one left open runs to the end.
        for (;;) {
            i = SkipTo(text_, i, kStopInMarkup | kStopAtQuote);
            if (i == text_.size() || !IsQuote(text_[i]))
                return i;
            i = FindFrom(text_, i + 1, text_[i]);
            if (i == text_.size())
                return i;
            ++i;
        }
    }

    // In text: mostly white space between markup right after a close, passed to the next "<" at
    // once; either way the first unit above it tells what the text is, so that it needs no check
    // of its own.
    std::size_t SkipText(std::size_t i)
    {
        if (i == textStart_) {
            // Each "<" resets what was known of the text before it.
            const SixteenSearch blanks = SkipBlanksBySixteen(text_, i);
            if (blanks.found) {
                if (text_[blanks.at] == u'<') {
                    textRun_ = TextRun::Blank;
                    return blanks.at;
                }
                textRun_ = TextRun::NonBlank;
            }
        }
        return SkipToEither(text_, i, kStopInText, '<', '?');
    }

    // The end of a lossless parse: markup still open loses what it holds; text after the last
    // markup becomes a node of the innermost open element.
    int Finish()
    {
        if (markupStart_ != kNone)
            return kXmlUnclosedMarkup;
        View<Unit> rest = text_.substr(textStart_ < text_.size() ? textStart_ : text_.size());
        if (HasNonBlank(rest) && !AddText(rest))
            return kXmlNodeFailure;
        return kXmlOk;
    }

    // A "<" outside quotes, comments and CDATA: text before it, then what kind of markup.
    int OpenMarkup(std::size_t& i)
    {
        const Unit* t = text_.data();
        const std::size_t remaining = text_.size() - i;
        markupStart_ = i;
        const TextRun run = std::exchange(textRun_, TextRun::Unknown);
        if (i > textStart_ && run != TextRun::Blank &&
            (run == TextRun::NonBlank || HasNonBlank(Between(textStart_, i)))) {
            if (!AddText(Between(textStart_, i)))
                return kXmlNodeFailure;
        }
        const Unit next = remaining >= 2 ? t[i + 1] : Unit{};
        if (next == u'/')
            return CloseElement(i);
        if (next == u'?') {
            kind_ = XmlNodeType::ProcessingInstruction;
            markupStart_ = ++i;
        } else if (next != u'!') {
            kind_ = XmlNodeType::Element;
            if (const TagRead read = ReadPlainStartTag(i); read != TagRead::Other)
                return read == TagRead::Made ? kXmlOk : kXmlNodeFailure;
        } else if (StartsWith(text_, i + 1, "!--")) {
            inComment_ = true;
            kind_ = XmlNodeType::Comment;
            markupStart_ = i += 3;
        } else if (StartsWith(text_, i + 1, "![CDATA[")) {
            inCData_ = true;
            kind_ = XmlNodeType::CData;
            markupStart_ = i += 8;
        } else {
            // A document type or other declaration: no node of ours stands for it, so a
            // lossless parse cannot keep it.
            if (options_.lossless)
                return kXmlNodeFailure;
            std::size_t end = DeclarationEnd(text_, i + 2, options_.quotedValues);
            if (end == kNone) {
                markupStart_ = kNone;
                textStart_ = i = text_.size();
                return kXmlOk;
            }
            Close(i = end);
        }
        ++i;
        return kXmlOk;
    }

    enum class TagRead { Made, Failed, Other };

    // A start tag of the plainest form made in one pass: a name, then name="value" pairs each
    // after white space, up to ">" or "/>". The general scan reads such a tag the same way and
    // takes every other form (Other), which may leave a record made here unused.
    TagRead ReadPlainStartTag(std::size_t& i)
    {
        if (!plainTags_)
            return TagRead::Other;
        const Unit* t = text_.data();
        const std::size_t n = text_.size();
        std::size_t j = SkipTo(text_, i + 1, kStopInName);
        if (j == i + 1 || j == n)
            return TagRead::Other;
        const View<Unit> name = Between(i + 1, j);
        XmlText stored;
        if (!names_.Store(arena_, stored, name))
            return TagRead::Failed;
        XmlNodeRecord* node = XmlNewNodeIn(arena_, XmlNodeType::Element);
        if (!node)
            return TagRead::Failed;
        node->name = stored;
        for (;;) {
            if (t[j] == u'>' || (t[j] == u'/' && j + 1 < n && t[j + 1] == u'>'))
                break;
            if (!IsMarkupSpace(t[j]))
                return TagRead::Other;
            while (++j < n && IsMarkupSpace(t[j])) {
            }
            if (j == n)
                return TagRead::Other;
            if (t[j] == u'>' || t[j] == u'/')
                continue;
            const std::size_t equals = SkipTo(text_, j, kStopInName);
            if (equals == j || n - equals < 3 || t[equals] != u'=' || !IsQuote(t[equals + 1]))
                return TagRead::Other;
            bool plain;
            const std::size_t close = FindValueEnd(text_, equals + 2, t[equals + 1], plain);
            if (n - close < 2)
                return TagRead::Other;
            if (!AddPlainAttribute(node, Between(j, equals), Between(equals + 2, close), plain))
                return TagRead::Failed;
            j = close + 1;
        }
        if (!Link(node))
            return TagRead::Failed;
        if (t[j] == u'/') {
            Close(++j);
        } else {
            Close(j);
            open_.push_back({node, name});
        }
        i = j + 1;
        return TagRead::Made;
    }

    bool AddPlainAttribute(XmlNodeRecord* node, View<Unit> name, View<Unit> value, bool plain)
    {
        XmlText stored;
        if (!names_.Store(node->arena, stored, name))
            return false;
        XmlAttributeRecord* attribute = XmlNewAttribute(node, stored);
        if (!attribute)
            return false;
        XmlInsertAttribute(node, attribute, nullptr);  // an element's
        if constexpr (sizeof(Unit) == 1) {
            if (plain)
                return StorePlain(attribute->arena, attribute->value, value);
        }
        return StoreDecoded(attribute->arena, attribute->value, value, options_.entities);
    }

    int CloseElement(std::size_t& i)
    {
        if (open_.size() == 1)
            return kXmlUnopenedEnd;
        const View<Unit> name = open_.back().name;
        const std::size_t remaining = text_.size() - i;
        if (remaining < name.size() + 3 || !SameName(Between(i + 2, i + 2 + name.size()), name))
            return kXmlEndMismatch;
        // As XML has it, white space may stand between the name and the ">".
        std::size_t close = i + 2 + name.size();
        while (close < text_.size() && IsMarkupSpace(text_[close]))
            ++close;
        if (close == text_.size() || text_[close] != u'>')
            return kXmlEndMismatch;
        open_.pop_back();
        i = close;
        Close(i);
        ++i;
        return kXmlOk;
    }

    void Close(std::size_t closeAt)
    {
        textStart_ = closeAt + 1;
        markupStart_ = kNone;
        kind_ = XmlNodeType::Document;  // no markup open
        inComment_ = inCData_ = false;
    }

    // Every node of a parse is made in the tree's arena and keeps nothing.
    bool Link(XmlNodeRecord* node)
    {
        XmlNodeRecord* parent = open_.back().node;
        if (parent->TakesChildren()) {
            XmlInsertChild(parent, node, nullptr);
            return true;
        }
        XmlReleaseNode(node);
        return false;
    }

    bool AddText(View<Unit> units)
    {
        XmlNodeRecord* node = XmlNewNodeIn(arena_, XmlNodeType::Text);
        if (!node)
            return false;
        if (!StoreDecoded(node->arena, node->value, units, options_.entities)) {
            XmlReleaseNode(node);
            return false;
        }
        return Link(node);
    }

    const XmlNodeRecord* Receiving() const { return open_.front().node; }

    // The units from `from` up to `to`, both within the text: no check, unlike substr.
    View<Unit> Between(std::size_t from, std::size_t to) const { return View<Unit>(text_.data() + from, to - from); }

    // The node of the markup that ends before `end`, linked below the innermost open element;
    // `name` gets the units of an element's name.
    XmlNodeRecord* AddMarkupNode(std::size_t end, View<Unit>* name = nullptr)
    {
        View<Unit> units = Between(markupStart_ + 1, end);
        XmlNodeRecord* node = nullptr;
        switch (kind_) {
        case XmlNodeType::CData:
        case XmlNodeType::Comment:
            node = XmlNewNodeIn(arena_, kind_);
            if (node && !StoreRaw(node->arena, node->value, units)) {
                XmlReleaseNode(node);
                return nullptr;
            }
            break;
        default: {
            MarkupScanner<Unit> scanner(kind_, Receiving(), nullptr, options_, names_);
            int result;
            try {
                result = scanner.Scan(units);
            } catch (const std::bad_alloc&) {
                result = kXmlNodeFailure;
            }
            node = scanner.Node();
            if (name)
                *name = scanner.Name();
            if (result != kXmlOk) {
                XmlReleaseNode(node);
                return nullptr;
            }
            break;
        }
        }
        return node && Link(node) ? node : nullptr;
    }

    // An open element with the units its name was read from, which its end tag repeats.
    struct Open {
        XmlNodeRecord* node;
        View<Unit> name;
    };

    View<Unit> text_;
    const XmlParseOptions& options_;
    const bool plainTags_;  // ReadPlainStartTag reads tags the general scan reads the same way
    XmlArena* const arena_;  // the receiving node's, where every record and text of the parse goes
    SharedNames<Unit> names_;
    std::vector<Open> open_;
    std::size_t markupStart_ = kNone;
    XmlNodeType kind_ = XmlNodeType::Document;
    std::size_t textStart_ = 0;
    bool inComment_ = false;
    bool inCData_ = false;
    // What the text since the last close is known to be, up to the "<" at hand.
    enum class TextRun { Unknown, Blank, NonBlank } textRun_ = TextRun::Unknown;
};

template <class Unit>
int Parse(XmlNodeRecord* receiving, View<Unit> text, const XmlParseOptions& options)
{
    if (!receiving)
        return kXmlNoDocument;
    int result;
    try {
        result = Parser<Unit>(receiving, text, options).Run();
    } catch (const std::bad_alloc&) {
        result = kXmlNodeFailure;
    }
    if (result != kXmlOk)
        XmlReleaseChildren(receiving);
    return result;
}

}  // namespace

int XmlParse(XmlNodeRecord* receiving, std::u16string_view text, const XmlParseOptions& options)
{
    return Parse(receiving, text, options);
}

int XmlParseUtf8(XmlNodeRecord* receiving, std::string_view text, const XmlParseOptions& options)
{
    return Parse(receiving, text, options);
}

int XmlParse(XmlNodeRecord* receiving, std::u16string_view text, bool skipProcessingInstructions)
{
    XmlParseOptions options;
    options.skipProcessingInstructions = skipProcessingInstructions;
    return XmlParse(receiving, text, options);
}

int XmlParseAttributes(XmlNodeRecord* node, std::u16string_view text)
{
    if (!node)
        return kXmlNodeFailure;
    try {
        static const XmlParseOptions kModuleRules;
        SharedNames<char16_t> names;
        return MarkupScanner<char16_t>(node->type, node, node, kModuleRules, names).Scan(text);
    } catch (const std::bad_alloc&) {
        return kXmlNodeFailure;
    }
}

void XmlDecodeEntities(std::u16string& text, XmlEntityDecoding decoding)
{
    text.resize(DecodeInPlace(text.data(), text.size(), decoding));
}

bool XmlHasNonBlank(std::u16string_view units)
{
    return HasNonBlank(units);
}
