// The records of a JSON tree and the primitive operations the rest of the module builds on.
// Every record lives on the JsonHeap of its tree; texts are UTF-16, NUL-terminated.
//
// Ownership: a value owns its text (a string's content or a kept source text) and its
// container with every value in it. An object's JsonMap owns its index, its member order and a
// hold on the name of each member (names are shared, JsonKeyTable). A detached value (no
// parent) belongs to whoever made it until it is stored.
#pragma once

#include "json/JsonHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

enum class JsonType : std::int32_t {
    Missing = -1,  // no value at the path; never stored
    Null = 0,
    Number = 1,
    Long = 2,
    Bool = 3,
    String = 4,
    Array = 5,
    Object = 6,
};

struct JsonValue;

// A growable array of value pointers: an array's elements, an object's member order.
struct PtrArray {
    JsonHeap* heap = nullptr;
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    JsonValue** items = nullptr;
};

// An object's members: an index for lookup, `order` for insertion order. The index is open
// addressed (linear probing, at most half full), so a member needs no chain link. Members hash
// with JsonKeyHash until a lookup passes kJsonLongChain members, which only keys chosen to
// collide make it do; then the map hashes them with the process's keyed hash (KeyedHash.h) for
// good. A member's hash is made from its name when the index needs it, so no record keeps one.
// The index decides nothing that can be seen: order and output follow `order`. A map of up to
// kJsonLongChain members needs no index and is searched in its order. A larger one gets its
// index when a lookup or a change first needs it, so a parsed tree holds none for the objects
// that are only walked or written; a lookup that cannot have one searches the order. The
// index is held by the heap's index table (JsonIndexTable), so that a map without one spends
// no field on it.
// The bucket count and threshold are those of the chained table the map stands for: they grow
// as its chains would. 40 bytes on the 64-bit build, 32 on a 32-bit one.
struct JsonMap {
    PtrArray order;               // its heap is the map's
    std::int32_t bucketCount = 0;
    std::int32_t threshold = 0;   // the member count at which the next new key grows the table
    float loadFactor = 0.75f;
    std::int32_t memberCount : 30 = 0;
    std::uint32_t keyed : 1 = 0;  // members hash with the keyed hash
    // The index table holds an index of the map; a lookup of a map it only reads may make one.
    mutable std::uint32_t indexed : 1 = 0;
};

// Where a value hangs: the array or object that holds it, or, for a root or a detached value,
// the heap of its tree. So the heap is kept once per tree instead of once per value.
class JsonOwner {
public:
    JsonOwner() = default;
    explicit JsonOwner(JsonHeap* heap) : bits_(reinterpret_cast<std::uintptr_t>(heap) | kHeapTag) {}
    JsonOwner& operator=(JsonValue* parent)
    {
        bits_ = reinterpret_cast<std::uintptr_t>(parent);
        return *this;
    }
    // A value leaves its container only for a heap (JsonOwner(heap)).
    JsonOwner& operator=(std::nullptr_t) = delete;
    // The holding container; null for a root or a detached value.
    operator JsonValue*() const { return bits_ & kHeapTag ? nullptr : reinterpret_cast<JsonValue*>(bits_); }
    JsonValue* operator->() const { return *this; }
    // The heap of a root or a detached value; null for a value in a container.
    JsonHeap* Heap() const { return bits_ & kHeapTag ? reinterpret_cast<JsonHeap*>(bits_ & ~kHeapTag) : nullptr; }

private:
    static constexpr std::uintptr_t kHeapTag = 1;  // records are aligned, so the low bit is free
    std::uintptr_t bits_ = 0;
};

// One value of a tree: 32 bytes on the 64-bit build, 24 on a 32-bit one.
//
// A number's, long's or bool's text is the one its value makes (JsonNumberText, JsonLongText,
// "true" or "false") and is not kept, unless `keepsText` is set: then a number or long keeps
// the text it was read or set with in `payload.text`, in a block that holds its value in front
// (JsonKeptValue), or has none (null: cleared, value 0); a bool has none (cleared).
// The units of `payload.text`, a string's or a kept one, are counted in `length`; the text
// ends in a NUL that the count leaves out.
struct JsonValue {
    union Payload {
        double number;
        std::int64_t integer;
        std::int32_t boolean;
        PtrArray* elements;
        JsonMap* members;     // null after Clear: reads as empty
        const char16_t* text; // a string's content (null: empty), or a kept source text
    } payload{};
    JsonOwner parent;
    const char16_t* key = nullptr;    // the member name while a member (a text of the map's)
    std::uint32_t length = 0;         // the units of `payload.text`
    JsonType type : 4 = JsonType::Null;
    std::uint32_t keepsText : 1 = 0;
    std::int32_t position : 27 = -1;  // the member's index in its map's order

    // The heap of the value's tree (kept by its topmost value).
    JsonHeap* Heap() const;
    std::u16string_view Key() const;
    std::u16string_view String() const;
    // The source text of a number, long or bool, in `buffer` when it is the one its value
    // makes; empty for other types and after Clear.
    std::u16string_view Text(char16_t (&buffer)[32]) const;
    // The source text that a number or long keeps because its value makes another; else empty.
    std::u16string_view KeptText() const;
    // The value of a number or a long (0 for other types).
    double Number() const;
    std::int64_t Integer() const;
    bool IsContainer() const { return type == JsonType::Array || type == JsonType::Object; }
};

// The most members an object holds: positions take 27 bits of a value record.
constexpr std::int32_t kJsonMostMembers = (1 << 26) - 1;

// Member names: NUL-terminated UTF-16 units whose count is kept in the two bytes before them.
// A count of kJsonLongText or more is kept in the four bytes that lie four bytes further in
// front, those two holding kJsonLongText; the two bytes between are the name table's. So a
// short name takes four bytes besides its units.
constexpr std::uint16_t kJsonLongText = 0xFFFF;

inline std::uint32_t JsonTextLength(const char16_t* text)
{
    const char* units = reinterpret_cast<const char*>(text);
    std::uint16_t length;
    std::memcpy(&length, units - sizeof length, sizeof length);
    if (length != kJsonLongText)
        return length;
    std::uint32_t longLength;
    std::memcpy(&longLength, units - 2 * sizeof length - sizeof longLength, sizeof longLength);
    return longLength;
}

inline std::u16string_view JsonTextView(const char16_t* text)
{
    return text ? std::u16string_view(text, JsonTextLength(text)) : std::u16string_view();
}

inline JsonHeap* JsonValue::Heap() const
{
    const JsonValue* top = this;
    while (!top->parent.Heap())
        top = top->parent;
    return top->parent.Heap();
}

inline std::u16string_view JsonValue::Key() const
{
    return JsonTextView(key);
}

inline std::u16string_view JsonValue::String() const
{
    return type == JsonType::String ? std::u16string_view(payload.text, length) : std::u16string_view();
}

inline std::u16string_view JsonValue::KeptText() const
{
    return (type == JsonType::Number || type == JsonType::Long) && keepsText ? std::u16string_view(payload.text, length)
                                                                             : std::u16string_view();
}

// A kept source text: the value, the units and a NUL in one block.
constexpr std::size_t kJsonKeptHeader = sizeof(JsonValue::Payload);

// The value that a kept source text holds in front of it.
inline JsonValue::Payload JsonKeptValue(const char16_t* text)
{
    JsonValue::Payload value{};
    if (text)
        std::memcpy(&value, reinterpret_cast<const char*>(text) - kJsonKeptHeader, sizeof value);
    return value;
}

inline double JsonValue::Number() const
{
    if (type != JsonType::Number)
        return 0;
    return keepsText ? JsonKeptValue(payload.text).number : payload.number;
}

inline std::int64_t JsonValue::Integer() const
{
    if (type != JsonType::Long)
        return 0;
    return keepsText ? JsonKeptValue(payload.text).integer : payload.integer;
}

constexpr std::int32_t kJsonDefaultBuckets = 11;
constexpr std::int32_t kJsonDefaultCapacity = 8;
constexpr std::int32_t kJsonLongChain = 16;

// The empty text and the texts of one ASCII unit are blocks of no heap, which are never freed;
// they hold their count in front as member names do. Null for any other text.
const char16_t* JsonStaticText(std::u16string_view text);
bool JsonIsStaticText(const char16_t* text);
// A string's text: a copy of the units of `text` and a NUL (or a text of no heap), or null when
// it cannot be had. `length` is the count of units it was made with.
const char16_t* JsonCopyText(JsonHeap* heap, std::u16string_view text);
void JsonFreeText(JsonHeap* heap, const char16_t* text, std::uint32_t length);

// h = h * 31 + byte over the key's UTF-16 bytes from the last to the first.
std::int32_t JsonKeyHash(std::u16string_view key);

// Member names, shared by the members of a tree that have the same one (JsonKeyTable); `hash`
// is JsonKeyHash(key). Null when memory runs out.
const char16_t* JsonShareKey(JsonHeap* heap, std::u16string_view key, std::int32_t hash);
void JsonReleaseKey(JsonHeap* heap, const char16_t* key);

// Null also for a capacity whose pointers would not fit a block (BlockSize.h).
PtrArray* JsonNewPtrArray(JsonHeap* heap, std::int32_t capacity = kJsonDefaultCapacity);
void JsonFreePtrArray(PtrArray* array);
// The new item's index, or -1 when the array cannot grow.
std::int32_t PtrArrayAppend(PtrArray* array, JsonValue* item);
// `position` from 0 to count; answers it, or -1.
std::int32_t PtrArrayInsertAt(PtrArray* array, std::int32_t position, JsonValue* item);
bool PtrArrayRemoveAt(PtrArray* array, std::int32_t index);
// Makes room for `capacity` items in all (a block of exactly that many when it must move);
// false, with the array unchanged, when the block cannot be had.
bool PtrArrayReserve(PtrArray* array, std::int64_t capacity);
JsonValue* PtrArrayAt(const PtrArray* array, std::int32_t index);

// Null for a negative bucket count, one whose bucket block would not fit a block, or a load
// factor not above 1e-7; 0 buckets take the default.
// The member order starts with room for `orderCapacity` members.
JsonMap* JsonNewMap(JsonHeap* heap, std::int32_t bucketCount = kJsonDefaultBuckets, float loadFactor = 0.75f,
                    std::int32_t orderCapacity = kJsonDefaultCapacity);
// Frees the index and the member order and lets go of the names; not the member values.
void JsonFreeMap(JsonMap* map);
JsonValue* JsonLookupMember(const JsonMap* map, std::u16string_view key);
// 1 when a member of that key was replaced (the old value is unlinked, not freed, and given in
// `replaced`), 0 when a new member was added last, -1 on failure.
int JsonMapPut(JsonMap* map, std::u16string_view key, JsonValue* value, JsonValue** replaced = nullptr);
// As JsonMapPut for a member that carries its key (a text of the map's heap, in `key`), which
// the map takes: kept for a new member, freed when a member is replaced or on failure.
int JsonMapAdopt(JsonMap* map, JsonValue* member, JsonValue** replaced);
// As JsonMapPut, but a new key goes to `position` (0 to the member count) of the member order.
int JsonMapInsertAt(JsonMap* map, std::int32_t position, std::u16string_view key, JsonValue* value);
// 1 when the member was unlinked (its key text freed, the value left to the caller), else 0.
int JsonMapRemove(JsonMap* map, std::u16string_view key);
bool JsonMapRehash(JsonMap* map);
// Gives the members from `from` on the positions they hold in the order (after a sort).
void JsonMapRenumber(JsonMap* map, std::int32_t from = 0);

// Detached values. A number or long without text gets the text made from its value.
JsonValue* JsonNewValue(JsonHeap* heap, JsonType type);
JsonValue* JsonNewNumber(JsonHeap* heap, double value, std::u16string_view text = {});
JsonValue* JsonNewLong(JsonHeap* heap, std::int64_t value, std::u16string_view text = {});
JsonValue* JsonNewBool(JsonHeap* heap, bool value);
JsonValue* JsonNewString(JsonHeap* heap, std::u16string_view text);

// In-place changes of one value; each frees the old content. False, with the value unchanged,
// when memory runs out.
bool JsonSetNull(JsonValue* value);
bool JsonSetNumber(JsonValue* value, double number, std::u16string_view text = {});
bool JsonSetLong(JsonValue* value, std::int64_t number, std::u16string_view text = {});
bool JsonSetBool(JsonValue* value, bool truth);
bool JsonSetString(JsonValue* value, std::u16string_view text);
// Moves the content (type, payload and the text it holds) of the detached `source` into
// `target` and frees the source record; the target keeps its place in the tree.
void JsonTakeContent(JsonValue* target, JsonValue* source);

// Frees the content and makes an empty container (11 buckets / capacity 8 unless a positive
// size is given), also when the value already was one. False, with the value unchanged, for
// no value or a size whose block would not fit.
bool JsonMakeObject(JsonValue* value, std::int32_t bucketCount = 0);
bool JsonMakeArray(JsonValue* value, std::int32_t capacity = 0);
// Frees the content and the source text; the type stays.
void JsonNodeClear(JsonValue* value);
// Frees the value with everything it owns (not its key, which belongs to the map).
void JsonFreeNode(JsonValue* value);
// A detached deep copy on `heap` (the copied value's heap when none is given), or null.
// Numbers and longs get texts made anew from their values.
JsonValue* JsonCloneNode(const JsonValue* value, JsonHeap* heap = nullptr);

// Containers: the member count of an object or the element count of an array, else 0.
std::int32_t JsonChildCount(const JsonValue* value);
// The element at `index` of an array or the member at that position of an object's order.
JsonValue* JsonChildAt(const JsonValue* value, std::int32_t index);
// Creates a missing container of an array or object; false when it cannot be had.
bool JsonEnsureContainer(JsonValue* value);
// Stores `child` under `key` in `object` (made an object first when it is not one): a member
// of that key is replaced in its place and freed. On failure the child is freed too.
bool JsonStoreMember(JsonValue* object, std::u16string_view key, JsonValue* child);
// Stores `count` detached members that carry their keys (as JsonMapAdopt) into the map of
// `object`, in order, as JsonStoreMember would one after the other: a repeated key replaces
// the member before it in its place, which is freed. False on failure, when the members from
// the one that failed on (answered in `stored`) are left to the caller, the failed one without
// its key.
bool JsonStoreMembers(JsonValue* object, JsonValue* const* members, std::size_t count, std::size_t* stored);
// Appends `child` to `array` (made an array first when it is not one); on failure the child
// is freed too.
bool JsonAppendElement(JsonValue* array, JsonValue* child);
// Appends null elements to the array (which has its container) until it holds `count`; false
// when memory runs out or that takes more than kJsonLongestPadding of them, since an index
// from a path or a caller could otherwise ask for any amount of memory.
constexpr std::int64_t kJsonLongestPadding = 1000000;
bool JsonPadArray(JsonValue* array, std::int64_t count);

// The text written for a number or long that was stored without one.
std::u16string_view JsonNumberText(double value, char16_t (&buffer)[32]);
std::u16string_view JsonLongText(std::int64_t value, char16_t (&buffer)[32]);
