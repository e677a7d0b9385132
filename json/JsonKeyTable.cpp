#include "json/JsonKeyTable.h"

#include "core/BlockSize.h"
#include "json/JsonHeap.h"
#include "json/JsonValue.h"

#include <cstring>

namespace {

// A name block: the count of its holders, then the text as JsonTextLength reads it.
struct NameHeader {
    std::uint32_t holders;
    std::uint32_t length;
};

NameHeader* HeaderOf(const char16_t* key)
{
    return reinterpret_cast<NameHeader*>(const_cast<char*>(reinterpret_cast<const char*>(key)) - sizeof(NameHeader));
}

std::size_t BlockSizeOf(std::size_t units)
{
    return sizeof(NameHeader) + (units + 1) * sizeof(char16_t);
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
    if (slot && JsonTextView(slot) == key && HeaderOf(slot)->holders < UINT32_MAX) {
        ++HeaderOf(slot)->holders;
        return slot;
    }
    // A block holds fewer units than the length field can count.
    auto* header = FitsBlock(static_cast<std::int64_t>(key.size()) + 1, sizeof(char16_t), sizeof(NameHeader))
                       ? static_cast<NameHeader*>(heap.Allocate(BlockSizeOf(key.size())))
                       : nullptr;
    if (!header) {
        if (names_ == 0)
            FreeRecent(heap);
        return nullptr;
    }
    header->holders = 1;
    header->length = static_cast<std::uint32_t>(key.size());
    auto* units = reinterpret_cast<char16_t*>(header + 1);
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
    NameHeader* header = HeaderOf(key);
    if (--header->holders > 0)
        return;
    const char16_t*& slot = recent_[static_cast<std::uint32_t>(JsonKeyHash(JsonTextView(key))) % kSlots];
    if (slot == key)
        slot = nullptr;
    heap.Free(header, BlockSizeOf(header->length));
    if (--names_ == 0)
        FreeRecent(heap);
}

void JsonKeyTable::FreeRecent(JsonHeap& heap)
{
    heap.Free(recent_, kSlots * sizeof(const char16_t*));
    recent_ = nullptr;
}
