// One message of the browser's protocol: a JSON document of the project's JSON module read and
// written by dotted paths, with UTF-8 texts as the protocol carries them.
#pragma once

#include "json/JsonDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rig {

class ProtocolMessage {
public:
    // An empty object.
    ProtocolMessage();
    // Nothing for text that is not one JSON object.
    static std::optional<ProtocolMessage> Parse(std::string_view utf8);

    bool Has(std::string_view path) const;
    // "" when the path names no text.
    std::string Text(std::string_view path) const;
    double Number(std::string_view path) const;
    std::int64_t Integer(std::string_view path) const;
    bool Bool(std::string_view path) const;
    // Elements of an array or members of an object; 0 for anything else.
    int Count(std::string_view path) const;

    ProtocolMessage& SetText(std::string_view path, std::string_view utf8);
    ProtocolMessage& SetNumber(std::string_view path, double value);
    ProtocolMessage& SetBool(std::string_view path, bool value);
    // An empty object or array at the path, for members the protocol wants even when empty.
    ProtocolMessage& SetObject(std::string_view path);

    std::string ToJson() const;

private:
    JsonDocument document_;
};

}  // namespace rig
