#include "json/JsonKeyTable.h"

#include "core/BlockSize.h"
#include "json/JsonHeap.h"
#include "json/JsonValue.h"

#include <cstring>

namespace {

// A name block: the text as JsonTextLength reads it, with the count of the name's holders in
// the two bytes before its short count.
using Holders = std::uint16_t;
using ShortCount = std::uint16_t;
using LongCount = std::uint32_t;

std::size_t HeaderSize(std::size_t units)
{
    return sizeof(Holders) + sizeof(ShortCount) + (units < kJsonLongText ? 0 : sizeof(LongCount));
}

std::size_t BlockSizeOf(std::size_t units)
{
    return HeaderSize(units) + (units + 1) * sizeof(char16_t);
}

char* BytesBefore(const char16_t* key, std::size_t bytes)
{
    return const_cast<char*>(reinterpret_cast<const char*>(key)) - bytes;
}

Holders HoldersOf(const char16_t* key)
{
    Holders holders;
    std::memcpy(&holders, BytesBefore(key, sizeof(ShortCount) + sizeof holders), sizeof holders);
    return holders;
}

void SetHolders(const char16_t* key, Holders holders)
{
    std::memcpy(BytesBefore(key, sizeof(ShortCount) + sizeof holders), &holders, sizeof holders);
}

}  // namespace

const char16_t* JsonKeyTable::Share(JsonHeap& heap, std::u16string_view key, std::int32_t hash)
{
    // Names of no unit or of one ASCII unit are texts of no heap.
    if (const char16_t* fixed = JsonStaticText(key))
        return fixed;
    if (!recent_) {
        recent_ = static_cast<const char16_t**>(heap.Allocate(kSlots * sizeof(const char16_t*)));
        if (!recent_)
            return nullptr;
        std::memset(recent_, 0, kSlots * sizeof(const char16_t*));
    }
    const char16_t*& slot = recent_[static_cast<std::uint32_t>(hash) % kSlots];
    // A name held as often as its count can count is given again in a block of its own.
    if (slot && JsonTextView(slot) == key && HoldersOf(slot) < UINT16_MAX) {
        SetHolders(slot, static_cast<Holders>(HoldersOf(slot) + 1));
        return slot;
    }
    // A block holds fewer units than the long count can count.
    const std::size_t header = HeaderSize(key.size());
    auto* block = FitsBlock(static_cast<std::int64_t>(key.size()) + 1, sizeof(char16_t), header)
                      ? static_cast<char*>(heap.Allocate(BlockSizeOf(key.size())))
                      : nullptr;
    if (!block) {
        if (names_ == 0)
            FreeRecent(heap);
        return nullptr;
    }
    auto* units = reinterpret_cast<char16_t*>(block + header);
    const ShortCount shortCount = key.size() < kJsonLongText ? static_cast<ShortCount>(key.size()) : kJsonLongText;
    std::memcpy(BytesBefore(units, sizeof shortCount), &shortCount, sizeof shortCount);
    if (shortCount == kJsonLongText) {
        const auto longCount = static_cast<LongCount>(key.size());
        std::memcpy(block, &longCount, sizeof longCount);
    }
    SetHolders(units, 1);
    std::memcpy(units, key.data(), key.size() * sizeof(char16_t));
    units[key.size()] = 0;
    ++names_;
    slot = units;
    return units;
}

void JsonKeyTable::Release(JsonHeap& heap, const char16_t* key)
{
    if (!key || JsonIsStaticText(key))
        return;
    const auto holders = static_cast<Holders>(HoldersOf(key) - 1);
    SetHolders(key, holders);
    if (holders > 0)
        return;
    const std::size_t length = JsonTextLength(key);
    const char16_t*& slot = recent_[static_cast<std::uint32_t>(JsonKeyHash({key, length})) % kSlots];
    if (slot == key)
        slot = nullptr;
    heap.Free(BytesBefore(key, HeaderSize(length)), BlockSizeOf(length));
    if (--names_ == 0)
        FreeRecent(heap);
}

void JsonKeyTable::FreeRecent(JsonHeap& heap)
{
    heap.Free(recent_, kSlots * sizeof(const char16_t*));
    recent_ = nullptr;
}
