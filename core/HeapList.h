// A growable list of values of one item type (3 integer, 10 text, 11 byte array, 20 block,
// 21 UTF-16 text). What is appended is copied in and freed with the list; reads hand out copies.
// The capacity grows from c to 2c + 1 slots (8, 17, 35, 71, ...).
#pragma once

#include "core/HashTableCore.h"

#include <cstdint>
#include <memory>
#include <vector>

class HeapList {
public:
    static constexpr std::int32_t kDefaultCapacity = 8;

    // Null for a negative count or capacity, a count above the capacity, or a capacity whose
    // slots would not fit a block. The first `initialCount` elements read as 0.
    static std::unique_ptr<HeapList> Create(ItemType elementType, std::int32_t initialCount = 0,
                                            std::int32_t capacity = kDefaultCapacity);

    // Copies the value in by the element type (a text up to its NUL; a value of a type outside
    // the five is stored as 0) and answers its 0-based index.
    std::int32_t Append(const HashItemRef& value);
    // Replaces the slots by 2 x capacity + extra + 1 of them, keeping the elements; nothing
    // changes when that many would not fit a block.
    void Grow(std::int32_t extra = 0);
    // Copies of the elements in order into `out`; the count.
    std::int32_t ToArray(std::vector<HashItem>& out) const;

    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return static_cast<std::int32_t>(slots_.size()); }
    ItemType ElementType() const { return elementType_; }
    const HashItem& At(std::int32_t index) const { return slots_[static_cast<std::size_t>(index)]; }

private:
    HeapList(ItemType elementType, std::int32_t count, std::int32_t capacity);
    HashItem Empty() const;

    ItemType elementType_;
    std::int32_t count_;
    std::vector<HashItem> slots_;
};
