#include "json/JsonWriter.h"

#include "core/BlockSize.h"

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
        // A text that is not kept is the one the value makes.
        if (IsTokenText(value->KeptText())) {
            out.Append(value->KeptText());
        } else {
            char16_t buffer[32];
            out.Append(value->type == JsonType::Number ? JsonNumberText(value->Number(), buffer)
                                                       : JsonLongText(value->Integer(), buffer));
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

static_assert(JsonTextBuffer::kLongestText + 1 == kMaxBlockBytes / sizeof(char16_t));

JsonTextBuffer::JsonTextBuffer(JsonHeap* heap, int initialSize) : heap_(heap)
{
    // Counted in 64 bits: 2 + 2 x INT_MAX bytes wrap to 0 at 32.
    std::int64_t units = static_cast<std::int64_t>(initialSize > 0 ? initialSize : 1024) + 1;
    auto bytes = BlockBytes(units, sizeof(char16_t));
    units_ = bytes ? static_cast<char16_t*>(heap_->Allocate(*bytes)) : nullptr;
    if (units_)
        capacity_ = static_cast<std::size_t>(units);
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
    return length_ + count < capacity_ || Grow(count);
}

bool JsonTextBuffer::Grow(std::size_t count)
{
    // Twice the room, but no more than a text can have.
    std::uint64_t needed = static_cast<std::uint64_t>(length_) + count + 1;
    std::uint64_t wanted = 2 * static_cast<std::uint64_t>(capacity_) + count;
    if (wanted > kLongestText + 1)
        wanted = kLongestText + 1;
    if (needed > wanted) {
        failed_ = true;
        return false;
    }
    auto* grown = static_cast<char16_t*>(
        heap_->Reallocate(units_, capacity_ * sizeof(char16_t), static_cast<std::size_t>(wanted) * sizeof(char16_t)));
    if (!grown) {
        failed_ = true;
        return false;
    }
    units_ = grown;
    capacity_ = static_cast<std::size_t>(wanted);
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

void JsonTextBuffer::Indent(std::size_t depth)
{
    static constexpr std::u16string_view kTabs = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    for (; depth > kTabs.size(); depth -= kTabs.size())
        Append(kTabs);
    Append(kTabs.substr(0, depth));
}

void JsonTextBuffer::Expect(std::uint64_t units)
{
    if (units > kLongestText)
        failed_ = true;
}

void JsonEscapeString(std::u16string_view text, JsonTextBuffer& out)
{
    Escape(text, out, false);
}

void JsonEscapeKey(std::u16string_view key, JsonTextBuffer& out)
{
    Escape(key, out, true);
}

std::uint64_t JsonIndentUnits(const JsonValue* value)
{
    std::uint64_t units = 0;
    // Containers still to count, each with the number of containers around it.
    std::vector<std::pair<const JsonValue*, std::uint64_t>> pending{{value, 0}};
    while (!pending.empty()) {
        auto [container, depth] = pending.back();
        pending.pop_back();
        std::int32_t count = JsonChildCount(container);
        // An object's members take depth + 1 TABs each, its closing brace depth.
        if (container->type == JsonType::Object)
            units += static_cast<std::uint64_t>(count) * (depth + 1) + depth;
        for (std::int32_t i = 0; i < count; ++i) {
            const JsonValue* child = JsonChildAt(container, i);
            if (child->IsContainer())
                pending.emplace_back(child, depth + 1);
        }
    }
    return units;
}

void JsonWriteValue(const JsonValue* value, JsonTextBuffer& out, const JsonWriteOptions& options)
{
    // A deep nest can ask for more TABs than any text holds: that write fails before it starts.
    if (options.pretty)
        out.Expect(JsonIndentUnits(value));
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
                out.Indent(depth);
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
            out.Indent(depth - 1);
        out.Append(u'}');
        open.pop_back();
    }
}
