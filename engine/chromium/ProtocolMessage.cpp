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

std::string ProtocolMessage::ToJson() const
{
    return codepage::FromUtf16(WideView(document_.ToTextW(Wide(""))), codepage::kUtf8);
}

}  // namespace rig
