// One message of the browser's protocol: a JSON document of the project's JSON module read and
// written by dotted paths, with UTF-8 texts as the protocol carries them. A parsed message reads
// its texts from its own text, each in one pass when asked for, as standard JSON has them; the
// document holds a text of 4 KB or more as "", so that a page's call of megabytes takes a few
// light passes over its text instead of a parse of all of it into the document and a copy of
// each text out again. Such a message is for reading: ToJson does not write those texts.
#pragma once

#include "json/JsonDocument.h"

#include <cstddef>
#include <cstdint>
#include <map>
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
    // Nothing for text that is not one JSON object. The message keeps the text.
    static std::optional<ProtocolMessage> Parse(std::string utf8);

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
    std::optional<std::string> FindTexts(std::string_view json);
    void Forget(std::string_view path);

    struct Span {
        std::size_t begin;
        std::size_t end;
    };

    JsonDocument document_;
    std::vector<std::pair<std::string, std::string>> written_;
    // Of a parsed message: its text, and where each text value stands in it (quotes included),
    // by path.
    std::string source_;
    std::map<std::string, Span, std::less<>> texts_;
};

// The text as a JSON string in UTF-8, quotes included: one pass, so that a long text costs
// what its conversion does. A lone surrogate is written as its escape, so the page gets the
// text whole.
std::string QuotedText(std::u16string_view text);

}  // namespace rig
