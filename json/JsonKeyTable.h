// The member names of one tree, shared: a name is counted by the members that hold it, and a
// member given a name that a member was given lately takes the same text, so a name repeated
// in object after object takes one block. A name is freed when its last holder lets go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class JsonHeap;

class JsonKeyTable {
public:
    JsonKeyTable() = default;
    JsonKeyTable(const JsonKeyTable&) = delete;
    JsonKeyTable& operator=(const JsonKeyTable&) = delete;

    // A name text of `heap` holding `key` (read as JsonTextLength reads texts), given to one
    // more holder; null when memory runs out. `hash` is JsonKeyHash(key).
    const char16_t* Share(JsonHeap& heap, std::u16string_view key, std::int32_t hash);
    // One holder lets go of a name that Share gave.
    void Release(JsonHeap& heap, const char16_t* key);

private:
    // The names given lately, one a slot by hash; none owns its name. Had with the first name
    // and freed with the last, so that a tree without names holds none of it.
    static constexpr std::size_t kSlots = 256;
    void FreeRecent(JsonHeap& heap);
    const char16_t** recent_ = nullptr;
    std::size_t names_ = 0;  // names alive
};
