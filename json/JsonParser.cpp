#include "json/JsonParser.h"

#include "json/JsonConvert.h"
#include "core/BlockSize.h"
#include "core/Exhaustion.h"
#include "core/HexDigit.h"
#include "core/TextConvert.h"
#include "core/UnitWord.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Container states on the parse stack.
constexpr int kExpectName = 1;
constexpr int kExpectValue = 2;  // arrays always; objects after the colon
constexpr int kNestedClosed = 3;

constexpr std::size_t kFirstStackEntries = 64;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsQuote(char16_t c)
{
    return c == u'\'' || c == u'"';
}

// The ASCII units that end a run of ordinary token characters: blanks, quotes, the backslash and
// the delimiters of members (the colon and the closing brace) or of elements (the bracket).
constexpr std::uint8_t kEndsAnyRun = 1;
constexpr std::uint8_t kEndsMemberRun = 2;
constexpr std::uint8_t kEndsElementRun = 4;

struct RunEnds {
    std::uint8_t flags[128] = {};
    constexpr RunEnds()
    {
        for (char c : {' ', '\t', '\r', '\n', '\'', '"', '\\', '{', '[', ','})
            flags[static_cast<unsigned char>(c)] = kEndsAnyRun | kEndsMemberRun | kEndsElementRun;
        flags[u':'] = kEndsMemberRun;
        flags[u'}'] = kEndsMemberRun;
        flags[u']'] = kEndsElementRun;
    }
};
constexpr RunEnds kRunEnds;

using unitword::ZeroUnits;
constexpr std::uint64_t kUnitBackslashes = unitword::kEachUnit * u'\\';

// The units before the first NUL unit of `units` units, eight units at a time.
std::size_t UnitsBeforeNul(const std::uint8_t* data, std::size_t units)
{
    std::size_t i = 0;
    for (; i + 8 <= units; i += 8)
        if (ZeroUnits(unitword::Load(data + 2 * i)) | ZeroUnits(unitword::Load(data + 2 * i + 8)))
            break;
    for (; i < units; ++i)
        if (data[2 * i] == 0 && data[2 * i + 1] == 0)
            break;
    return i;
}

// Copies the units before the first backslash of the `count` units at `from` to `to` (which
// has room for `count` units), four a step where they fit; answers how many, also added to `o`.
std::size_t CopyToBackslash(const char16_t* from, std::size_t count, char16_t* to, std::size_t& o)
{
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const std::uint64_t word = unitword::Load(from + i);
        unitword::Store(to + i, word);
        if (std::uint64_t hit = ZeroUnits(word ^ kUnitBackslashes)) {
            i += unitword::FirstFlagged(hit);
            o += i;
            return i;
        }
    }
    for (; i < count && from[i] != u'\\'; ++i)
        to[i] = from[i];
    o += i;
    return i;
}

// Room for `units` units in `buffer`, which only grows, so that it is not filled every time.
char16_t* Room(std::u16string& buffer, std::size_t units)
{
    if (buffer.size() < units)
        buffer.resize(units);
    return buffer.data();
}

// What one token reads as.
struct Scalar {
    JsonType type = JsonType::Null;
    double number = 0;
    std::int64_t integer = 0;
    bool truth = false;
    std::u16string_view token;
    bool escaped = false;  // the token holds a backslash
};

class Parser {
public:
    Parser(JsonValue* target, std::u16string_view text, int options)
        : target_(target), heap_(target->Heap()), s_(text.data()), n_(text.size()), options_(options)
    {
    }
    ~Parser() { heap_->Free(stack_, capacity_ * sizeof(Entry)); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    JsonParseResult Run(std::int32_t* stopPosition);

private:
    struct Entry {
        JsonValue* container;
        int state;
        std::size_t first;  // where the container's children start in `children_`
    };

    // The stack grows here only, so its block and its capacity always go together.
    bool Reserve(std::size_t entries);
    bool Push(JsonValue* container, int state);
    // Closes the top container: its children move into it, in a block of just their number
    // when it had none.
    bool Pop();
    bool FillArray(JsonValue* array, std::size_t first);
    bool FillObject(JsonValue* object, std::size_t first);
    // Keeps `value` (with its member name, in an object) for the open container until it
    // closes; frees it and answers false when memory runs out.
    bool Keep(JsonValue* container, JsonValue* value, std::u16string_view name);
    // The children of a failed parse that no container took.
    void FreeChildren();

    // The main loop over the text.
    JsonParseResult ReadAll();
    JsonParseResult Open(JsonType kind);
    JsonParseResult ReadTopLevel();
    JsonParseResult ReadElement(std::size_t entry);
    JsonParseResult ReadMember(std::size_t entry);
    // What one member scan read: the value token, and whether a "}" ended it.
    struct MemberScan {
        std::size_t valueStart = 0;
        std::size_t valueLength = 0;
        bool valueEscaped = false;
        bool closedByBrace = false;
        bool quoted = false;  // the value is one quoted section, so a string
    };
    enum class CommonScan { Other, Value, Opens };
    // The common member: a quoted name without escapes, a colon right after it, and a value
    // that a comma or "}" ends at once (or a container that opens there). Reads it as the general
    // scan would, or answers Other having changed nothing.
    CommonScan ScanCommonMember(std::size_t entry, MemberScan& scan);
    // The general scan of one member; `store` tells that it read one to store.
    JsonParseResult ScanAnyMember(std::size_t entry, MemberScan& scan, bool& store);
    JsonParseResult StoreMember(std::size_t entry, const MemberScan& scan);
    JsonParseResult Classify(std::size_t start, std::size_t length, bool escaped, Scalar& out);
    JsonValue* MakeValue(const Scalar& scalar);
    bool StoreInto(JsonValue* value, const Scalar& scalar);
    std::u16string_view StringContent(const Scalar& scalar)
    {
        const std::u16string_view token = scalar.token;
        return scalar.escaped ? DecodedString(token) : std::u16string_view(token.data() + 1, token.size() - 2);
    }
    // The decoding paths stay out of line, so that the common cases above inline.
    [[gnu::noinline]] std::u16string_view DecodedString(std::u16string_view token);
    std::u16string_view PendingName()
    {
        return nameEscaped_ ? DecodedName() : std::u16string_view(s_ + nameStart_, nameLength_);
    }
    [[gnu::noinline]] std::u16string_view DecodedName()
    {
        char16_t* out = Room(nameScratch_, nameLength_);
        return {out, JsonDecodeEscapes({s_ + nameStart_, nameLength_}, out, options_)};
    }
    std::size_t EscapeLength(std::size_t j) const
    {
        std::size_t k = j + 1 < n_ && s_[j + 1] == u'u' ? 6 : 2;
        return k < n_ - j ? k : n_ - j;
    }
    // The end of the run of ordinary characters from `j` on, for a reader whose delimiters are
    // `ends` (kEndsMemberRun or kEndsElementRun).
    std::size_t PlainRunEnd(std::size_t j, std::uint8_t ends) const
    {
        while (j < n_ && (s_[j] >= 0x80 || !(kRunEnds.flags[s_[j]] & ends)))
            ++j;
        return j;
    }
    // Inside quotes every unit up to the closing quote or the next backslash only counts.
    std::size_t QuotedRunEnd(std::size_t j, char16_t quote) const
    {
        while (j < n_ && s_[j] != quote && s_[j] != u'\\')
            ++j;
        return j;
    }
    // From the opening quote at `j`, passes the quoted section: its units up to the closing
    // quote count into `counted` (a backslash with the units it escapes, setting `escaped`).
    // Answers the closing quote's position, or n_ when the text ends first.
    std::size_t PassQuoted(std::size_t j, std::size_t& counted, bool& escaped) const
    {
        const char16_t quote = s_[j];
        for (std::size_t k = j + 1;;) {
            std::size_t end = QuotedRunEnd(k, quote);
            counted += end - k;
            if (end >= n_ || s_[end] == quote)
                return end;
            std::size_t escape = EscapeLength(end);
            counted += escape;
            escaped = true;
            k = end + escape;
        }
    }
    JsonParseResult Fail(JsonParseResult result, std::size_t stop)
    {
        stop_ = static_cast<std::int64_t>(stop);
        return result;
    }

    JsonValue* target_;
    JsonHeap* heap_;
    const char16_t* s_;
    std::size_t n_;
    int options_;

    Entry* stack_ = nullptr;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;

    std::size_t i_ = 0;
    std::int64_t stop_ = -1;

    // The member name the current object member scan has read.
    std::size_t nameStart_ = 0;
    std::size_t nameLength_ = 0;
    bool nameEscaped_ = false;

    // A text that is one bare scalar is read once; it is stored when parsing ends, since a
    // later top-level container would replace it and a later scalar character re-store it.
    bool topRead_ = false;
    JsonParseResult topResult_ = JsonParseResult::Success;
    Scalar top_;
    bool topPending_ = false;

    // Decoded escapes of a string value and of a member name, which are needed at once.
    std::u16string scratch_;
    std::u16string nameScratch_;

    // The children read so far of every open container, the innermost last; null where a
    // container took one already.
    std::vector<JsonValue*> children_;
};

bool Parser::Reserve(std::size_t entries)
{
    auto* grown = static_cast<Entry*>(heap_->Reallocate(stack_, capacity_ * sizeof(Entry), entries * sizeof(Entry)));
    if (!grown)
        return false;
    stack_ = grown;
    capacity_ = entries;
    return true;
}

bool Parser::Push(JsonValue* container, int state)
{
    if (count_ == capacity_ && !Reserve(capacity_ * 2))
        return false;
    stack_[count_++] = {container, state, children_.size()};
    return true;
}

bool Parser::Pop()
{
    const Entry& top = stack_[count_ - 1];
    bool filled = top.container->type == JsonType::Array ? FillArray(top.container, top.first)
                                                        : FillObject(top.container, top.first);
    if (!filled)
        return false;
    children_.resize(top.first);
    --count_;
    if (count_ > 0)
        stack_[count_ - 1].state = kNestedClosed;
    return true;
}

bool Parser::FillArray(JsonValue* array, std::size_t first)
{
    if (!FitsBlock(static_cast<std::int64_t>(children_.size() - first), sizeof(JsonValue*)))
        return false;
    auto n = static_cast<std::int32_t>(children_.size() - first);
    if (!array->payload.elements)
        array->payload.elements = JsonNewPtrArray(heap_, n);
    PtrArray* elements = array->payload.elements;
    if (!elements || !PtrArrayReserve(elements, static_cast<std::int64_t>(elements->count) + n))
        return false;
    for (std::size_t k = first; k < children_.size(); ++k) {
        elements->items[elements->count++] = children_[k];
        children_[k] = nullptr;
    }
    return true;
}

bool Parser::FillObject(JsonValue* object, std::size_t first)
{
    if (!FitsBlock(static_cast<std::int64_t>(children_.size() - first), sizeof(JsonValue*)))
        return false;
    auto n = static_cast<std::int32_t>(children_.size() - first);
    if (!object->payload.members)
        object->payload.members = JsonNewMap(heap_, kJsonDefaultBuckets, 0.75f, n);
    // Members are put in the order they were read: a repeated name keeps its first place and
    // takes the last value.
    std::size_t stored = 0;
    bool filled = object->payload.members && JsonStoreMembers(object, children_.data() + first, n, &stored);
    std::fill_n(children_.begin() + static_cast<std::ptrdiff_t>(first), stored, nullptr);
    return filled;
}

bool Parser::Keep(JsonValue* container, JsonValue* value, std::u16string_view name)
{
    if (container->type == JsonType::Object) {
        value->key = JsonShareKey(heap_, name, JsonKeyHash(name));
        if (!value->key) {
            JsonFreeNode(value);
            return false;
        }
    }
    value->parent = container;
    children_.back() = value;
    return true;
}

void Parser::FreeChildren()
{
    // The innermost first, so that every child still finds its heap through its container.
    for (std::size_t k = children_.size(); k-- > 0;) {
        if (JsonValue* child = children_[k]) {
            JsonReleaseKey(heap_, child->key);
            child->key = nullptr;
            // Detached first, so that it does not look for its heap through every container.
            child->parent = JsonOwner(heap_);
            JsonFreeNode(child);
        }
    }
    children_.clear();
}

JsonParseResult Parser::Run(std::int32_t* stopPosition)
{
    if (stopPosition)
        *stopPosition = 0;
    // The stack is had before the target is touched, so a failure here leaves it as it was.
    // A text whose name buffer (two bytes a unit and four more) would not fit a block is refused.
    if (!FitsBlock(static_cast<std::int64_t>(n_), sizeof(char16_t), 4) || !Reserve(kFirstStackEntries))
        return JsonParseResult::NoMemory;
    JsonNodeClear(target_);
    // Memory that runs out in a decoded string or name fails the parse as a record that
    // cannot be had does.
    JsonParseResult result = RefuseOnExhaustion([this] { return ReadAll(); }, JsonParseResult::NoMemory);
    if (result != JsonParseResult::Success) {
        FreeChildren();
        JsonNodeClear(target_);
        if (stopPosition)
            *stopPosition = static_cast<std::int32_t>(stop_ >= 0 ? stop_ : static_cast<std::int64_t>(i_));
    }
    return result;
}

JsonParseResult Parser::ReadAll()
{
    JsonParseResult result = JsonParseResult::Success;
    for (i_ = 0; i_ <= n_; ++i_) {
        char16_t c = i_ < n_ ? s_[i_] : 0;
        if (c == 0 || IsBlank(c))
            continue;
        if (c == u'{')
            result = Open(JsonType::Object);
        else if (c == u'[')
            result = Open(JsonType::Array);
        else if (count_ == 0)
            result = ReadTopLevel();
        else if (stack_[count_ - 1].container->type == JsonType::Array)
            result = ReadElement(count_ - 1);
        else
            result = ReadMember(count_ - 1);
        if (result != JsonParseResult::Success)
            break;
    }
    if (result == JsonParseResult::Success && count_ > 0)
        result = Fail(JsonParseResult::OpenContainers, n_ + 1);
    if (result == JsonParseResult::Success && topPending_ && !StoreInto(target_, top_))
        result = Fail(JsonParseResult::NoMemory, 0);
    return result;
}

JsonParseResult Parser::Open(JsonType kind)
{
    int state = kind == JsonType::Object ? kExpectName : kExpectValue;
    if (count_ == 0) {
        if (topPending_ || target_->type != kind) {
            topPending_ = false;
            if (kind == JsonType::Object)
                JsonMakeObject(target_);
            else
                JsonMakeArray(target_);
        }
        // The target's content was freed when parsing began: an opened container is a real one.
        if (!JsonEnsureContainer(target_) || !Push(target_, state))
            return JsonParseResult::NoMemory;
        return JsonParseResult::Success;
    }
    Entry top = stack_[count_ - 1];
    if (top.state != kExpectValue)
        return JsonParseResult::BadName;
    bool member = top.container->type == JsonType::Object;
    if (member && nameLength_ == 0)
        return JsonParseResult::BadName;
    // The name and the room for the child first: a container made before them would be lost.
    std::u16string_view name = member ? PendingName() : std::u16string_view();
    children_.push_back(nullptr);
    // Its container comes when it closes, at the size of its children.
    JsonValue* child = JsonNewValue(heap_, JsonType::Null);
    if (!child) {
        children_.pop_back();
        return JsonParseResult::NoMemory;
    }
    child->type = kind;
    if (!Keep(top.container, child, name)) {
        children_.pop_back();
        return JsonParseResult::NoMemory;
    }
    return Push(child, state) ? JsonParseResult::Success : JsonParseResult::NoMemory;
}

JsonParseResult Parser::ReadTopLevel()
{
    if (options_ & kJsonSkipOutside)
        return JsonParseResult::Success;
    if (!topRead_) {
        topRead_ = true;
        topResult_ = Classify(0, n_, std::u16string_view(s_, n_).find(u'\\') != std::u16string_view::npos, top_);
    }
    if (topResult_ != JsonParseResult::Success)
        return Fail(topResult_, 0);
    topPending_ = true;
    return JsonParseResult::Success;
}

JsonParseResult Parser::ReadElement(std::size_t entry)
{
    JsonValue* array = stack_[entry].container;
    if (stack_[entry].state == kNestedClosed) {
        stack_[entry].state = kExpectValue;
        if (s_[i_] == u',')
            return JsonParseResult::Success;
    }
    if (stack_[entry].state != kExpectValue)
        return JsonParseResult::Unexpected;
    std::size_t start = i_;
    std::size_t counted = 0;
    char16_t quote = 0;
    bool escaped = false;
    bool closed = false;
    std::size_t j = i_;
    for (; j < n_; ++j) {
        char16_t c = s_[j];
        if (IsBlank(c)) {
            if (counted == 0)
                start = j + 1;
            continue;
        }
        if (IsQuote(c)) {
            // The quotes count with what they hold.
            std::size_t close = PassQuoted(j, ++counted, escaped);
            if (close >= n_) {
                quote = c;
                j = n_ - 1;
                continue;
            }
            ++counted;
            j = close;
            continue;
        }
        if (c == u'\\') {
            std::size_t k = EscapeLength(j);
            counted += k;
            j += k - 1;
            escaped = true;
            continue;
        }
        if (c == u'{' || c == u'[') {
            if (counted > 0)
                return Fail(JsonParseResult::Unexpected, start);
            i_ = j;
            return Open(c == u'{' ? JsonType::Object : JsonType::Array);
        }
        if (c == u']') {
            closed = true;
            break;
        }
        if (c == u',')
            break;
        std::size_t end = PlainRunEnd(j + 1, kEndsElementRun);
        counted += end - j;
        j = end - 1;
    }
    i_ = j;
    if (quote)
        return Fail(JsonParseResult::OpenQuote, start);
    if (counted > 0) {
        Scalar scalar;
        JsonParseResult classified = Classify(start, counted, escaped, scalar);
        if (classified != JsonParseResult::Success)
            return classified;
        children_.push_back(nullptr);
        JsonValue* value = MakeValue(scalar);
        if (!value || !Keep(array, value, {})) {
            children_.pop_back();
            return Fail(JsonParseResult::NoMemory, start);
        }
    }
    return !closed || Pop() ? JsonParseResult::Success : JsonParseResult::NoMemory;
}

JsonParseResult Parser::ReadMember(std::size_t entry)
{
    if (stack_[entry].state == kNestedClosed) {
        stack_[entry].state = kExpectName;
        if (s_[i_] == u',')
            return JsonParseResult::Success;
    }
    // Members that follow one another (a comma, then the quote of the next name, also after a
    // nested object closed) are read here as the main loop would hand them over.
    for (;;) {
        if (stack_[entry].state != kExpectName)
            return JsonParseResult::BadName;
        MemberScan scan;
        CommonScan common = ScanCommonMember(entry, scan);
        if (common == CommonScan::Opens)
            return Open(s_[i_] == u'{' ? JsonType::Object : JsonType::Array);
        if (common == CommonScan::Other) {
            bool store = false;
            JsonParseResult result = ScanAnyMember(entry, scan, store);
            if (!store)
                return result;
        }
        JsonParseResult result = StoreMember(entry, scan);
        if (result != JsonParseResult::Success || i_ + 2 >= n_)
            return result;
        if (!scan.closedByBrace && IsQuote(s_[i_ + 1])) {
            ++i_;
            continue;
        }
        if (scan.closedByBrace && count_ > 0 && stack_[count_ - 1].container->type == JsonType::Object &&
            s_[i_ + 1] == u',' && IsQuote(s_[i_ + 2])) {
            entry = count_ - 1;
            stack_[entry].state = kExpectName;
            i_ += 2;
            continue;
        }
        return result;
    }
}

Parser::CommonScan Parser::ScanCommonMember(std::size_t entry, MemberScan& scan)
{
    const std::size_t j = i_;
    const char16_t quote = s_[j];
    if (!IsQuote(quote))
        return CommonScan::Other;
    const std::size_t close = QuotedRunEnd(j + 1, quote);
    if (close == j + 1 || close + 2 >= n_ || s_[close] != quote || s_[close + 1] != u':')
        return CommonScan::Other;
    const std::size_t v = close + 2;
    const char16_t c = s_[v];
    std::size_t end;
    if (IsQuote(c)) {
        std::size_t counted = 0;
        end = PassQuoted(v, counted, scan.valueEscaped) + 1;
        scan.quoted = true;
    } else if (c == u'{' || c == u'[') {
        end = v;
    } else if (c < 0x80 && (kRunEnds.flags[c] & kEndsMemberRun)) {
        return CommonScan::Other;
    } else {
        end = PlainRunEnd(v + 1, kEndsMemberRun);
    }
    if (end >= n_ || (end > v && s_[end] != u',' && s_[end] != u'}'))
        return CommonScan::Other;
    nameStart_ = j + 1;
    nameLength_ = close - j - 1;
    nameEscaped_ = false;
    stack_[entry].state = kExpectValue;
    i_ = end;
    if (end == v)
        return CommonScan::Opens;
    scan.valueStart = v;
    scan.valueLength = end - v;
    scan.closedByBrace = s_[end] == u'}';
    return CommonScan::Value;
}

JsonParseResult Parser::ScanAnyMember(std::size_t entry, MemberScan& scan, bool& store)
{
    scan = MemberScan();
    nameStart_ = i_;
    nameLength_ = 0;
    nameEscaped_ = false;
    bool colon = false;
    bool nameClosed = false;
    char16_t quote = 0;
    std::size_t j = i_;
    for (; j < n_; ++j) {
        char16_t c = s_[j];
        std::size_t& counted = colon ? scan.valueLength : nameLength_;
        if (IsBlank(c)) {
            if (counted == 0)
                (colon ? scan.valueStart : nameStart_) = j + 1;
            continue;
        }
        if (IsQuote(c)) {
            // A quoted name counts without its quotes, a quoted value with them.
            if (!colon) {
                if (nameLength_ > 0) {
                    i_ = j;
                    return JsonParseResult::BadName;
                }
                nameStart_ = j + 1;
            } else {
                ++scan.valueLength;
            }
            std::size_t close = PassQuoted(j, counted, colon ? scan.valueEscaped : nameEscaped_);
            if (close >= n_) {
                quote = c;
                j = n_ - 1;
                continue;
            }
            if (!colon)
                nameClosed = true;
            else
                ++scan.valueLength;
            j = close;
            continue;
        }
        if (c == u'\\') {
            std::size_t k = EscapeLength(j);
            counted += k;
            j += k - 1;
            (colon ? scan.valueEscaped : nameEscaped_) = true;
            continue;
        }
        if (c == u':' && !colon) {
            if (nameLength_ == 0) {
                i_ = j;
                return JsonParseResult::BadName;
            }
            colon = true;
            scan.valueStart = j + 1;
            stack_[entry].state = kExpectValue;
            continue;
        }
        if (c == u'{' || c == u'[') {
            if (scan.valueLength > 0)
                return Fail(JsonParseResult::Unexpected, scan.valueStart);
            i_ = j;
            return Open(c == u'{' ? JsonType::Object : JsonType::Array);
        }
        if (c == u'}') {
            if (nameLength_ == 0) {
                i_ = j;
                return Pop() ? JsonParseResult::Success : JsonParseResult::NoMemory;
            }
            scan.closedByBrace = true;
            break;
        }
        if (c == u',')
            break;
        if (!colon && nameClosed) {
            i_ = j;
            return JsonParseResult::BadName;
        }
        // The characters up to the next one of meaning count alike.
        std::size_t end = PlainRunEnd(j + 1, kEndsMemberRun);
        counted += end - j;
        j = end - 1;
    }
    i_ = j;
    if (scan.valueLength > 0 && nameLength_ == 0)
        return Fail(JsonParseResult::BadName, nameStart_);
    if (nameLength_ > 0 && scan.valueLength == 0)
        return Fail(JsonParseResult::Unexpected, colon ? scan.valueStart : 0);
    if (quote)
        return Fail(JsonParseResult::OpenQuote, nameLength_ > 0 ? nameStart_ : scan.valueStart);
    store = true;
    return JsonParseResult::Success;
}

JsonParseResult Parser::StoreMember(std::size_t entry, const MemberScan& scan)
{
    if (!scan.closedByBrace)
        stack_[entry].state = kExpectName;
    Scalar scalar;
    if (scan.quoted) {
        scalar.type = JsonType::String;
        scalar.token = {s_ + scan.valueStart, scan.valueLength};
        scalar.escaped = scan.valueEscaped;
    } else if (JsonParseResult classified = Classify(scan.valueStart, scan.valueLength, scan.valueEscaped, scalar);
               classified != JsonParseResult::Success) {
        return classified;
    }
    // The name and the room first: a value made before them would be lost.
    std::u16string_view name = PendingName();
    children_.push_back(nullptr);
    JsonValue* value = MakeValue(scalar);
    if (!value || !Keep(stack_[entry].container, value, name)) {
        children_.pop_back();
        return Fail(JsonParseResult::NoMemory, scan.valueStart);
    }
    nameLength_ = 0;
    return !scan.closedByBrace || Pop() ? JsonParseResult::Success : JsonParseResult::NoMemory;
}

JsonParseResult Parser::Classify(std::size_t start, std::size_t length, bool escaped, Scalar& out)
{
    std::u16string_view token(s_ + start, length);
    out.token = token;
    out.escaped = escaped;
    if (length > 0 && IsQuote(token[0])) {
        if (length < 2 || token[length - 1] != token[0])
            return Fail(JsonParseResult::Unexpected, start);
        out.type = JsonType::String;
        return JsonParseResult::Success;
    }
    // The words begin with letters no number has.
    bool word = length > 0 && (token[0] == u'n' || token[0] == u't' || token[0] == u'f');
    if (word && token == u"null") {
        out.type = JsonType::Null;
        return JsonParseResult::Success;
    }
    if (word && (token == u"true" || token == u"false")) {
        out.type = JsonType::Bool;
        out.truth = token[0] == u't';
        return JsonParseResult::Success;
    }
    // The common long, digits after a sign at most: up to 18 digits cannot overflow.
    const std::size_t first = length > 0 && (token[0] == u'+' || token[0] == u'-') ? 1 : 0;
    std::uint64_t digits = 0;
    std::size_t k = first;
    for (; k < length && token[k] >= u'0' && token[k] <= u'9'; ++k)
        digits = digits * 10 + (token[k] - u'0');
    if (k == length && k > first && k - first <= 18) {
        out.type = JsonType::Long;
        out.integer = token[0] == u'-' ? -static_cast<std::int64_t>(digits) : static_cast<std::int64_t>(digits);
        return JsonParseResult::Success;
    }
    bool any = false;
    int dots = 0;
    int exponents = 0;
    int signs = 0;
    for (k = 0; k < length; ++k) {
        char16_t c = token[k];
        if (c <= 0x20)
            continue;
        any = true;
        if (c >= u'0' && c <= u'9')
            continue;
        if (c == u'.') {
            if (++dots > 1)
                return Fail(JsonParseResult::Unexpected, start);
        } else if (k == 0 && (c == u'+' || c == u'-')) {
            continue;
        } else if (k > 0 && (c == u'e' || c == u'E')) {
            if (++exponents > 1)
                return Fail(JsonParseResult::Unexpected, start);
        } else if (k > 0 && (c == u'+' || c == u'-')) {
            if (++signs > 1)
                return Fail(JsonParseResult::Unexpected, start);
        } else {
            return Fail(JsonParseResult::Unexpected, start);
        }
    }
    if (!any)
        return Fail(JsonParseResult::Unexpected, start);
    if (dots || exponents || signs) {
        out.type = JsonType::Number;
        out.number = JsonReadDouble(token);
    } else {
        out.type = JsonType::Long;
        out.integer = JsonReadInt64(token);
    }
    return JsonParseResult::Success;
}

std::u16string_view Parser::DecodedString(std::u16string_view token)
{
    // Escapes are decoded over the whole token, quotes included, then the quotes are dropped.
    char16_t* out = Room(scratch_, token.size());
    std::size_t n = JsonDecodeEscapes(token, out, options_);
    return n >= 2 ? std::u16string_view(out + 1, n - 2) : std::u16string_view();
}

JsonValue* Parser::MakeValue(const Scalar& scalar)
{
    switch (scalar.type) {
    case JsonType::Bool:
        return JsonNewBool(heap_, scalar.truth);
    case JsonType::Number:
        return JsonNewNumber(heap_, scalar.number, scalar.token);
    case JsonType::Long:
        return JsonNewLong(heap_, scalar.integer, scalar.token);
    case JsonType::String:
        return JsonNewString(heap_, StringContent(scalar));
    default:
        return JsonNewValue(heap_, JsonType::Null);
    }
}

bool Parser::StoreInto(JsonValue* value, const Scalar& scalar)
{
    switch (scalar.type) {
    case JsonType::Bool:
        return JsonSetBool(value, scalar.truth);
    case JsonType::Number:
        return JsonSetNumber(value, scalar.number, scalar.token);
    case JsonType::Long:
        return JsonSetLong(value, scalar.integer, scalar.token);
    case JsonType::String:
        return JsonSetString(value, StringContent(scalar));
    default:
        return JsonSetNull(value);
    }
}

}  // namespace

std::size_t JsonDecodeEscapes(std::u16string_view source, char16_t* out, int options)
{
    std::size_t o = 0;
    std::size_t k = 0;
    const std::size_t n = source.size();
    for (;;) {
        k += CopyToBackslash(source.data() + k, n - k, out + o, o);
        if (k >= n)
            break;
        const char16_t c = source[k];
        if (k + 1 == n) {
            out[o++] = c;
            break;
        }
        char16_t next = source[k + 1];
        char16_t single = 0;
        switch (next) {
        case u'\\': case u'/': case u'"': single = next; break;
        case u'b': single = u'\b'; break;
        case u't': single = u'\t'; break;
        case u'r': single = u'\r'; break;
        case u'f': single = u'\f'; break;
        case u'n':
            if (o == 0 || out[o - 1] == u'\r') {
                out[o++] = u'\n';
            } else {
                out[o++] = u'\r';
                out[o++] = u'\n';
            }
            k += 2;
            continue;
        case u'u':
            if ((options & kJsonDecodeUnicode) && k + 6 <= n) {
                int d[4];
                bool hex = true;
                for (int m = 0; m < 4; ++m)
                    hex = hex && (d[m] = HexDigitValue(source[k + 2 + m])) >= 0;
                if (hex) {
                    auto unit = static_cast<char16_t>((d[0] << 12) | (d[1] << 8) | (d[2] << 4) | d[3]);
                    if (unit)
                        out[o++] = unit;
                    k += 6;
                    continue;
                }
            }
            break;
        default:
            break;
        }
        if (single) {
            out[o++] = single;
            k += 2;
        } else {
            // Kept as it is: the backslash stays and the next character is read as ordinary.
            out[o++] = c;
            ++k;
        }
    }
    return o;
}

JsonParseResult JsonParse(JsonValue* target, std::u16string_view text, int options, std::int32_t* stopPosition)
{
    if (stopPosition)
        *stopPosition = 0;
    if (!target)
        return JsonParseResult::NoText;
    text = text.substr(0, UnitsBeforeNul(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return Parser(target, text, options).Run(stopPosition);
}

JsonParseResult JsonParse(JsonValue* target, const ByteArray& text, int options, std::int32_t* stopPosition)
{
    if (stopPosition)
        *stopPosition = 0;
    if (!target || text.empty())
        return JsonParseResult::NoText;
    return Parser(target, {reinterpret_cast<const char16_t*>(text.data()), UnitsBeforeNul(text.data(), text.size() / 2)},
                  options)
        .Run(stopPosition);
}
