// Handle methods: parsing into a value, copying, typed getters, child lists and clones.
#include "json/JsonDocument.h"
#include "json/JsonNode.h"

#include "core/Exhaustion.h"
#include "json/JsonConvert.h"
#include "json/JsonPath.h"
#include "json/JsonText.h"

#include <cmath>
#include <memory>

namespace {

using View = std::u16string_view;

// The text of a string, or the source text of a number, long or bool (in `buffer` when it is
// made from the value).
View TextOf(const JsonValue* value, char16_t (&buffer)[32])
{
    if (!value)
        return {};
    return value->type == JsonType::String ? value->String() : value->Text(buffer);
}

// Strings and missing values both give the empty text here, so raw text is had only from values
// that are not strings. The string "12" gives nothing, while the number 12 goes on to TextOf.
View RawTextOf(const JsonValue* value, char16_t (&buffer)[32])
{
    return value && value->type != JsonType::String ? TextOf(value, buffer) : View();
}

// Text is not interpreted: the string "true" reads as false, as do null, containers and a missing
// value. NumberOf and LongOf differ in this, since they do parse strings.
bool BoolOf(const JsonValue* value)
{
    if (!value)
        return false;
    switch (value->type) {
    case JsonType::Number:
        // Magnitudes up to 1e-7 count as zero, so 0.00000005 is false and -0.5 is true. A NaN
        // fails the comparison and is false too.
        return std::fabs(value->Number()) > 1e-7;
    case JsonType::Long:
        return value->Integer() != 0;
    case JsonType::Bool:
        return value->payload.boolean != 0;
    default:
        return false;
    }
}

double NumberOf(const JsonValue* value)
{
    if (!value)
        return 0;
    switch (value->type) {
    case JsonType::Number:
        return value->Number();
    case JsonType::Long:
        // A double holds 53 significant bits, so larger integers may round: 9007199254740993
        // becomes 9007199254740992. LongOf returns the same value exactly.
        return static_cast<double>(value->Integer());
    case JsonType::Bool:
        return value->payload.boolean ? 1 : 0;
    case JsonType::String:
        return JsonReadDouble(value->String());
    default:
        return 0;
    }
}

std::int64_t LongOf(const JsonValue* value)
{
    if (!value)
        return 0;
    switch (value->type) {
    case JsonType::Number:
        return JsonDoubleToInt64(value->Number());
    case JsonType::Long:
        return value->Integer();
    case JsonType::Bool:
        return value->payload.boolean ? 1 : 0;
    case JsonType::String:
        return JsonReadInt64(value->String());
    default:
        return 0;
    }
}

std::int32_t IntOf(const JsonValue* value)
{
    // A string goes to the 32-bit reader directly and skips the truncation below. Other types
    // wrap: a Long of 4294967297 gives 1, and 2147483648 gives -2147483648.
    if (value && value->type == JsonType::String)
        return JsonReadInt32(value->String());
    // The low 32 bits of the 64-bit reading.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(LongOf(value))));
}

// The path is made before the text is read, so a failed parse can leave newly created values
// behind. Once parsing has begun, a failure also clears the target, and its former content is
// lost.
bool ParseInto(JsonValue* root, View path, const ByteArray* bytes, View text, int options)
{
    JsonValue* target = JsonMakePath(root, path);
    if (!target)
        return false;
    // The two overloads treat empty input differently. An empty byte array answers NoText and
    // leaves the target as it is; an empty view clears the target and succeeds.
    JsonParseResult result = bytes ? JsonParse(target, *bytes, options) : JsonParse(target, text, options);
    return result == JsonParseResult::Success;
}

bool CopyInto(JsonValue* root, View path, const JsonNode& source)
{
    // The source is copied first: it may lie inside what the walk or the copy frees.
    JsonValue* copy = root && source.GetRoot() ? JsonCloneNode(source.GetRoot(), root->Heap()) : nullptr;
    JsonValue* target = JsonMakePath(root, path);
    if (!target || !copy) {
        // No value of the tree has taken the copy yet, so it must be given back here. The path may
        // already have been created even though the call answers false.
        JsonFreeNode(copy);
        return false;
    }
    // The copy was made on the root's heap, so its content can pass to the target without crossing
    // heaps.
    JsonTakeContent(target, copy);
    return true;
}

// `convert` turns each UTF-16 key into the caller's text form. Go by the returned count: a missing
// path, another type or an object without a member map gives 0 and leaves `keys` as it was, while
// an empty map replaces it with an empty list.
template <class Out, class Convert>
std::int32_t KeysOf(JsonValue* root, View path, std::vector<Out>& keys, Convert convert)
{
    const JsonValue* object = JsonFindPath(root, path);
    if (!object || object->type != JsonType::Object || !object->payload.members)
        return 0;
    const PtrArray& order = object->payload.members->order;
    std::vector<Out> names;
    names.reserve(order.count);
    for (std::int32_t i = 0; i < order.count; ++i)
        names.push_back(convert(order.items[i]->Key()));
    // The names are gathered aside, so an allocation or conversion that throws leaves the caller's
    // list unchanged.
    keys = std::move(names);
    return order.count;
}

// The handles point at the tree's own children, not at copies: a change through one changes this
// tree, and removing a child invalidates its handle.
std::int32_t ChildrenOf(JsonValue* root, View path, std::vector<JsonNode>& children)
{
    const JsonValue* container = JsonFindPath(root, path);
    std::int32_t count = JsonChildCount(container);
    // With no children the caller's list is not emptied, so old handles may remain in it beside
    // the answer 0.
    if (count == 0)
        return 0;
    std::vector<JsonNode> nodes;
    nodes.reserve(count);
    for (std::int32_t i = 0; i < count; ++i)
        nodes.emplace_back(JsonChildAt(container, i));
    children = std::move(nodes);
    return count;
}

}  // namespace

bool JsonNode::ParseAt(std::string_view path, std::string_view text, int options)
{
    // Widening happens inside the guarded call, so running out of memory there also answers false.
    // The widened temporaries last until ParseInto returns, which keeps its views valid.
    return RefuseOnExhaustion([&] { return ParseInto(value_, JsonWiden(path), nullptr, JsonWiden(text), options); },
                              false);
}

bool JsonNode::ParseAtW(const ByteArray& path, const ByteArray& text, int options)
{
    return RefuseOnExhaustion([&] { return ParseInto(value_, WideView(path), &text, {}, options); }, false);
}

// The path applies to this handle only; the source is copied from its own value down. It may
// belong to another document.
bool JsonNode::CopyFrom(std::string_view path, const JsonNode& source)
{
    return CopyInto(value_, JsonWiden(path), source);
}

bool JsonNode::CopyFromW(const ByteArray& path, const JsonNode& source)
{
    return CopyInto(value_, WideView(path), source);
}

std::string JsonNode::GetRawText(std::string_view path) const
{
    // Text made from a number lives in this buffer, so it has to be converted to an owned string
    // before the method returns.
    char16_t buffer[32];
    return JsonNarrow(RawTextOf(JsonFindPath(value_, JsonWiden(path)), buffer));
}

ByteArray JsonNode::GetRawTextW(const ByteArray& path) const
{
    char16_t buffer[32];
    return WideBytes(RawTextOf(JsonFindPath(value_, WideView(path)), buffer));
}

std::string JsonNode::GetText(std::string_view path) const
{
    char16_t buffer[32];
    return JsonNarrow(TextOf(JsonFindPath(value_, JsonWiden(path)), buffer));
}

ByteArray JsonNode::GetTextW(const ByteArray& path) const
{
    char16_t buffer[32];
    return WideBytes(TextOf(JsonFindPath(value_, WideView(path)), buffer));
}

// False can also mean that the path found nothing; Exists tells the two apart. The number getters
// answer 0 in the same way.
bool JsonNode::GetBoolW(const ByteArray& path) const
{
    return BoolOf(JsonFindPath(value_, WideView(path)));
}

bool JsonNode::GetBool(std::string_view path) const
{
    return BoolOf(JsonFindPath(value_, JsonWiden(path)));
}

double JsonNode::GetNumberW(const ByteArray& path) const
{
    return NumberOf(JsonFindPath(value_, WideView(path)));
}

double JsonNode::GetNumber(std::string_view path) const
{
    return NumberOf(JsonFindPath(value_, JsonWiden(path)));
}

std::int64_t JsonNode::GetLongW(const ByteArray& path) const
{
    return LongOf(JsonFindPath(value_, WideView(path)));
}

std::int64_t JsonNode::GetLong(std::string_view path) const
{
    return LongOf(JsonFindPath(value_, JsonWiden(path)));
}

std::int32_t JsonNode::GetIntW(const ByteArray& path) const
{
    return IntOf(JsonFindPath(value_, WideView(path)));
}

std::int32_t JsonNode::GetInt(std::string_view path) const
{
    return IntOf(JsonFindPath(value_, JsonWiden(path)));
}

std::int32_t JsonNode::GetKeysW(const ByteArray& path, std::vector<ByteArray>& keys) const
{
    return KeysOf(value_, WideView(path), keys, [](View key) { return WideBytes(key); });
}

std::int32_t JsonNode::GetKeys(std::string_view path, std::vector<std::string>& keys) const
{
    return KeysOf(value_, JsonWiden(path), keys, [](View key) { return JsonNarrow(key); });
}

std::int32_t JsonNode::GetChildrenW(const ByteArray& path, std::vector<JsonNode>& children) const
{
    return ChildrenOf(value_, WideView(path), children);
}

std::int32_t JsonNode::GetChildren(std::string_view path, std::vector<JsonNode>& children) const
{
    return ChildrenOf(value_, JsonWiden(path), children);
}

JsonDocument JsonNode::CloneAtW(const ByteArray& path) const
{
    const JsonValue* value = JsonFindPath(value_, WideView(path));
    if (!value)
        return JsonDocument();
    // The clone gets its own heap with the same size limit as the source's, so it can outlive the
    // source tree.
    auto heap = std::make_unique<JsonHeap>(value->Heap()->MaximumSize());
    JsonValue* copy = JsonCloneNode(value, heap.get());
    // Returning here destroys the new heap through its unique_ptr.
    if (!copy)
        return JsonDocument();
    // Moving the pointer does not move the heap object, so `copy` stays valid in the document that
    // now owns both.
    return JsonDocument(std::move(heap), copy);
}

JsonDocument JsonNode::CloneAt(std::string_view path) const
{
    // The widened text is kept in a named variable while its bytes are made for the UTF-16 twin,
    // which does the cloning.
    std::u16string wide = JsonWiden(path);
    return CloneAtW(WideBytes(wide));
}
