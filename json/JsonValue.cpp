#include "json/JsonValue.h"

#include "core/BlockSize.h"
#include "core/KeyedHash.h"
#include "json/JsonProbing.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

static_assert(sizeof(JsonValue) == (sizeof(void*) == 8 ? 32 : 24), "a value record takes 32 bytes (24 on a 32-bit build)");
static_assert(sizeof(JsonMap) == (sizeof(void*) == 8 ? 40 : 32), "a map takes 40 bytes (32 on a 32-bit build)");

namespace {

constexpr char16_t kNullText[] = u"null";

// Texts of no heap, laid out as member names are (JsonTextLength).
struct StaticText {
    std::uint16_t length;
    char16_t units[6];
};
constexpr StaticText kTrue{4, u"true"};
constexpr StaticText kFalse{5, u"false"};
constexpr StaticText kEmpty{0, u""};

// Every text of one ASCII unit, so that names such as "o" and numbers such as 0 take no block.
struct UnitText {
    std::uint16_t length;
    char16_t units[2];
};
struct UnitTexts {
    UnitText texts[128] = {};
    constexpr UnitTexts()
    {
        for (int c = 0; c < 128; ++c)
            texts[c] = {1, {static_cast<char16_t>(c), 0}};
    }
};
constexpr UnitTexts kUnitTexts;

}  // namespace

bool JsonIsStaticText(const char16_t* text)
{
    auto at = reinterpret_cast<std::uintptr_t>(text);
    auto units = reinterpret_cast<std::uintptr_t>(&kUnitTexts.texts[0]);
    return text == kTrue.units || text == kFalse.units || text == kEmpty.units ||
           (at >= units && at < units + sizeof kUnitTexts.texts);
}

namespace {

// The first slot of a hash in an index of `slots` slots (a power of two).
std::size_t HomeOf(std::int32_t hash, std::size_t slots)
{
    std::uint32_t x = static_cast<std::uint32_t>(hash) * 0x9E3779B1u;
    return (x ^ (x >> 16)) & (slots - 1);
}

// The slots of an index for `members` members: at least twice as many, from 64.
std::int64_t SlotsFor(std::int64_t members)
{
    std::int64_t slots = 64;
    while (slots < 2 * members)
        slots *= 2;
    return slots;
}

std::int32_t ThresholdOf(std::int32_t buckets, float loadFactor)
{
    double t = static_cast<double>(buckets) * static_cast<double>(loadFactor);
    return t >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(t);
}

bool Resize(PtrArray* array, std::int64_t wanted)
{
    auto bytes = BlockBytes(wanted, sizeof(JsonValue*));
    if (!bytes)
        return false;
    auto* items = static_cast<JsonValue**>(
        array->heap->Reallocate(array->items, sizeof(JsonValue*) * array->capacity, *bytes));
    if (!items)
        return false;
    array->items = items;
    array->capacity = static_cast<std::int32_t>(wanted);
    return true;
}

bool Grow(PtrArray* array)
{
    return Resize(array, 2 * static_cast<std::int64_t>(array->capacity) + 1);
}

// The slots of an index, counted in front of them.
std::size_t SlotCount(JsonValue* const* slots)
{
    std::size_t count;
    std::memcpy(&count, reinterpret_cast<const char*>(slots) - sizeof count, sizeof count);
    return count;
}

// The index of a map that has one, else null.
JsonValue** SlotsOf(const JsonMap* map)
{
    return map->indexed ? map->order.heap->Indexes().Find(map) : nullptr;
}

// A block of `count` index slots, zero-filled, after their count (SlotCount); or null.
JsonValue** NewSlots(JsonHeap* heap, std::int64_t count)
{
    auto bytes = BlockBytes(count, sizeof(JsonValue*), sizeof(std::size_t));
    auto* block = bytes ? static_cast<char*>(heap->Allocate(*bytes)) : nullptr;
    if (!block)
        return nullptr;
    auto slotCount = static_cast<std::size_t>(count);
    std::memcpy(block, &slotCount, sizeof slotCount);
    std::memset(block + sizeof slotCount, 0, *bytes - sizeof slotCount);
    return reinterpret_cast<JsonValue**>(block + sizeof slotCount);
}

void FreeSlotBlock(JsonHeap* heap, JsonValue** slots)
{
    heap->Free(reinterpret_cast<char*>(slots) - sizeof(std::size_t),
               sizeof(std::size_t) + sizeof(JsonValue*) * SlotCount(slots));
}

// Frees the index of a map that has one; the map is left without.
void FreeSlots(const JsonMap* map)
{
    if (JsonValue** slots = SlotsOf(map)) {
        JsonHeap* heap = map->order.heap;
        heap->Indexes().Drop(*heap, map);
        FreeSlotBlock(heap, slots);
    }
    map->indexed = 0;
}

// The units of `text` and a NUL after `header` bytes of a new block, or null when memory runs
// out; a block holds fewer units than a record's count can count.
char16_t* NewUnits(JsonHeap* heap, std::size_t header, std::u16string_view text)
{
    auto bytes = BlockBytes(static_cast<std::int64_t>(text.size()) + 1, sizeof(char16_t), header);
    auto* block = bytes ? static_cast<char*>(heap->Allocate(*bytes)) : nullptr;
    if (!block)
        return nullptr;
    auto* units = reinterpret_cast<char16_t*>(block + header);
    std::memcpy(units, text.data(), text.size() * sizeof(char16_t));
    units[text.size()] = 0;
    return units;
}

void FreeUnits(JsonHeap* heap, std::size_t header, const char16_t* text, std::uint32_t length)
{
    heap->Free(const_cast<char*>(reinterpret_cast<const char*>(text)) - header,
               header + (static_cast<std::size_t>(length) + 1) * sizeof(char16_t));
}

// `text` kept with `value` in front of it (kJsonKeptHeader), or null when memory runs out.
const char16_t* KeepText(JsonHeap* heap, JsonValue::Payload value, std::u16string_view text)
{
    char16_t* units = NewUnits(heap, kJsonKeptHeader, text);
    if (units)
        std::memcpy(reinterpret_cast<char*>(units) - kJsonKeptHeader, &value, sizeof value);
    return units;
}

void FreeKeptText(JsonHeap* heap, const char16_t* text, std::uint32_t length)
{
    if (text)
        FreeUnits(heap, kJsonKeptHeader, text, length);
}

// Whether `text` is JsonLongText(value): a minus for a negative value, then its digits without
// a leading zero. Read without making that text, since the parser asks it of every long.
bool IsLongText(std::u16string_view text, std::int64_t value)
{
    bool minus = !text.empty() && text[0] == u'-';
    std::u16string_view digits = text.substr(minus ? 1 : 0);
    // 19 digits make at most 10^19 - 1, which does not wrap.
    if (minus != (value < 0) || digits.empty() || digits.size() > 19 || (digits[0] == u'0' && digits.size() > 1))
        return false;
    std::uint64_t magnitude = 0;
    for (char16_t c : digits) {
        auto digit = static_cast<std::uint32_t>(c) - u'0';
        if (digit > 9)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    auto wanted = static_cast<std::uint64_t>(value);
    return magnitude == (minus ? 0 - wanted : wanted);
}

bool HasSourceText(JsonType type)
{
    return type == JsonType::Number || type == JsonType::Long || type == JsonType::Bool;
}

// Frees what `value` owns besides its container's children, which go onto `pending` (linked
// through their parent field, since their container goes).
void ReleaseContent(JsonValue* value, JsonValue*& pending, JsonHeap* heap)
{
    switch (value->type) {
    case JsonType::String:
        JsonFreeText(heap, value->payload.text, value->length);
        break;
    case JsonType::Number:
    case JsonType::Long:
        if (value->keepsText)
            FreeKeptText(heap, value->payload.text, value->length);
        break;
    case JsonType::Array:
        if (PtrArray* elements = value->payload.elements) {
            for (std::int32_t i = 0; i < elements->count; ++i) {
                elements->items[i]->parent = pending;
                pending = elements->items[i];
            }
            JsonFreePtrArray(elements);
        }
        break;
    case JsonType::Object:
        if (JsonMap* map = value->payload.members) {
            for (std::int32_t i = 0; i < map->order.count; ++i) {
                JsonValue* member = map->order.items[i];
                member->parent = pending;
                pending = member;
            }
            JsonFreeMap(map);
        }
        break;
    default:
        break;
    }
    value->payload = {};
    value->length = 0;
    // A scalar keeps its type without a text.
    value->keepsText = HasSourceText(value->type);
}

void FreeAll(JsonValue* pending, JsonHeap* heap)
{
    while (pending) {
        JsonValue* value = pending;
        pending = value->parent;
        ReleaseContent(value, pending, heap);
        heap->Destroy(value);
    }
}

JsonValue* NewRecord(JsonHeap* heap, JsonType type)
{
    if (!heap)
        return nullptr;
    JsonValue* value = heap->Make<JsonValue>();
    if (value) {
        value->parent = JsonOwner(heap);
        value->type = type;
    }
    return value;
}

// A copy of one value without its children; containers get an empty container.
JsonValue* CloneShell(const JsonValue* value, JsonHeap* heap)
{
    switch (value->type) {
    case JsonType::Null:
        return NewRecord(heap, JsonType::Null);
    case JsonType::Number:
        return JsonNewNumber(heap, value->Number());
    case JsonType::Long:
        return JsonNewLong(heap, value->Integer());
    case JsonType::Bool:
        return JsonNewBool(heap, value->payload.boolean != 0);
    case JsonType::String: {
        JsonValue* copy = NewRecord(heap, JsonType::String);
        if (copy && value->payload.text) {
            copy->payload.text = JsonCopyText(heap, value->String());
            if (!copy->payload.text) {
                heap->Destroy(copy);
                return nullptr;
            }
            copy->length = value->length;
        }
        return copy;
    }
    case JsonType::Array:
    case JsonType::Object:
        return JsonNewValue(heap, value->type);
    default:
        return nullptr;
    }
}

// Whether a number's, long's or bool's `text` is the one its value makes, or none is given.
bool IsMadeText(JsonType type, JsonValue::Payload value, std::u16string_view text)
{
    if (text.empty())
        return true;
    if (type == JsonType::Long)
        return IsLongText(text, value.integer);
    char16_t buffer[32];
    return type == JsonType::Number && text == JsonNumberText(value.number, buffer);
}

// Gives a value without content the scalar `payload`, or the kept text `source` that holds it.
void PutScalar(JsonValue* value, JsonType type, JsonValue::Payload payload, const char16_t* kept,
               std::u16string_view source)
{
    value->type = type;
    value->keepsText = kept != nullptr;
    if (kept) {
        value->payload.text = kept;
        value->length = static_cast<std::uint32_t>(source.size());
    } else {
        value->payload = payload;
    }
}

// A detached number, long or bool of `payload`, keeping `text` when its value makes another.
JsonValue* NewScalar(JsonHeap* heap, JsonType type, JsonValue::Payload payload, std::u16string_view text)
{
    if (!heap)
        return nullptr;
    const char16_t* kept = nullptr;
    if (!IsMadeText(type, payload, text) && !(kept = KeepText(heap, payload, text)))
        return nullptr;
    JsonValue* value = NewRecord(heap, type);
    if (!value) {
        FreeKeptText(heap, kept, static_cast<std::uint32_t>(text.size()));
        return nullptr;
    }
    PutScalar(value, type, payload, kept, text);
    return value;
}

// Replaces the content of a value with a scalar as NewScalar makes it; the kept text is had
// before anything is freed.
bool SetScalar(JsonValue* value, JsonType type, JsonValue::Payload payload, std::u16string_view text)
{
    const char16_t* kept = nullptr;
    if (!IsMadeText(type, payload, text) && !(kept = KeepText(value->Heap(), payload, text)))
        return false;
    JsonNodeClear(value);
    PutScalar(value, type, payload, kept, text);
    return true;
}

}  // namespace

const char16_t* JsonStaticText(std::u16string_view text)
{
    if (text.empty())
        return kEmpty.units;
    if (text.size() == 1 && text[0] < 128)
        return kUnitTexts.texts[text[0]].units;
    return nullptr;
}

const char16_t* JsonCopyText(JsonHeap* heap, std::u16string_view text)
{
    if (!heap)
        return nullptr;
    if (const char16_t* fixed = JsonStaticText(text))
        return fixed;
    return NewUnits(heap, 0, text);
}

void JsonFreeText(JsonHeap* heap, const char16_t* text, std::uint32_t length)
{
    if (text && !JsonIsStaticText(text))
        FreeUnits(heap, 0, text, length);
}

const char16_t* JsonShareKey(JsonHeap* heap, std::u16string_view key, std::int32_t hash)
{
    return heap->Keys().Share(*heap, key, hash);
}

void JsonReleaseKey(JsonHeap* heap, const char16_t* key)
{
    heap->Keys().Release(*heap, key);
}

std::int32_t JsonKeyHash(std::u16string_view key)
{
    // Both bytes of a unit at once: (h * 31 + high) * 31 + low.
    std::uint32_t h = 0;
    for (std::size_t i = key.size(); i-- > 0;) {
        auto unit = static_cast<std::uint32_t>(key[i]);
        h = h * 961 + (unit >> 8) * 31 + (unit & 0xFF);
    }
    return static_cast<std::int32_t>(h);
}

PtrArray* JsonNewPtrArray(JsonHeap* heap, std::int32_t capacity)
{
    if (!heap)
        return nullptr;
    if (capacity <= 0)
        capacity = kJsonDefaultCapacity;
    auto bytes = BlockBytes(capacity, sizeof(JsonValue*));
    PtrArray* array = bytes ? heap->Make<PtrArray>() : nullptr;
    if (!array)
        return nullptr;
    array->heap = heap;
    array->items = static_cast<JsonValue**>(heap->Allocate(*bytes));
    if (!array->items) {
        heap->Destroy(array);
        return nullptr;
    }
    array->capacity = capacity;
    return array;
}

void JsonFreePtrArray(PtrArray* array)
{
    if (!array)
        return;
    array->heap->Free(array->items, sizeof(JsonValue*) * array->capacity);
    array->heap->Destroy(array);
}

std::int32_t PtrArrayAppend(PtrArray* array, JsonValue* item)
{
    if (array->count == array->capacity && !Grow(array))
        return -1;
    array->items[array->count] = item;
    return array->count++;
}

std::int32_t PtrArrayInsertAt(PtrArray* array, std::int32_t position, JsonValue* item)
{
    if (position < 0 || position > array->count)
        return -1;
    if (array->count == array->capacity && !Grow(array))
        return -1;
    std::memmove(array->items + position + 1, array->items + position,
                 sizeof(JsonValue*) * (array->count - position));
    array->items[position] = item;
    ++array->count;
    return position;
}

bool PtrArrayRemoveAt(PtrArray* array, std::int32_t index)
{
    if (index < 0 || index >= array->count)
        return false;
    std::memmove(array->items + index, array->items + index + 1, sizeof(JsonValue*) * (array->count - index - 1));
    array->items[--array->count] = nullptr;
    return true;
}

bool PtrArrayReserve(PtrArray* array, std::int64_t capacity)
{
    return capacity <= array->capacity || Resize(array, capacity);
}

JsonValue* PtrArrayAt(const PtrArray* array, std::int32_t index)
{
    if (!array || index < 0 || index >= array->count)
        return nullptr;
    return array->items[index];
}

JsonMap* JsonNewMap(JsonHeap* heap, std::int32_t bucketCount, float loadFactor, std::int32_t orderCapacity)
{
    if (!heap || bucketCount < 0 || !(loadFactor > 0.0000001f))
        return nullptr;
    if (bucketCount == 0)
        bucketCount = kJsonDefaultBuckets;
    if (orderCapacity <= 0)
        orderCapacity = kJsonDefaultCapacity;
    auto orderBytes = BlockBytes(orderCapacity, sizeof(JsonValue*));
    JsonMap* map = orderBytes && FitsBlock(bucketCount, sizeof(JsonValue*)) ? heap->Make<JsonMap>() : nullptr;
    if (!map)
        return nullptr;
    map->order.heap = heap;
    map->order.items = static_cast<JsonValue**>(heap->Allocate(*orderBytes));
    if (!map->order.items) {
        heap->Destroy(map);
        return nullptr;
    }
    map->order.capacity = orderCapacity;
    map->bucketCount = bucketCount;
    map->loadFactor = loadFactor;
    map->threshold = ThresholdOf(bucketCount, loadFactor);
    return map;
}

void JsonFreeMap(JsonMap* map)
{
    if (!map)
        return;
    JsonHeap* heap = map->order.heap;
    for (std::int32_t i = 0; i < map->order.count; ++i) {
        JsonValue* member = map->order.items[i];
        JsonReleaseKey(heap, member->key);
        member->key = nullptr;
        member->position = -1;
    }
    FreeSlots(map);
    heap->Free(map->order.items, sizeof(JsonValue*) * map->order.capacity);
    heap->Destroy(map);
}

namespace {

std::int32_t MapHash(const JsonMap* map, std::u16string_view key)
{
    if (!map->keyed)
        return JsonKeyHash(key);
    return static_cast<std::int32_t>(KeyedHash(key.data(), key.size() * sizeof(char16_t)));
}

// Whether `member` has the name `key`: its count and its last unit are compared first, which
// tell most names apart without reading them whole.
bool HasKey(const JsonValue* member, std::u16string_view key)
{
    const std::u16string_view name = member->Key();
    return name.size() == key.size() && (key.empty() || name.back() == key.back()) && name == key;
}

// Puts `member`, whose MapHash is `hash`, into the first free slot of the index from its home on.
void Place(JsonValue** slots, JsonValue* member, std::int32_t hash)
{
    const std::size_t count = SlotCount(slots);
    JsonProbePlace(slots, count - 1, HomeOf(hash, count), member);
}

// Gives the map an index of `count` slots over its members, hashed as the map hashes them, in
// place of the one it had; null, with nothing changed, when memory runs out.
JsonValue** Index(const JsonMap* map, std::int64_t count)
{
    JsonHeap* heap = map->order.heap;
    JsonValue** slots = NewSlots(heap, count);
    if (!slots)
        return nullptr;
    JsonValue** old = SlotsOf(map);
    if (!heap->Indexes().Hold(*heap, map, slots)) {
        FreeSlotBlock(heap, slots);
        return nullptr;
    }
    if (old)
        FreeSlotBlock(heap, old);
    map->indexed = 1;
    for (std::int32_t i = 0; i < map->order.count; ++i) {
        JsonValue* member = map->order.items[i];
        Place(slots, member, MapHash(map, member->Key()));
    }
    return slots;
}

// The index of the map; a large map without one gets it here. Null when the map needs none or
// memory for it runs out, so that it is searched in its order.
JsonValue** IndexOf(const JsonMap* map)
{
    JsonValue** slots = SlotsOf(map);
    return slots || map->order.count <= kJsonLongChain ? slots : Index(map, SlotsFor(map->order.count));
}

// The link that holds the member of `key` (whose MapHash is `hash`), or null: its slot of the
// map's index `slots`, or its place in the order when there is none. `walked` counts the
// members passed in the index.
JsonValue** FindLink(const JsonMap* map, JsonValue** slots, std::int32_t hash, std::u16string_view key,
                     std::int32_t* walked = nullptr)
{
    if (!slots) {
        JsonValue** items = map->order.items;
        for (std::int32_t i = 0; i < map->order.count; ++i)
            if (HasKey(items[i], key))
                return &items[i];
        return nullptr;
    }
    const std::size_t count = SlotCount(slots);
    const std::size_t mask = count - 1;
    for (std::size_t at = HomeOf(hash, count); JsonValue* member = slots[at]; at = (at + 1) & mask) {
        if (HasKey(member, key))
            return &slots[at];
        if (walked)
            ++*walked;
    }
    return nullptr;
}

// Empties the slot `link` of the map's index `slots`, keeping every member findable.
void Unslot(const JsonMap* map, JsonValue** slots, JsonValue** link)
{
    const std::size_t count = SlotCount(slots);
    JsonProbeRemove(slots, count - 1, static_cast<std::size_t>(link - slots),
                    [&](const JsonValue* member) { return HomeOf(MapHash(map, member->Key()), count); });
}

// Sets the bucket count to `count` (and the threshold with it); false, with nothing changed,
// for a count whose bucket block would not fit a block.
bool Rebucket(JsonMap* map, std::int64_t count)
{
    if (!FitsBlock(count, sizeof(JsonValue*)))
        return false;
    map->bucketCount = static_cast<std::int32_t>(count);
    map->threshold = ThresholdOf(map->bucketCount, map->loadFactor);
    return true;
}

// Puts `value` in the place of the member that `link` holds and answers that member, unlinked.
JsonValue* ReplaceAt(JsonMap* map, JsonValue** link, JsonValue* value)
{
    JsonValue* old = *link;
    value->key = old->key;
    value->position = old->position;
    *link = value;
    map->order.items[old->position] = value;
    old->key = nullptr;
    old->position = -1;
    old->parent = JsonOwner(map->order.heap);
    return old;
}

// Adds a member of a key that the map does not hold, last or at `position` of the order;
// `slots` is the map's index, if any, and `walked` the number of members its lookup passed.
int AddMember(JsonMap* map, JsonValue** slots, std::optional<std::int32_t> position, std::int32_t hash,
              std::u16string_view key, JsonValue* value, std::int32_t walked, const char16_t* carried)
{
    if (position && (*position < 0 || *position > map->memberCount))
        return -1;
    // Only keys chosen to collide make so long a run; from now on nobody can choose them.
    if (!map->keyed && walked >= kJsonLongChain) {
        map->keyed = 1;
        if (JsonValue** rekeyed = Index(map, static_cast<std::int64_t>(SlotCount(slots)))) {
            slots = rekeyed;
            hash = MapHash(map, key);
        } else {
            map->keyed = 0;
        }
    }
    if (map->memberCount >= map->threshold && !JsonMapRehash(map))
        return -1;
    if (map->memberCount >= kJsonMostMembers)
        return -1;
    if (slots && 2 * (static_cast<std::uint64_t>(map->memberCount) + 1) > SlotCount(slots) &&
        !(slots = Index(map, 2 * static_cast<std::int64_t>(SlotCount(slots)))))
        return -1;
    const char16_t* copy =
        carried ? carried : JsonShareKey(map->order.heap, key, map->keyed ? JsonKeyHash(key) : hash);
    if (!copy)
        return -1;
    std::int32_t placed = position ? PtrArrayInsertAt(&map->order, *position, value) : PtrArrayAppend(&map->order, value);
    if (placed < 0) {
        if (!carried)
            JsonReleaseKey(map->order.heap, copy);
        return -1;
    }
    value->key = copy;
    // Only an insertion moves the members after it.
    if (placed == map->order.count - 1)
        value->position = placed;
    else
        JsonMapRenumber(map, placed);
    if (slots)
        Place(slots, value, hash);
    ++map->memberCount;
    return 0;
}

// `carried`: the key text the value brings along for a new member (else the key is copied).
int PutMember(JsonMap* map, std::optional<std::int32_t> position, std::u16string_view key, JsonValue* value,
              JsonValue** replaced, const char16_t* carried = nullptr)
{
    if (replaced)
        *replaced = nullptr;
    if (!map || !value)
        return -1;
    // From this many members on, a new key's lookup may pass enough of them to tell (AddMember).
    JsonValue** slots = SlotsOf(map);
    if (!slots && map->memberCount >= kJsonLongChain && !(slots = Index(map, SlotsFor(map->memberCount + 1))))
        return -1;
    std::int32_t hash = MapHash(map, key);
    std::int32_t walked = 0;
    if (JsonValue** link = FindLink(map, slots, hash, key, &walked)) {
        JsonValue* old = ReplaceAt(map, link, value);
        if (replaced)
            *replaced = old;
        return 1;
    }
    return AddMember(map, slots, position, hash, key, value, walked, carried);
}

}  // namespace

JsonValue* JsonLookupMember(const JsonMap* map, std::u16string_view key)
{
    if (!map)
        return nullptr;
    JsonValue** link = FindLink(map, IndexOf(map), MapHash(map, key), key);
    return link ? *link : nullptr;
}

int JsonMapPut(JsonMap* map, std::u16string_view key, JsonValue* value, JsonValue** replaced)
{
    return PutMember(map, std::nullopt, key, value, replaced);
}

int JsonMapAdopt(JsonMap* map, JsonValue* member, JsonValue** replaced)
{
    const char16_t* carried = member->key;
    member->key = nullptr;
    int put = PutMember(map, std::nullopt, JsonTextView(carried), member, replaced, carried);
    if (put != 0 && map)
        JsonReleaseKey(map->order.heap, carried);
    return put;
}

int JsonMapInsertAt(JsonMap* map, std::int32_t position, std::u16string_view key, JsonValue* value)
{
    return PutMember(map, position, key, value, nullptr);
}

int JsonMapRemove(JsonMap* map, std::u16string_view key)
{
    if (!map)
        return 0;
    JsonValue** slots = IndexOf(map);
    JsonValue** link = FindLink(map, slots, MapHash(map, key), key);
    if (!link)
        return 0;
    JsonValue* member = *link;
    if (slots)
        Unslot(map, slots, link);
    --map->memberCount;
    std::int32_t at = member->position;
    PtrArrayRemoveAt(&map->order, at);
    JsonMapRenumber(map, at);
    JsonReleaseKey(map->order.heap, member->key);
    member->key = nullptr;
    member->position = -1;
    member->parent = JsonOwner(map->order.heap);
    return 1;
}

bool JsonMapRehash(JsonMap* map)
{
    return Rebucket(map, 2 * static_cast<std::int64_t>(map->bucketCount) + 1);
}

void JsonMapRenumber(JsonMap* map, std::int32_t from)
{
    for (std::int32_t i = from; i < map->order.count; ++i)
        map->order.items[i]->position = i;
}

std::u16string_view JsonNumberText(double value, char16_t (&buffer)[32])
{
    // NaN and the infinities have no JSON form: they read and write as null.
    if (!std::isfinite(value))
        return kNullText;
    // The shortest text that reads back as the same double; a whole number gets ".0" so that
    // it reads back as a number, not as a long.
    char narrow[32];
    auto result = std::to_chars(narrow, narrow + sizeof narrow - 2, value);
    std::size_t n = static_cast<std::size_t>(result.ptr - narrow);
    if (std::string_view(narrow, n).find_first_of(".e") == std::string_view::npos) {
        narrow[n++] = '.';
        narrow[n++] = '0';
    }
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = static_cast<char16_t>(narrow[i]);
    return {buffer, n};
}

std::u16string_view JsonLongText(std::int64_t value, char16_t (&buffer)[32])
{
    // Made from the last digit on, two at a time: the writer makes one for every long.
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    auto magnitude = static_cast<std::uint64_t>(value);
    if (value < 0)
        magnitude = 0 - magnitude;
    char16_t* const end = buffer + 32;
    char16_t* first = end;
    while (magnitude >= 100) {
        std::size_t pair = 2 * (magnitude % 100);
        magnitude /= 100;
        *--first = static_cast<char16_t>(kPairs[pair + 1]);
        *--first = static_cast<char16_t>(kPairs[pair]);
    }
    if (magnitude >= 10) {
        *--first = static_cast<char16_t>(kPairs[2 * magnitude + 1]);
        *--first = static_cast<char16_t>(kPairs[2 * magnitude]);
    } else {
        *--first = static_cast<char16_t>(u'0' + magnitude);
    }
    if (value < 0)
        *--first = u'-';
    return {first, static_cast<std::size_t>(end - first)};
}

JsonValue* JsonNewValue(JsonHeap* heap, JsonType type)
{
    switch (type) {
    case JsonType::Null:
    case JsonType::String:
        return NewRecord(heap, type);
    case JsonType::Number:
        return JsonNewNumber(heap, 0.0);
    case JsonType::Long:
        return JsonNewLong(heap, 0);
    case JsonType::Bool:
        return JsonNewBool(heap, false);
    case JsonType::Array: {
        JsonValue* value = NewRecord(heap, type);
        if (value)
            value->payload.elements = JsonNewPtrArray(heap);
        return value;
    }
    case JsonType::Object: {
        JsonValue* value = NewRecord(heap, type);
        if (value)
            value->payload.members = JsonNewMap(heap);
        return value;
    }
    default:
        return nullptr;
    }
}

JsonValue* JsonNewNumber(JsonHeap* heap, double value, std::u16string_view text)
{
    JsonValue::Payload payload{};
    payload.number = value;
    return NewScalar(heap, JsonType::Number, payload, text);
}

JsonValue* JsonNewLong(JsonHeap* heap, std::int64_t value, std::u16string_view text)
{
    JsonValue::Payload payload{};
    payload.integer = value;
    return NewScalar(heap, JsonType::Long, payload, text);
}

JsonValue* JsonNewBool(JsonHeap* heap, bool value)
{
    JsonValue::Payload payload{};
    payload.boolean = value ? 1 : 0;
    return NewScalar(heap, JsonType::Bool, payload, {});
}

JsonValue* JsonNewString(JsonHeap* heap, std::u16string_view text)
{
    const char16_t* copy = JsonCopyText(heap, text);
    if (!copy)
        return nullptr;
    JsonValue* value = NewRecord(heap, JsonType::String);
    if (!value) {
        JsonFreeText(heap, copy, static_cast<std::uint32_t>(text.size()));
        return nullptr;
    }
    value->payload.text = copy;
    value->length = static_cast<std::uint32_t>(text.size());
    return value;
}

bool JsonSetNull(JsonValue* value)
{
    JsonNodeClear(value);
    value->type = JsonType::Null;
    return true;
}

bool JsonSetNumber(JsonValue* value, double number, std::u16string_view text)
{
    JsonValue::Payload payload{};
    payload.number = number;
    return SetScalar(value, JsonType::Number, payload, text);
}

bool JsonSetLong(JsonValue* value, std::int64_t number, std::u16string_view text)
{
    JsonValue::Payload payload{};
    payload.integer = number;
    return SetScalar(value, JsonType::Long, payload, text);
}

bool JsonSetBool(JsonValue* value, bool truth)
{
    JsonValue::Payload payload{};
    payload.boolean = truth ? 1 : 0;
    return SetScalar(value, JsonType::Bool, payload, {});
}

bool JsonSetString(JsonValue* value, std::u16string_view text)
{
    const char16_t* copy = JsonCopyText(value->Heap(), text);
    if (!copy)
        return false;
    JsonNodeClear(value);
    value->type = JsonType::String;
    value->payload.text = copy;
    value->length = static_cast<std::uint32_t>(text.size());
    return true;
}

std::u16string_view JsonValue::Text(char16_t (&buffer)[32]) const
{
    if (!HasSourceText(type) || keepsText)
        return KeptText();
    if (type == JsonType::Bool)
        return JsonTextView(payload.boolean ? kTrue.units : kFalse.units);
    return type == JsonType::Number ? JsonNumberText(payload.number, buffer) : JsonLongText(payload.integer, buffer);
}

void JsonTakeContent(JsonValue* target, JsonValue* source)
{
    JsonNodeClear(target);
    target->type = source->type;
    target->payload = source->payload;
    target->length = source->length;
    target->keepsText = source->keepsText;
    if (source->type == JsonType::Array && source->payload.elements) {
        PtrArray* elements = source->payload.elements;
        for (std::int32_t i = 0; i < elements->count; ++i)
            elements->items[i]->parent = target;
    } else if (source->type == JsonType::Object && source->payload.members) {
        PtrArray& order = source->payload.members->order;
        for (std::int32_t i = 0; i < order.count; ++i)
            order.items[i]->parent = target;
    }
    source->payload = {};
    source->length = 0;
    source->Heap()->Destroy(source);
}

bool JsonMakeObject(JsonValue* value, std::int32_t bucketCount)
{
    if (!value || (bucketCount > 0 && !FitsBlock(bucketCount, sizeof(JsonValue*))))
        return false;
    JsonMap* map = JsonNewMap(value->Heap(), bucketCount > 0 ? bucketCount : kJsonDefaultBuckets);
    JsonNodeClear(value);
    value->type = JsonType::Object;
    value->payload.members = map;
    return true;
}

bool JsonMakeArray(JsonValue* value, std::int32_t capacity)
{
    if (!value || (capacity > 0 && !FitsBlock(capacity, sizeof(JsonValue*))))
        return false;
    PtrArray* elements = JsonNewPtrArray(value->Heap(), capacity > 0 ? capacity : kJsonDefaultCapacity);
    JsonNodeClear(value);
    value->type = JsonType::Array;
    value->payload.elements = elements;
    return true;
}

void JsonNodeClear(JsonValue* value)
{
    // A null (every new record) owns nothing.
    if (!value || value->type == JsonType::Null)
        return;
    JsonHeap* heap = value->Heap();
    JsonValue* pending = nullptr;
    ReleaseContent(value, pending, heap);
    FreeAll(pending, heap);
}

void JsonFreeNode(JsonValue* value)
{
    if (!value)
        return;
    JsonHeap* heap = value->Heap();
    // The end of the list of values to free (FreeAll).
    value->parent = JsonOwner(heap);
    FreeAll(value, heap);
}

JsonValue* JsonCloneNode(const JsonValue* value, JsonHeap* heap)
{
    if (!value)
        return nullptr;
    if (!heap)
        heap = value->Heap();
    JsonValue* root = CloneShell(value, heap);
    if (!root)
        return nullptr;
    // Containers still to fill: each source container with its copy.
    std::vector<std::pair<const JsonValue*, JsonValue*>> work;
    if (JsonChildCount(value) > 0)
        work.emplace_back(value, root);
    while (!work.empty()) {
        auto [source, copy] = work.back();
        work.pop_back();
        std::int32_t count = JsonChildCount(source);
        for (std::int32_t i = 0; i < count; ++i) {
            const JsonValue* child = JsonChildAt(source, i);
            JsonValue* childCopy = CloneShell(child, heap);
            bool stored = childCopy && (source->type == JsonType::Array ? JsonAppendElement(copy, childCopy)
                                                                         : JsonStoreMember(copy, child->Key(), childCopy));
            if (!stored) {
                JsonFreeNode(root);
                return nullptr;
            }
            if (JsonChildCount(child) > 0)
                work.emplace_back(child, childCopy);
        }
    }
    return root;
}

std::int32_t JsonChildCount(const JsonValue* value)
{
    if (!value)
        return 0;
    if (value->type == JsonType::Array && value->payload.elements)
        return value->payload.elements->count;
    if (value->type == JsonType::Object && value->payload.members)
        return value->payload.members->memberCount;
    return 0;
}

JsonValue* JsonChildAt(const JsonValue* value, std::int32_t index)
{
    if (!value)
        return nullptr;
    if (value->type == JsonType::Array)
        return PtrArrayAt(value->payload.elements, index);
    if (value->type == JsonType::Object && value->payload.members)
        return PtrArrayAt(&value->payload.members->order, index);
    return nullptr;
}

bool JsonEnsureContainer(JsonValue* value)
{
    if (value->type == JsonType::Array) {
        if (!value->payload.elements)
            value->payload.elements = JsonNewPtrArray(value->Heap());
        return value->payload.elements != nullptr;
    }
    if (value->type == JsonType::Object) {
        if (!value->payload.members)
            value->payload.members = JsonNewMap(value->Heap());
        return value->payload.members != nullptr;
    }
    return false;
}

bool JsonStoreMember(JsonValue* object, std::u16string_view key, JsonValue* child)
{
    if (object->type != JsonType::Object)
        JsonMakeObject(object);
    if (!JsonEnsureContainer(object)) {
        JsonFreeNode(child);
        return false;
    }
    JsonValue* old = nullptr;
    child->parent = object;
    int put = JsonMapPut(object->payload.members, key, child, &old);
    if (old)
        JsonFreeNode(old);
    if (put < 0) {
        JsonFreeNode(child);
        return false;
    }
    return true;
}

namespace {

// JsonStoreMembers into a map without members that stays too small for an index: the member
// order is searched for each key, as such a map's lookups do.
void StoreFewMembers(JsonMap* map, JsonValue* object, JsonValue* const* members, std::size_t count)
{
    JsonValue** items = map->order.items;
    std::int32_t held = 0;
    // A bit for each of 64 classes of keys held: a key of a class not held is new unsearched.
    // Equal keys are of one class, which their length and end units make.
    std::uint64_t classes = 0;
    for (std::size_t k = 0; k < count; ++k) {
        JsonValue* member = members[k];
        std::u16string_view key = member->Key();
        std::uint32_t mix = static_cast<std::uint32_t>(key.size());
        if (!key.empty())
            mix = (mix * 31 + key.front()) * 31 + key.back();
        std::uint64_t bit = std::uint64_t{1} << (mix * 0x9E3779B1u >> 26);
        std::int32_t at = held;
        if (classes & bit) {
            at = 0;
            while (at < held && !HasKey(items[at], key))
                ++at;
        }
        classes |= bit;
        member->position = at;
        member->parent = object;
        if (at == held) {
            items[held++] = member;
            continue;
        }
        JsonValue* old = items[at];
        JsonReleaseKey(map->order.heap, member->key);
        member->key = old->key;
        items[at] = member;
        old->key = nullptr;
        old->position = -1;
        old->parent = JsonOwner(map->order.heap);
        JsonFreeNode(old);
    }
    map->order.count = held;
    map->memberCount = held;
}

}  // namespace

bool JsonStoreMembers(JsonValue* object, JsonValue* const* members, std::size_t count, std::size_t* stored)
{
    *stored = 0;
    JsonMap* map = object->type == JsonType::Object ? object->payload.members : nullptr;
    if (!map || !PtrArrayReserve(&map->order, static_cast<std::int64_t>(map->order.count) + static_cast<std::int64_t>(count)))
        return false;
    if (map->memberCount == 0 && !map->indexed && !map->keyed && count < static_cast<std::size_t>(kJsonLongChain)) {
        StoreFewMembers(map, object, members, count);
        *stored = count;
        // The bucket count and threshold those keys would have grown the map to, one by one.
        while (map->threshold < map->memberCount)
            JsonMapRehash(map);
        return true;
    }
    // The index they need when all are new, made once instead of again as they come in. A map
    // that had none gives it back once the repeated names are found, until a lookup needs one.
    const bool indexed = map->indexed;
    const std::int64_t most = static_cast<std::int64_t>(map->memberCount) + static_cast<std::int64_t>(count);
    JsonValue** slots = SlotsOf(map);
    if (most > kJsonLongChain && (!slots || static_cast<std::int64_t>(SlotCount(slots)) < SlotsFor(most)) &&
        !Index(map, SlotsFor(most)))
        return false;
    bool filled = true;
    for (; *stored < count; ++*stored) {
        JsonValue* member = members[*stored];
        member->parent = object;
        JsonValue* replaced = nullptr;
        int put = JsonMapAdopt(map, member, &replaced);
        JsonFreeNode(replaced);
        if (put < 0) {
            filled = false;
            break;
        }
    }
    if (!indexed)
        FreeSlots(map);
    return filled;
}

bool JsonPadArray(JsonValue* array, std::int64_t count)
{
    if (count - array->payload.elements->count > kJsonLongestPadding)
        return false;
    JsonHeap* heap = array->Heap();
    while (array->payload.elements->count < count) {
        JsonValue* element = JsonNewValue(heap, JsonType::Null);
        if (!element || !JsonAppendElement(array, element))
            return false;
    }
    return true;
}

bool JsonAppendElement(JsonValue* array, JsonValue* child)
{
    if (array->type != JsonType::Array)
        JsonMakeArray(array);
    if (!JsonEnsureContainer(array) || PtrArrayAppend(array->payload.elements, child) < 0) {
        JsonFreeNode(child);
        return false;
    }
    child->parent = array;
    return true;
}
