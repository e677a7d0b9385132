#include "engine/chromium/ProtocolMessage.h"

#include "core/HexDigit.h"
#include "core/TextConvert.h"
#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rig {

namespace {

// A text this long or longer stays out of the document.
constexpr std::size_t kLongText = 4096;

ByteArray Wide(std::string_view utf8)
{
    return WideBytes(codepage::ToUtf16(utf8, codepage::kUtf8));
}

bool IsHigh(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The four hex digits at `at` as a unit; above 0xFFFF when they are not there.
char32_t HexUnit(const char* at, const char* end)
{
    if (end - at < 4)
        return 0x10000;
    char32_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const int value = HexDigitValue(static_cast<unsigned char>(at[i]));
        if (value < 0)
            return 0x10000;
        unit = unit << 4 | static_cast<char32_t>(value);
    }
    return unit;
}

// The character each one-letter escape stands for; 0 for a letter of none.
constexpr auto kEscaped = [] {
    std::array<char, 256> meant {};
    for (const char same : {'"', '\\', '/'})
        meant[static_cast<unsigned char>(same)] = same;
    meant['b'] = '\b';
    meant['f'] = '\f';
    meant['n'] = '\n';
    meant['r'] = '\r';
    meant['t'] = '\t';
    return meant;
}();

// The escape of a unit by its hex digits at `at` (its backslash), and of the low half after a
// high one, written at `put`; where the text goes on.
const char* PutUnitEscape(const char* at, const char* end, char*& put)
{
    char32_t point = HexUnit(at + 2, end);
    if (point > 0xFFFF)
        return end;
    at += 6;
    if (IsHigh(point) && end - at >= 6 && at[0] == '\\' && at[1] == 'u' && IsLow(HexUnit(at + 2, end))) {
        point = 0x10000 + ((point - 0xD800) << 10) + (HexUnit(at + 2, end) - 0xDC00);
        at += 6;
    }
    // A lone half of a pair has no UTF-8 form.
    if (point >= 0xD800 && point <= 0xDFFF)
        point = 0xFFFD;
    put += utf8::PutPoint(point, put);
    return at;
}

// The text of a JSON string (quotes included) in UTF-8, written in place, as no escape is
// shorter than what it stands for.
std::string Unquoted(std::string_view quoted)
{
    std::string out(quoted.size(), '\0');
    char* put = out.data();
    const char* at = quoted.data() + 1;
    // The closing quote lies at `end`, so the byte after any before it can be read.
    const char* const end = quoted.data() + quoted.size() - 1;
    while (at < end) {
        if (*at != '\\') {
            *put++ = *at++;
        } else if (at[1] != 'u') {
            if (const char meant = kEscaped[static_cast<unsigned char>(at[1])])
                *put++ = meant;
            at += 2;
        } else {
            at = PutUnitEscape(at, end, put);
        }
    }
    out.resize(static_cast<std::size_t>(put - out.data()));
    return out;
}

// The high bit set in each byte of the eight that is `byte`, and no other bit.
std::uint64_t BytesOf(std::uint64_t eight, unsigned char byte)
{
    constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t differ = eight ^ 0x0101010101010101u * byte;
    return ~(((differ & lows) + lows) | differ | lows);
}

// Those high bits as eight bits, the first byte's lowest.
std::uint64_t Gathered(std::uint64_t highs)
{
    return (highs >> 7) * 0x0102040810204080u >> 56;
}

// The index just past the closing quote of the JSON string opening at `open`; npos when none
// closes it. Sixty-four bytes a step with no branch on any of them (a long text has an escape
// every few bytes): a quote closes the string unless the run of backslashes before it is of
// odd length. A run that starts at an even bit and ends before an odd one is odd, and so is
// one from an odd bit to an even one; adding a run's first bit to it carries to just past its
// end.
std::size_t StringEnd(std::string_view json, std::size_t open)
{
    constexpr std::uint64_t even = 0x5555555555555555u;
    std::uint64_t escapedFirst = 0;
    for (std::size_t at = open + 1; at < json.size(); at += 64) {
        char last[64] = {};
        const std::size_t size = std::min<std::size_t>(64, json.size() - at);
        if (size < 64)
            std::memcpy(last, json.data() + at, size);
        const char* const block = size < 64 ? last : json.data() + at;
        std::uint64_t quotes = 0, slashes = 0;
        for (int word = 0; word < 8; ++word) {
            std::uint64_t eight;
            std::memcpy(&eight, block + 8 * word, 8);
            quotes |= Gathered(BytesOf(eight, '"')) << 8 * word;
            slashes |= Gathered(BytesOf(eight, '\\')) << 8 * word;
        }
        slashes &= ~escapedFirst;
        const std::uint64_t starts = slashes & ~(slashes << 1);
        const std::uint64_t fromEven = slashes + (starts & even);
        const std::uint64_t fromOdd = slashes + (starts & ~even);
        const std::uint64_t escaped = (fromEven & ~slashes & ~even) | (fromOdd & ~slashes & even) | escapedFirst;
        if (const std::uint64_t closing = quotes & ~escaped)
            return at + static_cast<std::size_t>(std::countr_zero(closing)) + 1;
        // A run from an odd bit through the last one escapes the next block's first byte.
        escapedFirst = fromOdd < slashes ? 1 : 0;
    }
    return std::string_view::npos;
}

struct Container {
    bool object;
    std::string path;
    int index;
};

}  // namespace

// Where each text value of the standard JSON text stands, by its path as the readers name it;
// answers the text for the document, each long text in it written as "" (empty when it is the
// text as it stands), and nothing when the text's containers do not close.
std::optional<std::string> ProtocolMessage::FindTexts(std::string_view json)
{
    std::vector<Container> open;
    std::string key, outline;
    bool wantKey = false;
    std::size_t copied = 0;
    const auto path = [&] {
        if (open.empty())
            return std::string();
        const Container& in = open.back();
        if (!in.object)
            return in.path + '[' + std::to_string(in.index) + ']';
        return in.path.empty() ? key : in.path + '.' + key;
    };
    for (std::size_t at = 0; at < json.size();) {
        const char next = json[at];
        if (next == '{' || next == '[') {
            open.push_back(Container {next == '{', path(), 0});
            wantKey = next == '{';
        } else if (next == '}' || next == ']' || next == ',') {
            if (open.empty())
                return std::nullopt;
            if (next == ',')
                ++open.back().index;
            else
                open.pop_back();
            wantKey = next == ',' && open.back().object;
        } else if (next == '"') {
            const std::size_t end = StringEnd(json, at);
            if (end == std::string_view::npos)
                return std::nullopt;
            if (wantKey) {
                key = Unquoted(json.substr(at, end - at));
                wantKey = false;
            } else {
                texts_.insert_or_assign(path(), Span {at, end});
                if (end - at >= kLongText) {
                    outline.append(json.substr(copied, at - copied)).append("\"\"");
                    copied = end;
                }
            }
            at = end;
            continue;
        }
        ++at;
    }
    if (!open.empty())
        return std::nullopt;
    return copied ? outline.append(json.substr(copied)) : outline;
}

// A text set anew, or a value put where texts were, is the document's.
void ProtocolMessage::Forget(std::string_view path)
{
    for (auto at = texts_.lower_bound(path); at != texts_.end() && at->first.compare(0, path.size(), path) == 0;) {
        const std::string& name = at->first;
        if (path.empty() || name.size() == path.size() || name[path.size()] == '.' || name[path.size()] == '[')
            at = texts_.erase(at);
        else
            ++at;
    }
}

ProtocolMessage::ProtocolMessage()
{
    document_.Load();
}

std::optional<ProtocolMessage> ProtocolMessage::Parse(std::string utf8)
{
    ProtocolMessage message;
    message.source_ = std::move(utf8);
    const std::optional<std::string> outline = message.FindTexts(message.source_);
    if (!outline)
        message.texts_.clear();
    const std::string_view parsed = outline && !outline->empty() ? std::string_view(*outline) : message.source_;
    if (!message.document_.LoadW(Wide(parsed)) || message.document_.GetType("") != JsonType::Object)
        return std::nullopt;
    return message;
}

bool ProtocolMessage::Has(std::string_view path) const
{
    return document_.Exists(path);
}

std::string ProtocolMessage::Text(std::string_view path) const
{
    if (const auto found = texts_.find(path); found != texts_.end())
        return Unquoted(std::string_view(source_).substr(found->second.begin, found->second.end - found->second.begin));
    if (document_.GetType(path) != JsonType::String)
        return {};
    return codepage::FromUtf16(WideView(document_.GetTextW(Wide(path))), codepage::kUtf8);
}

double ProtocolMessage::Number(std::string_view path) const
{
    return document_.GetNumber(path);
}

std::int64_t ProtocolMessage::Integer(std::string_view path) const
{
    return document_.GetLong(path);
}

bool ProtocolMessage::Bool(std::string_view path) const
{
    return document_.GetBool(path);
}

int ProtocolMessage::Count(std::string_view path) const
{
    const JsonType type = document_.GetType(path);
    return type == JsonType::Array || type == JsonType::Object ? document_.GetCount(path) : 0;
}

ProtocolMessage& ProtocolMessage::SetText(std::string_view path, std::string_view utf8)
{
    Forget(path);
    document_.SetTextW(Wide(path), Wide(utf8));
    return *this;
}

ProtocolMessage& ProtocolMessage::SetNumber(std::string_view path, double value)
{
    Forget(path);
    document_.SetNumber(path, value);
    return *this;
}

ProtocolMessage& ProtocolMessage::SetBool(std::string_view path, bool value)
{
    Forget(path);
    document_.SetBool(path, value);
    return *this;
}

ProtocolMessage& ProtocolMessage::SetObject(std::string_view path)
{
    Forget(path);
    document_.MakeObject(path);
    return *this;
}

ProtocolMessage& ProtocolMessage::SetJson(std::string_view name, std::string json)
{
    written_.emplace_back(QuotedText(codepage::ToUtf16(name, codepage::kUtf8)), std::move(json));
    return *this;
}

std::string ProtocolMessage::ToJson() const
{
    std::string text = codepage::FromUtf16(WideView(document_.ToTextW(Wide(""))), codepage::kUtf8);
    if (written_.empty())
        return text;
    std::size_t size = text.size();
    for (const auto& [name, json] : written_)
        size += name.size() + json.size() + 2;
    text.reserve(size);
    text.pop_back();
    for (const auto& [name, json] : written_) {
        if (text.size() > 1)
            text += ',';
        text.append(name).append(1, ':').append(json);
    }
    text += '}';
    return text;
}

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The bytes a unit below U+0080 takes in a JSON string: 1, 2 for a backslash escape of '"' and
// '\\', 6 for the escape of a control.
constexpr auto kAsciiSizes = [] {
    std::array<std::uint8_t, 0x80> sizes {};
    for (int unit = 0; unit < 0x80; ++unit)
        sizes[unit] = unit < 0x20 ? 6 : unit == '"' || unit == '\\' ? 2 : 1;
    return sizes;
}();

// What the unit at `i` takes, and how many units it stands for (two for a pair).
std::size_t QuotedSize(const char16_t* units, std::size_t i, std::size_t size, std::size_t& step)
{
    const char16_t unit = units[i];
    step = 1;
    if (unit < 0x80)
        return kAsciiSizes[unit];
    if (unit < 0x800)
        return 2;
    if (unit < 0xD800 || unit > 0xDFFF)
        return 3;
    if (IsHigh(unit) && i + 1 < size && IsLow(units[i + 1])) {
        step = 2;
        return 4;
    }
    return 6;
}

char* PutUnitEscape(char* at, char16_t unit)
{
    at[0] = '\\';
    at[1] = 'u';
    at[2] = kHex[unit >> 12];
    at[3] = kHex[unit >> 8 & 15];
    at[4] = kHex[unit >> 4 & 15];
    at[5] = kHex[unit & 15];
    return at + 6;
}

// The unit (or pair) at `i`, taking `bytes` as QuotedSize said.
char* PutQuoted(char* at, const char16_t* units, std::size_t i, std::size_t bytes)
{
    const char16_t unit = units[i];
    if (bytes == 6)
        return PutUnitEscape(at, unit);
    if (unit < 0x80 && bytes == 2) {
        at[0] = '\\';
        at[1] = static_cast<char>(unit);
        return at + 2;
    }
    const char32_t point = bytes == 4 ? 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00) : unit;
    return at + utf8::PutPoint(point, at);
}

}  // namespace

// Measured first, so the text is made at its size: one more light pass instead of room for
// six bytes a unit.
std::string QuotedText(std::u16string_view text)
{
    const char16_t* units = text.data();
    std::size_t total = 2;
    for (std::size_t i = 0, step = 1; i < text.size(); i += step)
        total += QuotedSize(units, i, text.size(), step);
    std::string out(total, '"');
    char* at = out.data() + 1;
    for (std::size_t i = 0, step = 1; i < text.size(); i += step) {
        const char16_t unit = units[i];
        if (unit >= 0x20 && unit < 0x80 && unit != u'"' && unit != u'\\') {
            *at++ = static_cast<char>(unit);
            step = 1;
        } else {
            at = PutQuoted(at, units, i, QuotedSize(units, i, text.size(), step));
        }
    }
    return out;
}

}  // namespace rig
