#include "json/JsonWriter.h"

#include "core/BlockSize.h"
#include "core/UnitWord.h"

#include <array>
#include <cstring>
#include <exception>
#include <vector>

namespace {

using unitword::kEachUnit;
using unitword::ZeroUnits;

constexpr std::u16string_view kCrLf = u"\r\n";

// An escape as it is written, padded to eight units so that it is stored in two words.
struct EscapeText {
    char16_t units[8];
    std::uint8_t length;
};

// The escapes of the units that take one: those below U+0020, the quote, the backslash and, in
// member names, "/".
constexpr auto kEscapes = [] {
    std::array<EscapeText, 0x60> escapes{};
    constexpr char16_t kHex[] = u"0123456789abcdef";
    for (unsigned c = 0; c < 0x20; ++c)
        escapes[c] = {{u'\\', u'u', u'0', u'0', kHex[c >> 4], kHex[c & 0xF]}, 6};
    for (auto [c, letter] : {std::pair{u'"', u'"'}, {u'\\', u'\\'}, {u'/', u'/'}, {u'\b', u'b'}, {u'\t', u't'},
                             {u'\n', u'n'}, {u'\r', u'r'}, {u'\f', u'f'}})
        escapes[c] = {{u'\\', letter}, 2};
    return escapes;
}();

template <JsonEscape kEscape>
bool NeedsEscape(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\' || (kEscape == JsonEscape::Key && c == u'/');
}

// The high bit set in each of four units that takes an escape, exact up to the first.
template <JsonEscape kEscape>
std::uint64_t EscapeUnits(std::uint64_t word)
{
    std::uint64_t stops = ZeroUnits(word & (kEachUnit * 0xFFE0)) | ZeroUnits(word ^ (kEachUnit * u'"')) |
                          ZeroUnits(word ^ (kEachUnit * u'\\'));
    if constexpr (kEscape == JsonEscape::Key)
        stops |= ZeroUnits(word ^ (kEachUnit * u'/'));
    return stops;
}

// The escape of `unit` in two stores of four units.
char16_t* PutEscape(char16_t* at, char16_t unit)
{
    const EscapeText& escape = kEscapes[unit];
    unitword::Store(at, unitword::Load(escape.units));
    unitword::Store(at + 4, unitword::Load(escape.units + 4));
    return at + escape.length;
}

// The room PutEscaped may take for `size` units: six for each, and the eight a store of four
// units or an escape may write past the last.
constexpr std::size_t EscapedRoom(std::size_t size)
{
    return 6 * size + 8;
}

// `size` units escaped at `at`, four a step. A step stores its units before it looks for an
// escape among them: the rest of the text takes at least that room.
template <JsonEscape kEscape>
char16_t* PutEscaped(char16_t* at, const char16_t* units, std::size_t size)
{
    const char16_t* end = units + size;
    while (end - units >= 4) {
        std::uint64_t word = unitword::Load(units);
        unitword::Store(at, word);
        if (std::uint64_t stops = EscapeUnits<kEscape>(word)) {
            std::size_t plain = unitword::FirstFlagged(stops);
            at = PutEscape(at + plain, units[plain]);
            units += plain + 1;
        } else {
            at += 4;
            units += 4;
        }
    }
    for (; units != end; ++units) {
        if (NeedsEscape<kEscape>(*units))
            at = PutEscape(at, *units);
        else
            *at++ = *units;
    }
    return at;
}

char16_t* PutEscaped(char16_t* at, std::u16string_view text, JsonEscape escape)
{
    return escape == JsonEscape::Key ? PutEscaped<JsonEscape::Key>(at, text.data(), text.size())
                                     : PutEscaped<JsonEscape::String>(at, text.data(), text.size());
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

// Any value but a string or a container.
void WriteScalar(const JsonValue* value, JsonTextBuffer& out)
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
    default:
        out.Append(u"null");
        break;
    }
}

struct Frame {
    const JsonValue* container;
    JsonValue* const* children;  // in their order
    std::int32_t count;
    std::int32_t next;  // the index of the next child to write
};

Frame Open(const JsonValue* container)
{
    JsonValue* const* children = nullptr;
    if (container->type == JsonType::Array && container->payload.elements)
        children = container->payload.elements->items;
    else if (container->type == JsonType::Object && container->payload.members)
        children = container->payload.members->order.items;
    return {container, children, JsonChildCount(container), 0};
}

}  // namespace

static_assert(JsonTextBuffer::kLongestText + 1 == kMaxBlockBytes / sizeof(char16_t));

JsonTextBuffer::JsonTextBuffer(JsonHeap* heap, int initialSize) : heap_(heap)
{
    // Counted in 64 bits: 2 + 2 x INT_MAX bytes wrap to 0 at 32.
    std::int64_t units = static_cast<std::int64_t>(initialSize > 0 ? initialSize : 1024) + 1;
    auto bytes = BlockBytes(units, sizeof(char16_t));
    if (!bytes || !heap_->Reserve(*bytes)) {
        Fail();
        return;
    }
    capacity_ = static_cast<std::size_t>(units);
    try {
        bytes_.reserve(*bytes);
    } catch (const std::exception&) {  // bad_alloc
        Fail();
    }
}

JsonTextBuffer::~JsonTextBuffer()
{
    heap_->Unreserve(capacity_ * sizeof(char16_t));
}

void JsonTextBuffer::Fail()
{
    failed_ = true;
    at_ = end_ = run_;
}

bool JsonTextBuffer::Spill()
{
    if (failed_)
        return false;
    const std::size_t count = static_cast<std::size_t>(at_ - run_);
    at_ = run_;
    return Move(run_, count);
}

bool JsonTextBuffer::Move(const char16_t* units, std::size_t count)
{
    const std::size_t length = bytes_.size() / sizeof(char16_t);
    if (length + count >= capacity_ && !Grow(length, count))
        return false;
    auto* first = reinterpret_cast<const std::uint8_t*>(units);
    bytes_.insert(bytes_.end(), first, first + count * sizeof(char16_t));
    return true;
}

bool JsonTextBuffer::Expand(std::size_t count)
{
    const std::size_t length = bytes_.size() / sizeof(char16_t) + static_cast<std::size_t>(at_ - run_);
    return !failed_ && (length + count < capacity_ || Grow(length, count));
}

bool JsonTextBuffer::Grow(std::size_t length, std::size_t count)
{
    // Twice the room, but no more than a text can have. Units held back in the run are not in
    // the room yet, so the text may already be longer than the room it had.
    std::uint64_t needed = static_cast<std::uint64_t>(length) + count + 1;
    std::uint64_t wanted = std::max(2 * static_cast<std::uint64_t>(capacity_) + count, needed);
    if (wanted > kLongestText + 1)
        wanted = kLongestText + 1;
    const std::size_t more = static_cast<std::size_t>(wanted - capacity_) * sizeof(char16_t);
    if (needed > wanted || !heap_->Reserve(more)) {
        Fail();
        return false;
    }
    capacity_ = static_cast<std::size_t>(wanted);
    try {
        bytes_.reserve(capacity_ * sizeof(char16_t));
    } catch (const std::exception&) {  // bad_alloc, or length_error past the largest array
        Fail();
        return false;
    }
    return true;
}

void JsonTextBuffer::AppendLong(const char16_t* units, std::size_t count)
{
    // Whatever the run does not hold goes into the array as it stands.
    if (!Spill())
        return;
    if (count > kRunUnits) {
        Move(units, count);
        return;
    }
    std::memcpy(at_, units, count * sizeof(char16_t));
    at_ += count;
}

void JsonTextBuffer::AppendQuoted(std::u16string_view text, JsonEscape escape)
{
    constexpr std::size_t kLongestInRun = (kRunUnits - 2 - EscapedRoom(0)) / 6;
    if (escape != JsonEscape::None && text.size() <= kLongestInRun) {
        // The common case: the quotes and the escaped text in one step.
        if (!RunRoom(EscapedRoom(text.size()) + 2))
            return;
        char16_t* at = at_;
        *at++ = u'"';
        at = PutEscaped(at, text, escape);
        *at++ = u'"';
        at_ = at;
        return;
    }
    // The array grows for the whole text at once, as it would for the text as it stands.
    Expand(text.size() + 2);
    Append(u'"');
    if (escape == JsonEscape::None)
        Append(text);
    for (std::size_t start = 0; escape != JsonEscape::None && start < text.size(); start += kLongestInRun) {
        std::u16string_view piece = text.substr(start, kLongestInRun);
        if (!RunRoom(EscapedRoom(piece.size())))
            return;
        at_ = PutEscaped(at_, piece, escape);
    }
    Append(u'"');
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
        Fail();
}

std::u16string_view JsonTextBuffer::Text()
{
    if (!Spill())
        return {};
    // The bytes are little-endian units; on every build target that is the memory order.
    return {reinterpret_cast<const char16_t*>(bytes_.data()), bytes_.size() / sizeof(char16_t)};
}

ByteArray JsonTextBuffer::TakeWideBytes()
{
    if (!Spill())
        return {};
    // The room counted for the text holds its NUL.
    bytes_.insert(bytes_.end(), sizeof(char16_t), 0);
    return std::move(bytes_);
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
    const JsonEscape strings = options.escape ? JsonEscape::String : JsonEscape::None;
    const JsonEscape keys = options.escape ? JsonEscape::Key : JsonEscape::None;
    // Containers open around the value being written; their count is the indent depth.
    std::vector<Frame> open;
    auto start = [&](const JsonValue* v) {
        switch (v->type) {
        case JsonType::String:
            out.AppendQuoted(v->String(), strings);
            break;
        case JsonType::Array:
            out.Append(u'[');
            open.push_back(Open(v));
            break;
        case JsonType::Object:
            out.Append(u'{');
            if (options.pretty)
                out.Append(kCrLf);
            open.push_back(Open(v));
            break;
        default:
            WriteScalar(v, out);
            break;
        }
    };
    start(value);
    while (!open.empty() && !out.Failed()) {
        Frame& frame = open.back();
        std::size_t depth = open.size();
        if (frame.container->type == JsonType::Array) {
            if (frame.next < frame.count) {
                if (frame.next > 0)
                    out.Append(u',');
                start(frame.children[frame.next++]);
                continue;
            }
            out.Append(u']');
            open.pop_back();
            continue;
        }
        if (frame.next > 0) {
            if (frame.next < frame.count)
                out.Append(u',');
            if (options.pretty)
                out.Append(kCrLf);
        }
        if (frame.next < frame.count) {
            const JsonValue* member = frame.children[frame.next++];
            if (options.pretty)
                out.Indent(depth);
            out.AppendQuoted(member->Key(), keys);
            out.Append(u':');
            start(member);
            continue;
        }
        if (options.pretty)
            out.Indent(depth - 1);
        out.Append(u'}');
        open.pop_back();
    }
}
