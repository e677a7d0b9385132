// Handle methods: sorting member orders and element lists, merging and appending.
#include "json/JsonNode.h"

#include "core/Exhaustion.h"
#include "core/TextCompare.h"
#include "json/JsonPath.h"
#include "json/JsonText.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using View = std::u16string_view;

// Member names order as the system's string comparison orders them (lstrcmpW, lstrcmpiW).
int CompareKeys(View a, View b, bool ignoreCase)
{
    return ignoreCase ? textcompare::CompareIgnoreCase(a, b) : textcompare::Compare(a, b);
}

// Median-of-three quicksort. The ranges wait on an explicit stack in the order a recursion
// would take them (lower side first), so the comparator sees the same calls without the
// recursion's depth.
template <class Compare>
void QuickSort(JsonValue** items, std::int32_t count, Compare cmp)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    ranges.emplace_back(0, count - 1);
    while (!ranges.empty()) {
        auto [lo, hi] = ranges.back();
        ranges.pop_back();
        if (lo >= hi)
            continue;
        std::int32_t mid = lo + (hi - lo) / 2;
        if (cmp(items[lo], items[hi]) > 0)
            std::swap(items[lo], items[hi]);
        if (cmp(items[mid], items[hi]) > 0)
            std::swap(items[mid], items[hi]);
        if (cmp(items[mid], items[lo]) > 0)
            std::swap(items[mid], items[lo]);
        JsonValue* pivot = items[lo];
        std::int32_t i = lo;
        std::int32_t j = hi;
        while (i < j) {
            while (i < j && cmp(items[j], pivot) >= 0)
                --j;
            if (i < j)
                items[i++] = items[j];
            while (i < j && cmp(items[i], pivot) <= 0)
                ++i;
            if (i < j)
                items[j--] = items[i];
        }
        items[i] = pivot;
        ranges.emplace_back(i + 1, hi);
        ranges.emplace_back(lo, i - 1);
    }
}

bool SortKeys(JsonValue* root, View path, bool descending, bool ignoreCase)
{
    JsonValue* object = JsonFindPath(root, path);
    if (!object || object->type != JsonType::Object || !object->payload.members)
        return false;
    JsonMap* map = object->payload.members;
    QuickSort(map->order.items, map->order.count, [&](const JsonValue* a, const JsonValue* b) {
        return descending ? CompareKeys(b->Key(), a->Key(), ignoreCase) : CompareKeys(a->Key(), b->Key(), ignoreCase);
    });
    JsonMapRenumber(map);
    return true;
}

void SortChildren(JsonValue* root, View path, JsonComparator comparator, std::intptr_t user)
{
    JsonValue* container = JsonFindPath(root, path);
    PtrArray* list = nullptr;
    if (container && container->type == JsonType::Object && container->payload.members)
        list = &container->payload.members->order;
    else if (container && container->type == JsonType::Array)
        list = container->payload.elements;
    // Without a comparator every pair compares equal, which leaves the order as it is.
    if (!list || !comparator)
        return;
    QuickSort(list->items, list->count, [&](JsonValue* a, JsonValue* b) { return comparator(a, b, user); });
    if (container->type == JsonType::Object)
        JsonMapRenumber(container->payload.members);
}

enum class Merge { Failed, Nothing, Changed };

// Merges the members of `source` into the object `target`, depth first in member order:
// same-named objects merge member by member, other same-named members are replaced by copies,
// and missing ones are added as copies when `addNew` is set. An empty or wholly skipped nested
// object merges nothing and the merge goes on; a failed copy or store ends it.
Merge MergeObjects(JsonValue* target, const JsonValue* source, bool addNew)
{
    struct Frame {
        JsonValue* target;
        const JsonValue* source;
        std::int32_t next;
    };
    std::vector<Frame> frames{{target, source, 0}};
    // Found once: every frame's target is in the one tree.
    JsonHeap* heap = target->Heap();
    bool changed = false;
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next >= JsonChildCount(frame.source)) {
            frames.pop_back();
            continue;
        }
        const JsonValue* member = JsonChildAt(frame.source, frame.next++);
        JsonValue* into = frame.target;
        JsonValue* existing = into->type == JsonType::Object ? JsonLookupMember(into->payload.members, member->Key())
                                                             : nullptr;
        if (existing && existing->type == JsonType::Object && member->type == JsonType::Object) {
            frames.push_back({existing, member, 0});
            continue;
        }
        if (!existing && !addNew)
            continue;
        JsonValue* copy = JsonCloneNode(member, heap);
        if (!copy || !JsonStoreMember(into, member->Key(), copy))
            return Merge::Failed;
        changed = true;
    }
    return changed ? Merge::Changed : Merge::Nothing;
}

bool MergeParsed(JsonValue* root, View path, const ByteArray* bytes, View text, int options, bool addNew)
{
    JsonValue* target = JsonMakePath(root, path);
    if (!target)
        return false;
    JsonValue* source = JsonNewValue(target->Heap(), JsonType::Object);
    if (!source)
        return false;
    JsonParseResult parsed = bytes ? JsonParse(source, *bytes, options) : JsonParse(source, text, options);
    if (parsed != JsonParseResult::Success) {
        JsonFreeNode(source);
        return false;
    }
    if (target->type == JsonType::Object && source->type == JsonType::Object) {
        Merge merged = MergeObjects(target, source, addNew);
        JsonFreeNode(source);
        return merged == Merge::Changed;
    }
    // Anything else replaces the target, which must be a member to be replaced.
    JsonValue* parent = target->parent;
    if (!target->key || !parent || parent->type != JsonType::Object) {
        JsonFreeNode(source);
        return false;
    }
    return JsonStoreMember(parent, target->Key(), source);
}

// Copies of the source's members (or elements), made before the walk may free the source.
struct Copies {
    std::vector<std::pair<std::u16string, JsonValue*>> items;
    bool failed = false;

    ~Copies()
    {
        for (auto& item : items)
            JsonFreeNode(item.second);
    }
    void Take(const JsonValue* container, JsonHeap* heap)
    {
        std::int32_t count = JsonChildCount(container);
        items.reserve(count);
        for (std::int32_t i = 0; i < count && !failed; ++i) {
            const JsonValue* child = JsonChildAt(container, i);
            JsonValue* copy = JsonCloneNode(child, heap);
            if (copy)
                items.emplace_back(std::u16string(child->Key()), copy);
            else
                failed = true;
        }
    }
};

bool MergeInto(JsonValue* root, View path, const JsonNode& other, JsonType kind)
{
    const JsonValue* source = other.GetRoot();
    bool usable = source && source->type == kind;
    bool listed = usable && (kind == JsonType::Object ? source->payload.members != nullptr : source->payload.elements != nullptr);
    Copies copies;
    if (root && listed)
        copies.Take(source, root->Heap());
    JsonValue* target = JsonMakePath(root, path);
    if (!target || !usable)
        return false;
    if (target->type != kind) {
        if (kind == JsonType::Object)
            JsonMakeObject(target);
        else
            JsonMakeArray(target);
    }
    if (!listed || copies.failed)
        return false;
    for (auto& [key, copy] : copies.items) {
        JsonValue* value = std::exchange(copy, nullptr);
        bool stored = kind == JsonType::Object ? JsonStoreMember(target, key, value) : JsonAppendElement(target, value);
        if (!stored)
            return false;
    }
    return true;
}

}  // namespace

bool JsonNode::SortByKeyW(const ByteArray& path, bool descending, bool ignoreCase)
{
    return SortKeys(value_, WideView(path), descending, ignoreCase);
}

bool JsonNode::SortByKey(std::string_view path, bool descending, bool ignoreCase)
{
    return SortKeys(value_, JsonWiden(path), descending, ignoreCase);
}

void JsonNode::SortWithW(const ByteArray& path, JsonComparator comparator, std::intptr_t user)
{
    SortChildren(value_, WideView(path), comparator, user);
}

void JsonNode::SortWith(std::string_view path, JsonComparator comparator, std::intptr_t user)
{
    SortChildren(value_, JsonWiden(path), comparator, user);
}

bool JsonNode::MergeTextW(const ByteArray& path, const ByteArray& text, int options, bool addNew)
{
    return RefuseOnExhaustion([&] { return MergeParsed(value_, WideView(path), &text, {}, options, addNew); }, false);
}

bool JsonNode::MergeText(std::string_view path, std::string_view text, int options, bool addNew)
{
    return RefuseOnExhaustion(
        [&] { return MergeParsed(value_, JsonWiden(path), nullptr, JsonWiden(text), options, addNew); }, false);
}

bool JsonNode::MergeMembers(std::string_view path, const JsonNode& source)
{
    return MergeInto(value_, JsonWiden(path), source, JsonType::Object);
}

bool JsonNode::AppendElements(std::string_view path, const JsonNode& source)
{
    return MergeInto(value_, JsonWiden(path), source, JsonType::Array);
}
