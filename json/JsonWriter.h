// JSON text from a value: compact, or indented with one TAB per enclosing container and CR LF
// line ends (objects only; arrays stay on one line). Numbers are written from their source text
// unless it holds a character at or below U+0020, or they have none: then from their value.
#pragma once

#include "json/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

struct JsonWriteOptions {
    bool pretty = false;
    bool escape = true;
    int initialSize = 1024;  // units; not positive means 1024
};

// The text of `value` in a buffer of the value's heap. The buffer and its NUL take at most a
// block (BlockSize.h); when it cannot be had or cannot grow, the write has failed and gives
// nothing, which callers tell apart from an empty text.
class JsonTextBuffer {
public:
    // The most units a text can have.
    static constexpr std::size_t kLongestText = 0x3FFFFFFE;

    explicit JsonTextBuffer(JsonHeap* heap, int initialSize);
    ~JsonTextBuffer();
    JsonTextBuffer(const JsonTextBuffer&) = delete;
    JsonTextBuffer& operator=(const JsonTextBuffer&) = delete;

    void Append(const char16_t* units, std::size_t count);
    void Append(std::u16string_view units) { Append(units.data(), units.size()); }
    void Append(char16_t unit);
    // `depth` TABs.
    void Indent(std::size_t depth);
    // Fails the write now when the text will take more than kLongestText units.
    void Expect(std::uint64_t units);

    bool Failed() const { return failed_; }
    std::u16string_view Text() const { return {units_, failed_ ? 0 : length_}; }

private:
    bool Room(std::size_t count);
    bool Grow(std::size_t count);

    JsonHeap* heap_;
    char16_t* units_ = nullptr;
    std::size_t capacity_ = 0;  // units, the NUL included
    std::size_t length_ = 0;
    bool failed_ = false;
};

// The TABs of the pretty form of `value`: objects are indented by their depth on every line,
// so a deep nest writes far more TABs than it has values.
std::uint64_t JsonIndentUnits(const JsonValue* value);
void JsonWriteValue(const JsonValue* value, JsonTextBuffer& out, const JsonWriteOptions& options);
// Writes the string escaped: the quote, the backslash and the five control characters that
// have a letter escape take two units; every other unit below U+0020 is written as \u00XX.
void JsonEscapeString(std::u16string_view text, JsonTextBuffer& out);
// The same for member names, which also write "/" as "\/".
void JsonEscapeKey(std::u16string_view key, JsonTextBuffer& out);
