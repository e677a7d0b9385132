#include "json/JsonWriter.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

bool NeedsEscape(char16_t c, bool slash)
{
    return c < 0x20 || c == u'"' || c == u'\\' || (slash && c == u'/');
}

void Escape(std::u16string_view text, JsonTextBuffer& out, bool slash)
{
    static const char16_t kHex[] = u"0123456789abcdef";
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (!NeedsEscape(c, slash))
            continue;
        out.Append(text.data() + run, i - run);
        run = i + 1;
        char16_t letter = 0;
        switch (c) {
        case u'"': letter = u'"'; break;
        case u'\\': letter = u'\\'; break;
        case u'/': letter = u'/'; break;
        case u'\b': letter = u'b'; break;
        case u'\t': letter = u't'; break;
        case u'\n': letter = u'n'; break;
        case u'\r': letter = u'r'; break;
        case u'\f': letter = u'f'; break;
        default: break;
        }
        if (letter) {
            const char16_t pair[2] = {u'\\', letter};
            out.Append(pair, 2);
        } else {
            const char16_t code[6] = {u'\\', u'u', u'0', u'0', kHex[c >> 4], kHex[c & 0xF]};
            out.Append(code, 6);
        }
    }
    out.Append(text.data() + run, text.size() - run);
}

// A source text that reads back as the same token. The reader keeps blanks and control
// characters inside a number's token ("1 " from "[1 2]"); written as they are they would not
// read back, so such a number is written from its value.
bool IsTokenText(std::u16string_view text)
{
    for (char16_t c : text)
        if (c <= 0x20)
            return false;
    return !text.empty();
}

void WriteScalar(const JsonValue* value, JsonTextBuffer& out, bool escape)
{
    switch (value->type) {
    case JsonType::Bool:
        out.Append(value->payload.boolean ? std::u16string_view(u"true") : std::u16string_view(u"false"));
        break;
    case JsonType::Number:
    case JsonType::Long: {
        if (IsTokenText(value->Text())) {
            out.Append(value->Text());
        } else {
            char16_t buffer[32];
            out.Append(value->type == JsonType::Number ? JsonNumberText(value->payload.number, buffer)
                                                       : JsonLongText(value->payload.integer, buffer));
        }
        break;
    }
    case JsonType::String:
        out.Append(u'"');
        if (escape)
            JsonEscapeString(value->String(), out);
        else
            out.Append(value->String());
        out.Append(u'"');
        break;
    default:
        out.Append(u"null");
        break;
    }
}

struct Frame {
    const JsonValue* container;
    std::int32_t next;  // the index of the next child to write
};

}  // namespace

JsonTextBuffer::JsonTextBuffer(JsonHeap* heap, int initialSize) : heap_(heap)
{
    std::size_t units = static_cast<std::size_t>(initialSize > 0 ? initialSize : 1024) + 1;
    units_ = static_cast<char16_t*>(heap_->Allocate(units * sizeof(char16_t)));
    if (units_)
        capacity_ = units;
    else
        failed_ = true;
}

JsonTextBuffer::~JsonTextBuffer()
{
    heap_->Free(units_, capacity_ * sizeof(char16_t));
}

bool JsonTextBuffer::Room(std::size_t count)
{
    if (failed_)
        return false;
    if (length_ + count < capacity_)
        return true;
    std::size_t wanted = 2 * capacity_ + count;
    if (wanted > (static_cast<std::size_t>(-1) / 4) / sizeof(char16_t)) {
        failed_ = true;
        return false;
    }
    auto* grown = static_cast<char16_t*>(heap_->Reallocate(units_, capacity_ * sizeof(char16_t), wanted * sizeof(char16_t)));
    if (!grown) {
        failed_ = true;
        return false;
    }
    units_ = grown;
    capacity_ = wanted;
    return true;
}

void JsonTextBuffer::Append(const char16_t* units, std::size_t count)
{
    if (count && Room(count)) {
        std::memcpy(units_ + length_, units, count * sizeof(char16_t));
        length_ += count;
    }
}

void JsonTextBuffer::Append(char16_t unit)
{
    if (Room(1))
        units_[length_++] = unit;
}

void JsonTextBuffer::Repeat(char16_t unit, std::size_t count)
{
    if (count && Room(count)) {
        for (std::size_t i = 0; i < count; ++i)
            units_[length_ + i] = unit;
        length_ += count;
    }
}

void JsonEscapeString(std::u16string_view text, JsonTextBuffer& out)
{
    Escape(text, out, false);
}

void JsonEscapeKey(std::u16string_view key, JsonTextBuffer& out)
{
    Escape(key, out, true);
}

void JsonWriteValue(const JsonValue* value, JsonTextBuffer& out, const JsonWriteOptions& options)
{
    // Containers open around the value being written; their count is the indent depth.
    std::vector<Frame> open;
    auto start = [&](const JsonValue* v) {
        if (v->type == JsonType::Array) {
            out.Append(u'[');
            open.push_back({v, 0});
        } else if (v->type == JsonType::Object) {
            out.Append(u'{');
            if (options.pretty)
                out.Append(kCrLf);
            open.push_back({v, 0});
        } else {
            WriteScalar(v, out, options.escape);
        }
    };
    start(value);
    while (!open.empty() && !out.Failed()) {
        Frame& frame = open.back();
        const JsonValue* container = frame.container;
        std::int32_t count = JsonChildCount(container);
        std::size_t depth = open.size();
        if (container->type == JsonType::Array) {
            if (frame.next < count) {
                if (frame.next > 0)
                    out.Append(u',');
                start(JsonChildAt(container, frame.next++));
                continue;
            }
            out.Append(u']');
            open.pop_back();
            continue;
        }
        if (frame.next > 0) {
            if (frame.next < count)
                out.Append(u',');
            if (options.pretty)
                out.Append(kCrLf);
        }
        if (frame.next < count) {
            const JsonValue* member = JsonChildAt(container, frame.next++);
            if (options.pretty)
                out.Repeat(u'\t', depth);
            out.Append(u'"');
            if (options.escape)
                JsonEscapeKey(member->Key(), out);
            else
                out.Append(member->Key());
            out.Append(u"\":");
            start(member);
            continue;
        }
        if (options.pretty)
            out.Repeat(u'\t', depth - 1);
        out.Append(u'}');
        open.pop_back();
    }
}
