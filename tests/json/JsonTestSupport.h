// Helpers of the JSON tests: UTF-16 byte arrays from literals, and a typed dump of a tree
// (L for longs and D for numbers, each with its source text; strings and keys quoted, with
// control and non-ASCII units shown as escapes).
#pragma once

#include "core/TextConvert.h"
#include "json/JsonDocument.h"
#include "json/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

inline ByteArray W(std::u16string_view text)
{
    return WideBytes(text);
}

inline std::u16string U(const ByteArray& bytes)
{
    return std::u16string(WideView(bytes));
}

inline std::string Show(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        if (c == u'\\') {
            out += "\\\\";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\n') {
            out += "\\n";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c < 0x20 || c >= 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

inline std::string Dump(const JsonValue* value)
{
    if (!value)
        return "<none>";
    switch (value->type) {
    case JsonType::Null:
        return "null";
    case JsonType::Bool:
        return value->payload.boolean ? "true" : "false";
    case JsonType::Long:
    case JsonType::Number: {
        char16_t buffer[32];
        return (value->type == JsonType::Long ? "L" : "D") + Show(value->Text(buffer));
    }
    case JsonType::String:
        return "\"" + Show(value->String()) + "\"";
    case JsonType::Array: {
        std::string out = "[";
        for (std::int32_t i = 0; i < JsonChildCount(value); ++i)
            out += (i ? "," : "") + Dump(JsonChildAt(value, i));
        return out + "]";
    }
    case JsonType::Object: {
        std::string out = "{";
        for (std::int32_t i = 0; i < JsonChildCount(value); ++i) {
            const JsonValue* member = JsonChildAt(value, i);
            out += (i ? "," : "") + Show(member->Key()) + ":" + Dump(member);
        }
        return out + "}";
    }
    default:
        return "<bad type>";
    }
}

inline std::string Dump(const JsonNode& node)
{
    return Dump(node.GetRoot());
}

// A document loaded from 8-bit text; fails the test when the text does not parse.
inline JsonDocument Doc(std::string_view text)
{
    JsonDocument doc;
    JsonParseResult result = JsonParseResult::Success;
    std::int32_t stop = 0;
    if (!doc.Load(text, kJsonDefaultParseOptions, &result, &stop))
        ADD_FAILURE() << "does not parse: " << text << " (" << static_cast<int>(result) << " at " << stop << ")";
    return doc;
}
