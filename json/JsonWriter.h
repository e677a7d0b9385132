// JSON text from a value: compact, or indented with one TAB per enclosing container and CR LF
// line ends (objects only; arrays stay on one line). Numbers are written from their source text
// unless it holds a character at or below U+0020, or they have none: then from their value.
#pragma once

#include "core/ByteArray.h"
#include "json/JsonValue.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

// How a text between quotes is written. A String escapes the quote, the backslash and the five
// control characters that have a letter escape as two units, and every other unit below U+0020
// as \u00XX; a Key (a member name) also writes "/" as "\/".
enum class JsonEscape { None, String, Key };

struct JsonWriteOptions {
    bool pretty = false;
    bool escape = true;
    int initialSize = 1024;  // units; not positive means 1024
};

// The text of a value, kept as the UTF-16 byte array it becomes, so that a finished text is
// handed over without a copy. Units are written into a short run held in the buffer itself and
// moved into the array a run at a time, so the array is never zero-filled first. The array's
// room counts against the value's heap while the text is written, as if it came from there: a
// heap's maximum bounds a write as it bounds a tree. The text and its NUL take at most a block
// (BlockSize.h); when that room cannot be had, the write has failed and gives nothing, which
// callers tell apart from an empty text.
class JsonTextBuffer {
public:
    // The most units a text can have.
    static constexpr std::size_t kLongestText = 0x3FFFFFFE;

    // Room for `initialSize` units (not positive means 1024) and the NUL to begin with.
    explicit JsonTextBuffer(JsonHeap* heap, int initialSize);
    ~JsonTextBuffer();
    JsonTextBuffer(const JsonTextBuffer&) = delete;
    JsonTextBuffer& operator=(const JsonTextBuffer&) = delete;

    void Append(const char16_t* units, std::size_t count)
    {
        if (count <= static_cast<std::size_t>(end_ - at_)) {
            at_ = std::copy_n(units, count, at_);
        } else {
            AppendLong(units, count);
        }
    }
    void Append(std::u16string_view units) { Append(units.data(), units.size()); }
    void Append(char16_t unit)
    {
        if (at_ != end_ || Spill())
            *at_++ = unit;
    }
    // `text` between quotes, escaped as `escape` says.
    void AppendQuoted(std::u16string_view text, JsonEscape escape);
    // `depth` TABs.
    void Indent(std::size_t depth);
    // Fails the write now when the text will take more than kLongestText units.
    void Expect(std::uint64_t units);

    bool Failed() const { return failed_; }
    // The text written; empty when the write failed.
    std::u16string_view Text();
    // The text with its NUL as UTF-16 bytes, and the buffer left empty; no bytes at all when
    // the write failed.
    ByteArray TakeWideBytes();

private:
    // Units held back before they go into the array.
    static constexpr std::size_t kRunUnits = 4096;

    // The units of the run go into the array, which grows for them; false, and the write
    // failed, when it cannot.
    bool Spill();
    // Room in the run for `units` (at most kRunUnits) units; false when the write failed.
    bool RunRoom(std::size_t units) { return units <= static_cast<std::size_t>(end_ - at_) || Spill(); }
    bool Move(const char16_t* units, std::size_t count);
    // Room in the array for `count` units more than those written and held back; false when
    // the write failed.
    bool Expand(std::size_t count);
    // Grows the array of a text of `length` units for `count` more.
    bool Grow(std::size_t length, std::size_t count);
    void AppendLong(const char16_t* units, std::size_t count);
    void Fail();

    JsonHeap* heap_;
    ByteArray bytes_;
    std::size_t capacity_ = 0;  // units the heap counts for the array, the NUL included
    bool failed_ = false;
    char16_t* at_ = run_;
    char16_t* end_ = run_ + kRunUnits;
    char16_t run_[kRunUnits];
};

// The TABs of the pretty form of `value`: objects are indented by their depth on every line,
// so a deep nest writes far more TABs than it has values.
std::uint64_t JsonIndentUnits(const JsonValue* value);
void JsonWriteValue(const JsonValue* value, JsonTextBuffer& out, const JsonWriteOptions& options);
