// Handle methods: writing, queries, removal, creation and setters.
#include "json/JsonNode.h"

#include "json/JsonPath.h"
#include "json/JsonText.h"
#include "json/JsonWriter.h"

namespace {

using View = std::u16string_view;

// What `take` makes of the text of the value at the path, written into a buffer, or of null
// when the path finds nothing; `failed` tells a failed write from a text.
template <class Take>
auto WriteText(JsonValue* root, View path, bool pretty, bool escape, int initialSize, bool* failed, Take take)
{
    // Cleared first, so a path that finds nothing counts as no failure, although it too yields an
    // empty text.
    if (failed)
        *failed = false;
    const JsonValue* value = JsonFindPath(root, path);
    if (!value)
        return take(nullptr);
    JsonTextBuffer buffer(value->Heap(), initialSize);
    JsonWriteValue(value, buffer, JsonWriteOptions{pretty, escape, initialSize});
    // Read before take runs, as take may move the text out of the buffer.
    if (failed)
        *failed = buffer.Failed();
    // The buffer dies on return, so take must give back something that does not point into it.
    return take(&buffer);
}

// Looks the object up without making anything on the way; false when the path leads to no object
// or the object has no such key. A handle on the removed member must not be used afterwards.
bool RemoveKeyAt(JsonValue* root, View path, View key)
{
    JsonValue* object = JsonFindPath(root, path);
    if (!object || object->type != JsonType::Object)
        return false;
    JsonValue* member = JsonLookupMember(object->payload.members, key);
    if (!member)
        return false;
    // The member leaves the map before it is freed, so the map at no time leads to freed memory.
    JsonMapRemove(object->payload.members, key);
    JsonFreeNode(member);
    return true;
}

bool RemoveElementAt(JsonValue* root, View path, std::int32_t index)
{
    JsonValue* array = JsonFindPath(root, path);
    if (!array || array->type != JsonType::Array)
        return false;
    JsonValue* element = PtrArrayAt(array->payload.elements, index);
    if (!element)
        return false;
    // The slot goes first and the element after it, as in RemoveKeyAt. The element had to be
    // fetched beforehand, since the array no longer leads to it.
    PtrArrayRemoveAt(array->payload.elements, index);
    JsonFreeNode(element);
    return true;
}

// Makes the path, then a value of the given type on the target's heap, and stores it under the
// key. An empty handle is the answer to every failure, and what JsonMakePath did to the tree is
// not undone then.
JsonNode AddMember(JsonValue* root, View path, View key, JsonType type)
{
    JsonValue* target = JsonMakePath(root, path);
    JsonValue* value = target ? JsonNewValue(target->Heap(), type) : nullptr;
    // The value is handed over here: this function does not touch it again when JsonStoreMember
    // refuses.
    if (!value || !JsonStoreMember(target, key, value))
        return JsonNode();
    return JsonNode(value);
}

// Like AddMember, but with a place in the member order. It works on the map directly, so it has to
// turn the target into an object, ensure the container and set the parent itself.
JsonNode InsertMember(JsonValue* root, View path, std::int32_t position, View key, JsonType type)
{
    JsonValue* target = JsonMakePath(root, path);
    JsonValue* value = target ? JsonNewValue(target->Heap(), type) : nullptr;
    if (!value)
        return JsonNode();
    if (target->type != JsonType::Object)
        JsonMakeObject(target);
    // The members are read below, so the container has to exist first. The value hangs on nothing
    // yet and is freed by hand.
    if (!JsonEnsureContainer(target)) {
        JsonFreeNode(value);
        return JsonNode();
    }
    // Looked up before the insert, because after a successful one the key leads to the new value.
    JsonValue* old = JsonLookupMember(target->payload.members, key);
    value->parent = target;
    int stored = JsonMapInsertAt(target->payload.members, position, key, value);
    if (old)
        JsonFreeNode(old);
    if (stored < 0) {
        JsonFreeNode(value);
        return JsonNode();
    }
    return JsonNode(value);
}

JsonNode AppendValue(JsonValue* root, View path, JsonType type)
{
    JsonValue* target = JsonMakePath(root, path);
    JsonValue* value = target ? JsonNewValue(target->Heap(), type) : nullptr;
    if (!value || !JsonAppendElement(target, value))
        return JsonNode();
    return JsonNode(value);
}

JsonNode InsertValue(JsonValue* root, View path, std::int32_t index, JsonType type)
{
    JsonValue* target = JsonMakePath(root, path);
    JsonValue* value = target ? JsonNewValue(target->Heap(), type) : nullptr;
    if (!value)
        return JsonNode();
    if (target->type != JsonType::Array)
        JsonMakeArray(target);
    // The order of the tests matters: elements is used only once the container is known to exist.
    // A negative result means that the array did not take the value, which is then still owned
    // here.
    if (!JsonEnsureContainer(target) || PtrArrayInsertAt(target->payload.elements, index, value) < 0) {
        JsonFreeNode(value);
        return JsonNode();
    }
    // Set only after the array has taken the value, so a refused one never points at the target.
    value->parent = target;
    return JsonNode(value);
}

// The other document's value copied onto this tree's heap before any walk, since the walk may
// free values on its way and the other value may lie among them.
JsonValue* CopyOf(const JsonValue* root, const JsonNode& other)
{
    // Null when this handle or the other is empty, or when the clone fails. The clone goes on this
    // tree's heap because the tree's blocks are all given back to that one heap.
    return root && other.GetRoot() ? JsonCloneNode(other.GetRoot(), root->Heap()) : nullptr;
}

// Gives up before the walk when there is no copy, so an empty `other` leaves the tree as it was.
// SetMember makes the path in that case too and then answers false.
bool PutMember(JsonValue* root, View path, View key, const JsonNode& other)
{
    JsonValue* copy = CopyOf(root, other);
    if (!copy)
        return false;
    JsonValue* target = JsonMakePath(root, path);
    if (!target) {
        // The copy hangs on nothing yet; without this it would take up the heap until the whole
        // tree is freed.
        JsonFreeNode(copy);
        return false;
    }
    return JsonStoreMember(target, key, copy);
}

bool SetMember(JsonValue* root, View path, View key, const JsonNode& other)
{
    JsonValue* copy = CopyOf(root, other);
    JsonValue* target = JsonMakePath(root, path);
    if (!target || !copy) {
        JsonFreeNode(copy);
        return false;
    }
    return JsonStoreMember(target, key, copy);
}

// Copies first, like PutMember, so `other` may be a value of this same tree, even the array
// appended to: the copy then shows the array without its new element.
bool AppendCopyOf(JsonValue* root, View path, const JsonNode& other)
{
    JsonValue* copy = CopyOf(root, other);
    if (!copy)
        return false;
    JsonValue* target = JsonMakePath(root, path);
    if (!target) {
        JsonFreeNode(copy);
        return false;
    }
    return JsonAppendElement(target, copy);
}

// An index inside the array replaces that element, one equal to the count appends, and one beyond
// the count pads the array first. A target of another type becomes an array.
bool SetElement(JsonValue* root, View path, std::int32_t index, const JsonNode& other)
{
    JsonValue* copy = CopyOf(root, other);
    JsonValue* target = JsonMakePath(root, path);
    if (!target || !copy) {
        JsonFreeNode(copy);
        return false;
    }
    if (target->type != JsonType::Array)
        JsonMakeArray(target);
    if (index < 0 || !JsonEnsureContainer(target)) {
        JsonFreeNode(copy);
        return false;
    }
    PtrArray* elements = target->payload.elements;
    if (index < elements->count) {
        // The slot gets the copy before the old value is freed. Since the copy was made
        // beforehand, `other` may be the very element being replaced.
        JsonValue* old = elements->items[index];
        elements->items[index] = copy;
        copy->parent = target;
        JsonFreeNode(old);
        return true;
    }
    // Fills the array up to the index so that the append lands on it. With 2 elements and index 5,
    // places 2, 3 and 4 are filled and the copy becomes element 5.
    if (!JsonPadArray(target, index)) {
        JsonFreeNode(copy);
        return false;
    }
    return JsonAppendElement(target, copy);
}

JsonNode ElementOf(JsonValue* root, View path, std::int32_t index)
{
    return JsonNode(JsonChildAt(JsonFindPath(root, path), index));
}

JsonNode MemberOf(JsonValue* root, View path, View key)
{
    JsonValue* object = JsonFindPath(root, path);
    // The members may be read only once the type is known to be Object, as payload serves arrays
    // too.
    if (!object || object->type != JsonType::Object)
        return JsonNode();
    return JsonNode(JsonLookupMember(object->payload.members, key));
}

template <class Set>
bool SetAt(JsonValue* root, View path, Set set)
{
    // The setters make the path, where the getters only look it up. `set` runs only when there is
    // a target, and its answer becomes the result.
    JsonValue* target = JsonMakePath(root, path);
    return target && set(target);
}

}  // namespace

ByteArray JsonNode::ToTextW(const ByteArray& path, bool pretty, bool escape, int initialSize, bool* failed) const
{
    // The bytes are the buffer's own; a failed write gives none.
    return WriteText(value_, WideView(path), pretty, escape, initialSize, failed,
                     [](JsonTextBuffer* text) { return text ? text->TakeWideBytes() : WideBytes({}); });
}

// The string made by JsonWiden lives until WriteText returns, so the view on it stays good for the
// whole call; the other narrow methods rely on this too.
std::string JsonNode::ToText(std::string_view path, bool pretty, bool escape, int initialSize, bool* failed) const
{
    return WriteText(value_, JsonWiden(path), pretty, escape, initialSize, failed,
                     [](JsonTextBuffer* text) { return text ? JsonNarrow(text->Text()) : std::string(); });
}

JsonType JsonNode::GetType(std::string_view path) const
{
    const JsonValue* value = JsonFindPath(value_, JsonWiden(path));
    // Missing tells a path that finds nothing from a JSON null, which is a value that exists.
    return value ? value->type : JsonType::Missing;
}

JsonType JsonNode::GetTypeW(const ByteArray& path) const
{
    const JsonValue* value = JsonFindPath(value_, WideView(path));
    return value ? value->type : JsonType::Missing;
}

// An empty handle when the path finds nothing and also when the value has no parent; the result
// does not tell which.
JsonNode JsonNode::GetParent(std::string_view path) const
{
    const JsonValue* value = JsonFindPath(value_, JsonWiden(path));
    return JsonNode(value ? static_cast<JsonValue*>(value->parent) : nullptr);
}

JsonNode JsonNode::GetParentW(const ByteArray& path) const
{
    const JsonValue* value = JsonFindPath(value_, WideView(path));
    return JsonNode(value ? static_cast<JsonValue*>(value->parent) : nullptr);
}

std::int32_t JsonNode::GetCount(std::string_view path) const
{
    return JsonChildCount(JsonFindPath(value_, JsonWiden(path)));
}

std::int32_t JsonNode::GetCountW(const ByteArray& path) const
{
    return JsonChildCount(JsonFindPath(value_, WideView(path)));
}

bool JsonNode::RemoveKeyW(const ByteArray& path, const ByteArray& key)
{
    return RemoveKeyAt(value_, WideView(path), WideView(key));
}

bool JsonNode::RemoveKey(std::string_view path, std::string_view key)
{
    return RemoveKeyAt(value_, JsonWiden(path), JsonWiden(key));
}

bool JsonNode::RemoveAt(std::string_view path, std::int32_t index)
{
    return RemoveElementAt(value_, JsonWiden(path), index);
}

bool JsonNode::RemoveAtW(const ByteArray& path, std::int32_t index)
{
    return RemoveElementAt(value_, WideView(path), index);
}

void JsonNode::Clear(std::string_view path)
{
    JsonNodeClear(JsonFindPath(value_, JsonWiden(path)));
}

void JsonNode::ClearW(const ByteArray& path)
{
    JsonNodeClear(JsonFindPath(value_, WideView(path)));
}

// The value lies on this tree's heap but hangs on no parent, so it may be attached only within
// this tree. Null when the handle is empty or memory runs out.
JsonValue* JsonNode::NewValue(JsonType type) const
{
    return value_ ? JsonNewValue(value_->Heap(), type) : nullptr;
}

JsonNode JsonNode::AddNewMember(std::string_view path, std::string_view key, JsonType type)
{
    return AddMember(value_, JsonWiden(path), JsonWiden(key), type);
}

JsonNode JsonNode::AddNewMemberW(const ByteArray& path, const ByteArray& key, JsonType type)
{
    return AddMember(value_, WideView(path), WideView(key), type);
}

bool JsonNode::PutMemberCopy(std::string_view path, std::string_view key, const JsonNode& other)
{
    return PutMember(value_, JsonWiden(path), JsonWiden(key), other);
}

bool JsonNode::PutMemberCopyW(const ByteArray& path, const ByteArray& key, const JsonNode& other)
{
    return PutMember(value_, WideView(path), WideView(key), other);
}

JsonNode JsonNode::InsertNewMemberW(const ByteArray& path, std::int32_t position, const ByteArray& key, JsonType type)
{
    return InsertMember(value_, WideView(path), position, WideView(key), type);
}

JsonNode JsonNode::InsertNewMember(std::string_view path, std::int32_t position, std::string_view key, JsonType type)
{
    return InsertMember(value_, JsonWiden(path), position, JsonWiden(key), type);
}

bool JsonNode::SetMemberCopy(std::string_view path, std::string_view key, const JsonNode& other)
{
    return SetMember(value_, JsonWiden(path), JsonWiden(key), other);
}

bool JsonNode::SetMemberCopyW(const ByteArray& path, const ByteArray& key, const JsonNode& other)
{
    return SetMember(value_, WideView(path), WideView(key), other);
}

JsonNode JsonNode::GetMember(std::string_view path, std::string_view key) const
{
    return MemberOf(value_, JsonWiden(path), JsonWiden(key));
}

JsonNode JsonNode::GetMemberW(const ByteArray& path, const ByteArray& key) const
{
    return MemberOf(value_, WideView(path), WideView(key));
}

// Empty both when the path finds nothing and when the key is the empty string; GetTypeW tells the
// two apart.
ByteArray JsonNode::GetKeyW(const ByteArray& path) const
{
    const JsonValue* value = JsonFindPath(value_, WideView(path));
    return WideBytes(value ? value->Key() : View());
}

std::string JsonNode::GetKey(std::string_view path) const
{
    const JsonValue* value = JsonFindPath(value_, JsonWiden(path));
    return value ? JsonNarrow(value->Key()) : std::string();
}

JsonNode JsonNode::AppendNew(std::string_view path, JsonType type)
{
    return AppendValue(value_, JsonWiden(path), type);
}

JsonNode JsonNode::AppendNewW(const ByteArray& path, JsonType type)
{
    return AppendValue(value_, WideView(path), type);
}

bool JsonNode::AppendCopy(std::string_view path, const JsonNode& other)
{
    return AppendCopyOf(value_, JsonWiden(path), other);
}

bool JsonNode::AppendCopyW(const ByteArray& path, const JsonNode& other)
{
    return AppendCopyOf(value_, WideView(path), other);
}

JsonNode JsonNode::InsertNew(std::string_view path, std::int32_t index, JsonType type)
{
    return InsertValue(value_, JsonWiden(path), index, type);
}

JsonNode JsonNode::InsertNewW(const ByteArray& path, std::int32_t index, JsonType type)
{
    return InsertValue(value_, WideView(path), index, type);
}

JsonNode JsonNode::GetElement(std::string_view path, std::int32_t index) const
{
    return ElementOf(value_, JsonWiden(path), index);
}

JsonNode JsonNode::GetElementW(const ByteArray& path, std::int32_t index) const
{
    return ElementOf(value_, WideView(path), index);
}

bool JsonNode::SetElementCopy(std::string_view path, std::int32_t index, const JsonNode& other)
{
    return SetElement(value_, JsonWiden(path), index, other);
}

bool JsonNode::SetElementCopyW(const ByteArray& path, std::int32_t index, const JsonNode& other)
{
    return SetElement(value_, WideView(path), index, other);
}

bool JsonNode::ExistsW(const ByteArray& path) const
{
    View text = WideView(path);
    // An empty path is answered with false without a walk, even when the handle itself has a
    // value.
    return !text.empty() && JsonFindPath(value_, text) != nullptr;
}

bool JsonNode::Exists(std::string_view path) const
{
    std::u16string text = JsonWiden(path);
    return !text.empty() && JsonFindPath(value_, text) != nullptr;
}

// Walks without making anything, so an absent path gives an empty handle and leaves the tree
// unchanged.
JsonNode JsonNode::GetNode(std::string_view path) const
{
    return JsonNode(JsonFindPath(value_, JsonWiden(path)));
}

JsonNode JsonNode::GetNodeW(const ByteArray& path) const
{
    return JsonNode(JsonFindPath(value_, WideView(path)));
}

bool JsonNode::MakeObject(std::string_view path, std::int32_t bucketCount)
{
    return JsonMakeObject(JsonMakePath(value_, JsonWiden(path)), bucketCount);
}

bool JsonNode::MakeObjectW(const ByteArray& path, std::int32_t bucketCount)
{
    return JsonMakeObject(JsonMakePath(value_, WideView(path)), bucketCount);
}

bool JsonNode::MakeArray(std::string_view path, std::int32_t capacity)
{
    return JsonMakeArray(JsonMakePath(value_, JsonWiden(path)), capacity);
}

bool JsonNode::MakeArrayW(const ByteArray& path, std::int32_t capacity)
{
    return JsonMakeArray(JsonMakePath(value_, WideView(path)), capacity);
}

bool JsonNode::SetText(std::string_view path, std::string_view text)
{
    // Converted before the walk and kept in a local, since the lambda takes it by reference.
    std::u16string wide = JsonWiden(text);
    return SetAt(value_, JsonWiden(path), [&](JsonValue* v) { return JsonSetString(v, wide); });
}

bool JsonNode::SetTextW(const ByteArray& path, const ByteArray& text)
{
    return SetAt(value_, WideView(path), [&](JsonValue* v) { return JsonSetString(v, WideView(text)); });
}

bool JsonNode::SetNullW(const ByteArray& path)
{
    // JsonSetNull needs nothing but the target, so it is passed as it is, without a lambda.
    return SetAt(value_, WideView(path), JsonSetNull);
}

bool JsonNode::SetNull(std::string_view path)
{
    return SetAt(value_, JsonWiden(path), JsonSetNull);
}

bool JsonNode::SetBoolW(const ByteArray& path, bool value)
{
    return SetAt(value_, WideView(path), [&](JsonValue* v) { return JsonSetBool(v, value); });
}

bool JsonNode::SetBool(std::string_view path, bool value)
{
    return SetAt(value_, JsonWiden(path), [&](JsonValue* v) { return JsonSetBool(v, value); });
}

bool JsonNode::SetNumberW(const ByteArray& path, double value)
{
    return SetAt(value_, WideView(path), [&](JsonValue* v) { return JsonSetNumber(v, value); });
}

bool JsonNode::SetNumber(std::string_view path, double value)
{
    return SetAt(value_, JsonWiden(path), [&](JsonValue* v) { return JsonSetNumber(v, value); });
}

bool JsonNode::SetLongW(const ByteArray& path, std::int64_t value)
{
    // Takes a way of its own beside SetNumberW because a double cannot hold every 64-bit integer:
    // 9007199254740993 would become 9007199254740992.
    return SetAt(value_, WideView(path), [&](JsonValue* v) { return JsonSetLong(v, value); });
}

bool JsonNode::SetLong(std::string_view path, std::int64_t value)
{
    return SetAt(value_, JsonWiden(path), [&](JsonValue* v) { return JsonSetLong(v, value); });
}

bool JsonNode::SetIntW(const ByteArray& path, std::int32_t value)
{
    // Widening to 64 bits loses nothing, sign included, so an int is stored just as SetLongW
    // stores the same number.
    return SetAt(value_, WideView(path), [&](JsonValue* v) { return JsonSetLong(v, value); });
}

bool JsonNode::SetInt(std::string_view path, std::int32_t value)
{
    return SetAt(value_, JsonWiden(path), [&](JsonValue* v) { return JsonSetLong(v, value); });
}
