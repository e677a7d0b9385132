/*
 * Turns a path text into a list of key and index steps, then walks a JSON tree along them. Both
 * walks parse the path first and replace the current value with the child each step reaches. The
 * reading walk stops with null at the first step that finds nothing, while the writing walk
 * converts values and adds members or elements as it goes. The steps hold views into the parsed
 * path's own text, so that object must outlive the loop over them.
 */
#include "json/JsonPath.h"

#include "json/JsonConvert.h"

namespace {

bool IsEscapable(char16_t c)
{
    return c == u'.' || c == u'[' || c == u']' || c == u'\\';
}

struct Span {
    std::size_t start;
    std::size_t length;
};

}  // namespace

JsonPath::JsonPath(std::u16string_view text) : work_(text)
{
    // Steps are first collected as spans: removing a backslash moves the text after it.
    struct Pending {
        JsonPathStep::Kind kind;
        Span key;
        std::int32_t index;
        bool fits;
    };
    std::vector<Pending> pending;
    std::size_t n = work_.size();
    std::size_t f = 0;
    std::size_t e = 0;
    bool bracket = false;
    for (std::size_t j = 0; j <= n; ++j) {
        if (j < n && work_[j] == u'\\') {
            // Erasing the backslash puts the escaped character at j, and the loop's increment then
            // passes over it, so it never acts as a separator: `a\.b` becomes the single name
            // "a.b". Before other characters the backslash stays in the name.
            if (j + 1 < n && IsEscapable(work_[j + 1])) {
                work_.erase(j, 1);
                --n;
            }
            continue;
        }
        char16_t c = j < n ? work_[j] : 0;
        if (j == n || c == u'.') {
            // Empty names make no step, so "a..b" gives a and b, and the dot after "]" in "a[0].b"
            // adds nothing.
            if (j > f)
                pending.push_back({JsonPathStep::Key, {f, j - f}, 0, true});
            f = j + 1;
        } else if (c == u'[') {
            e = j + 1;
            if (j > f)
                pending.push_back({JsonPathStep::Key, {f, j - f}, 0, true});
            bracket = true;
            f = j + 1;
        } else if (c == u']') {
            if (bracket) {
                // Empty brackets keep -1, the append mark.
                std::optional<std::int32_t> index = -1;
                if (j > e)
                    index = JsonReadInt32Exact(std::u16string_view(work_).substr(e, j - e));
                pending.push_back({JsonPathStep::Index, {0, 0}, index.value_or(0), index.has_value()});
            }
            f = j + 1;
        }
    }
    steps_.reserve(pending.size());
    // Views are taken only now that no further erase can shift the text.
    std::u16string_view all(work_);
    for (const Pending& p : pending)
        steps_.push_back({p.kind, p.kind == JsonPathStep::Key ? all.substr(p.key.start, p.key.length) : std::u16string_view(),
                          p.index, p.fits});
}

JsonValue* JsonFindPath(JsonValue* value, std::u16string_view path)
{
    if (!value || path.empty())
        return value;
    JsonPath parsed(path);
    for (const JsonPathStep& step : parsed.Steps()) {
        // A name finds nothing in a value that is not an object.
        if (step.kind == JsonPathStep::Key)
            value = value->type == JsonType::Object ? JsonLookupMember(value->payload.members, step.key) : nullptr;
        else
            value = step.fits ? JsonChildAt(value, step.index) : nullptr;
        if (!value)
            return nullptr;
    }
    return value;
}

JsonValue* JsonMakePath(JsonValue* value, std::u16string_view path)
{
    if (!value || path.empty())
        return value;
    JsonPath parsed(path);
    JsonHeap* heap = value->Heap();
    bool first = true;
    const auto& steps = parsed.Steps();
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const JsonPathStep& step = steps[k];
        if (step.kind == JsonPathStep::Key) {
            if (value->type != JsonType::Object)
                JsonMakeObject(value);
            // Must succeed before payload.members is read. A null return here or later leaves the
            // changes of earlier steps in place.
            if (!JsonEnsureContainer(value))
                return nullptr;
            JsonValue* member = JsonLookupMember(value->payload.members, step.key);
            if (!member) {
                // Made an object at once when a name follows, as that step would make it, so
                // that a long path does not look for the heap through every member made.
                bool named = k + 1 < steps.size() && steps[k + 1].kind == JsonPathStep::Key;
                member = JsonNewValue(heap, named ? JsonType::Object : JsonType::Null);
                if (!member || !JsonStoreMember(value, step.key, member))
                    return nullptr;
            }
            value = member;
        } else {
            // "[4294967295]" names no element; read as StrToIntW reads it, it would append.
            if (!step.fits)
                return nullptr;
            if (first && value->type != JsonType::Array)
                JsonMakeArray(value);
            // A negative index means the position after the last child. Past the first step, this
            // count is taken before the value becomes an array.
            std::int32_t position = step.index >= 0 ? step.index : JsonChildCount(value);
            if (value->type != JsonType::Array)
                JsonMakeArray(value);
            // Padding to position + 1 makes items[position] exist: "[2]" needs three elements. The
            // 64-bit sum cannot overflow at the largest index.
            if (!JsonEnsureContainer(value) || !JsonPadArray(value, static_cast<std::int64_t>(position) + 1))
                return nullptr;
            value = value->payload.elements->items[position];
        }
        first = false;
    }
    return value;
}
