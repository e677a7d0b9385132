// Addresses of values below a value: member names joined by ".", "[n]" for an element (or
// the member at that position of an object), "[]" for appending; a backslash before ".", "[",
// "]" or a backslash makes that character part of the name. The empty path is the value itself.
#pragma once

#include "json/JsonValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct JsonPathStep {
    enum Kind : std::int32_t { Key = 1, Index = 2 };
    Kind kind;
    std::u16string_view key;  // a key step's name (views into the path's working copy)
    std::int32_t index;       // an index step's index; -1 for "[]"
    bool fits = true;         // false for an index past 32 bits, which names no element
};

class JsonPath {
public:
    explicit JsonPath(std::u16string_view text);
    JsonPath(const JsonPath&) = delete;
    JsonPath& operator=(const JsonPath&) = delete;

    const std::vector<JsonPathStep>& Steps() const { return steps_; }

private:
    std::u16string work_;  // the path with its escaping backslashes removed
    std::vector<JsonPathStep> steps_;
};

// The read walk: the value the path names, or null when a step finds nothing.
JsonValue* JsonFindPath(JsonValue* value, std::u16string_view path);
// The write walk: creates what is missing and changes the kind of values on the way so that
// the path exists; null when the value is null, memory runs out, an index does not fit 32 bits,
// or an index lies more than kJsonLongestPadding elements past an array's end.
JsonValue* JsonMakePath(JsonValue* value, std::u16string_view path);
