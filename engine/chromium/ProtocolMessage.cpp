#include "engine/chromium/ProtocolMessage.h"

#include "core/TextConvert.h"
#include "core/Utf8.h"

#include <array>
#include <cstdint>

namespace rig {

namespace {

ByteArray Wide(std::string_view utf8)
{
    return WideBytes(codepage::ToUtf16(utf8, codepage::kUtf8));
}

}  // namespace

ProtocolMessage::ProtocolMessage()
{
    document_.Load();
}

std::optional<ProtocolMessage> ProtocolMessage::Parse(std::string_view utf8)
{
    ProtocolMessage message;
    if (!message.document_.LoadW(Wide(utf8)) || message.document_.GetType("") != JsonType::Object)
        return std::nullopt;
    return message;
}

bool ProtocolMessage::Has(std::string_view path) const
{
    return document_.Exists(path);
}

std::string ProtocolMessage::Text(std::string_view path) const
{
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
    document_.SetTextW(Wide(path), Wide(utf8));
    return *this;
}

ProtocolMessage& ProtocolMessage::SetNumber(std::string_view path, double value)
{
    document_.SetNumber(path, value);
    return *this;
}

ProtocolMessage& ProtocolMessage::SetBool(std::string_view path, bool value)
{
    document_.SetBool(path, value);
    return *this;
}

ProtocolMessage& ProtocolMessage::SetObject(std::string_view path)
{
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

bool IsHigh(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLow(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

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
