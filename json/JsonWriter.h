// JSON text from a value: compact, or indented with one TAB per enclosing container and CR LF
// line ends (objects only; arrays stay on one line). Numbers are written from their source text
// unless it holds a character at or below U+0020, or they have none: then from their value.
#pragma once

#include "json/JsonValue.h"

#include <cstddef>
#include <string_view>

struct JsonWriteOptions {
    bool pretty = false;
    bool escape = true;
    int initialSize = 1024;  // units; not positive means 1024
};

// The text of `value` in a buffer of the value's heap, or an empty result when a buffer could not
// be had (the write is then incomplete and gives nothing).
class JsonTextBuffer {
public:
    explicit JsonTextBuffer(JsonHeap* heap, int initialSize);
    ~JsonTextBuffer();
    JsonTextBuffer(const JsonTextBuffer&) = delete;
    JsonTextBuffer& operator=(const JsonTextBuffer&) = delete;

    void Append(const char16_t* units, std::size_t count);
    void Append(std::u16string_view units) { Append(units.data(), units.size()); }
    void Append(char16_t unit);
    void Repeat(char16_t unit, std::size_t count);

    bool Failed() const { return failed_; }
    std::u16string_view Text() const { return {units_, failed_ ? 0 : length_}; }

private:
    bool Room(std::size_t count);

    JsonHeap* heap_;
    char16_t* units_ = nullptr;
    std::size_t capacity_ = 0;  // units, the NUL included
    std::size_t length_ = 0;
    bool failed_ = false;
};

void JsonWriteValue(const JsonValue* value, JsonTextBuffer& out, const JsonWriteOptions& options);
// Writes the string escaped: the quote, the backslash and the five control characters that
// have a letter escape take two units; every other unit below U+0020 is written as \u00XX.
void JsonEscapeString(std::u16string_view text, JsonTextBuffer& out);
// The same for member names, which also write "/" as "\/".
void JsonEscapeKey(std::u16string_view key, JsonTextBuffer& out);
