#include "engine/chromium/ProtocolMessage.h"

#include "core/TextConvert.h"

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

// One unit below U+0800, or a pair; a lone surrogate is escaped.
char* PutUnits(char* at, const char16_t* units, std::size_t& i, std::size_t size)
{
    const char32_t unit = units[i];
    if (unit < 0x800) {
        at[0] = static_cast<char>(0xC0 | unit >> 6);
        at[1] = static_cast<char>(0x80 | (unit & 0x3F));
        return at + 2;
    }
    if (unit < 0xD800 || unit > 0xDFFF) {
        at[0] = static_cast<char>(0xE0 | unit >> 12);
        at[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
        at[2] = static_cast<char>(0x80 | (unit & 0x3F));
        return at + 3;
    }
    const char32_t next = i + 1 < size ? units[i + 1] : 0;
    if (unit > 0xDBFF || next < 0xDC00 || next > 0xDFFF)
        return PutUnitEscape(at, static_cast<char16_t>(unit));
    ++i;
    const char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
    at[0] = static_cast<char>(0xF0 | code >> 18);
    at[1] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
    at[2] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
    at[3] = static_cast<char>(0x80 | (code & 0x3F));
    return at + 4;
}

}  // namespace

std::string QuotedText(std::u16string_view text)
{
    // Six bytes a unit at most: an escape, or three bytes of UTF-8 (a pair takes four for two).
    std::string out(text.size() * 6 + 2, '"');
    char* at = out.data() + 1;
    const char16_t* units = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0x80) {
            at = PutUnits(at, units, i, text.size());
        } else if (unit == u'"' || unit == u'\\') {
            at[0] = '\\';
            at[1] = static_cast<char>(unit);
            at += 2;
        } else if (unit < 0x20) {
            at = PutUnitEscape(at, unit);
        } else {
            *at++ = static_cast<char>(unit);
        }
    }
    *at++ = '"';
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

}  // namespace rig
