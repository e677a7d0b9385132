/*
 * Finds a map's slot array from the map's address by linear probing. Hold, Find and Drop go
 * through Where, which needs a table with an empty entry to stop at; a nonzero count tells them
 * that there is a table. Hold grows the table before it would be more than half full, and Drop
 * frees it with its last entry.
 */
#include "json/JsonIndexTable.h"

#include "json/JsonHeap.h"
#include "json/JsonProbing.h"

#include <cstdint>

namespace {

constexpr std::size_t kFirstEntries = 16;

}  // namespace

std::size_t JsonIndexTable::HomeOf(const JsonMap* map) const
{
    // Maps are blocks of whole granules, so their lowest address bits say nothing.
    const std::uint64_t x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(map) >> 3) *
                            0x9E3779B97F4A7C15ull;
    // The mask works only for a power of two, which starting at 16 and doubling preserves.
    return static_cast<std::size_t>(x >> 32) & (capacity_ - 1);
}

JsonIndexTable::Entry* JsonIndexTable::Where(const JsonMap* map) const
{
    const std::size_t mask = capacity_ - 1;
    std::size_t at = HomeOf(map);
    while (entries_[at] && entries_[at].map != map)
        at = (at + 1) & mask;
    return &entries_[at];
}

JsonValue** JsonIndexTable::Find(const JsonMap* map) const
{
    return count_ ? Where(map)->slots : nullptr;
}

bool JsonIndexTable::Grow(JsonHeap& heap)
{
    const std::size_t capacity = capacity_ ? 2 * capacity_ : kFirstEntries;
    auto* entries = static_cast<Entry*>(heap.Allocate(capacity * sizeof(Entry)));
    if (!entries)
        return false;
    for (std::size_t i = 0; i < capacity; ++i)
        new (&entries[i]) Entry();
    Entry* old = entries_;
    const std::size_t oldCapacity = capacity_;
    entries_ = entries;
    capacity_ = capacity;
    // Homes depend on the capacity, so each entry is placed anew and not copied to its old
    // position.
    for (std::size_t i = 0; i < oldCapacity; ++i)
        if (old[i])
            JsonProbePlace(entries_, capacity_ - 1, HomeOf(old[i].map), old[i]);
    heap.Free(old, oldCapacity * sizeof(Entry));
    return true;
}

bool JsonIndexTable::Hold(JsonHeap& heap, const JsonMap* map, JsonValue** slots)
{
    if (count_) {
        if (Entry* held = Where(map); *held) {
            held->slots = slots;
            return true;
        }
    }
    // Replacing a held index never gets here, so it cannot fail. With 16 entries the eighth index
    // still fits (2 * 8 = 16); the ninth doubles the table first.
    if (2 * (count_ + 1) > capacity_ && !Grow(heap))
        return false;
    *Where(map) = {map, slots};
    ++count_;
    return true;
}

void JsonIndexTable::Drop(JsonHeap& heap, const JsonMap* map)
{
    if (!count_)
        return;
    Entry* held = Where(map);
    if (!*held)
        return;
    // Simply emptying the entry would cut the probe runs that pass over it.
    JsonProbeRemove(entries_, capacity_ - 1, static_cast<std::size_t>(held - entries_),
                    [this](const Entry& entry) { return HomeOf(entry.map); });
    if (--count_ == 0) {
        heap.Free(entries_, capacity_ * sizeof(Entry));
        entries_ = nullptr;
        capacity_ = 0;
    }
}
