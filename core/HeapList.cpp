/*
 * Holds its elements in a vector of ready-made slots, of which the first count_ are in use and the
 * rest hold the empty value. An append fills the slot at count_ and grows the vector first when
 * none is left.
 */
#include "core/HeapList.h"

#include "core/BlockSize.h"

#include <cstring>

std::unique_ptr<HeapList> HeapList::Create(ItemType elementType, std::int32_t initialCount,
                                           std::int32_t capacity)
{
    // A count above the capacity would make the next append write past the slots.
    if (initialCount < 0 || initialCount > capacity || !FitsBlock(capacity, sizeof(HashItem)))
        return nullptr;
    return std::unique_ptr<HeapList>(new HeapList(elementType, initialCount, capacity));
}

HeapList::HeapList(ItemType elementType, std::int32_t count, std::int32_t capacity)
    : elementType_(elementType), count_(count), slots_(static_cast<std::size_t>(capacity), Empty())
{
}

HashItem HeapList::Empty() const
{
    HashItem empty;
    // An empty integer is an ordinary 0; the empty value of the other types carries the null mark.
    empty.null = elementType_ != ItemType::Integer;
    return empty;
}

std::int32_t HeapList::Append(const HashItemRef& value)
{
    if (count_ == Capacity())
        Grow();
    if (count_ == Capacity())
        return -1;  // no more slots can be made
    HashItem& slot = slots_[static_cast<std::size_t>(count_)];
    if (!IsItemType(static_cast<std::int32_t>(elementType_))) {
        slot = Empty();
    } else if (elementType_ == ItemType::Text && value.data) {
        // The text ends at its first NUL or, without one, at its given size: "ab", NUL, "c" with
        // size 4 is stored as 2 bytes.
        const void* nul = std::memchr(value.data, 0, value.size);
        std::size_t size = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - value.data)
                               : value.size;
        slot = HashItem(elementType_, HashItemRef::Bytes(value.data, size));
    } else {
        slot = HashItem(elementType_, value);
    }
    return count_++;
}

void HeapList::Grow(std::int32_t extra)
{
    // Counted in 64 bits so that doubling cannot overflow: 8 slots and no extra give 2 * 8 + 0 + 1
    // = 17. A negative extra could bring this under the count, which would cut off elements.
    std::int64_t grown = 2 * static_cast<std::int64_t>(Capacity()) + extra + 1;
    if (grown < count_ || !FitsBlock(grown, sizeof(HashItem)))
        return;
    slots_.resize(static_cast<std::size_t>(grown), Empty());
}

std::int32_t HeapList::ToArray(std::vector<HashItem>& out) const
{
    out.assign(slots_.begin(), slots_.begin() + count_);
    return count_;
}
