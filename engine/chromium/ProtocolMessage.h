// One message of the browser's protocol: a JSON document of the project's JSON module read and
// written by dotted paths, with UTF-8 texts as the protocol carries them.
#pragma once

#include "json/JsonDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // A member of the top-level object given as JSON text, written as it stands after the
    // document's own members: for a long text already in its JSON form, which the document would
    // copy and convert twice more. The readers above do not see it.
    ProtocolMessage& SetJson(std::string_view name, std::string json);

    std::string ToJson() const;

private:
    JsonDocument document_;
    std::vector<std::pair<std::string, std::string>> written_;
};

// The text as a JSON string in UTF-8, quotes included: one pass, so that a long text costs
// what its conversion does. A lone surrogate is written as its escape, so the page gets the
// text whole.
std::string QuotedText(std::u16string_view text);

}  // namespace rig
