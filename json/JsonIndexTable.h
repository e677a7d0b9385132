// The member indexes of the maps of one tree that have one, found by their map, so that a map
// spends no field on an index that most maps never get. Open addressed by the map's address,
// at most half full; its block is had with the first index and freed with the last.
#pragma once

#include <cstddef>

class JsonHeap;
struct JsonMap;
struct JsonValue;

class JsonIndexTable {
public:
    JsonIndexTable() = default;
    JsonIndexTable(const JsonIndexTable&) = delete;
    JsonIndexTable& operator=(const JsonIndexTable&) = delete;

    // The index held for `map`, or null.
    JsonValue** Find(const JsonMap* map) const;
    // Holds `slots` as the index of `map`, in place of one held for it before; false, with
    // nothing changed, when memory runs out.
    bool Hold(JsonHeap& heap, const JsonMap* map, JsonValue** slots);
    // Lets go of the index of `map`, which the caller frees.
    void Drop(JsonHeap& heap, const JsonMap* map);

private:
    struct Entry {
        const JsonMap* map = nullptr;
        JsonValue** slots = nullptr;
        explicit operator bool() const { return map != nullptr; }
    };

    std::size_t HomeOf(const JsonMap* map) const;
    // The entry of `map`, or the empty one where it would go.
    Entry* Where(const JsonMap* map) const;
    bool Grow(JsonHeap& heap);

    Entry* entries_ = nullptr;
    std::size_t capacity_ = 0;  // a power of two, or 0
    std::size_t count_ = 0;
};
