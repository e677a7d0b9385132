// Open addressing with linear probing over a power-of-two number of slots, shared by the
// member indexes of maps and the table that finds them. An empty slot is a value-initialised
// one and reads as false.
#pragma once

#include <cstddef>

// Puts `item` into the first empty slot from `home` on; the table has one.
template <class Slot>
void JsonProbePlace(Slot* slots, std::size_t mask, std::size_t home, const Slot& item)
{
    std::size_t at = home;
    while (slots[at])
        at = (at + 1) & mask;
    slots[at] = item;
}

// Empties the slot `hole` and moves up the slots after it that their homes (`homeOf`) let
// move, so that no probe stops early at the hole.
template <class Slot, class HomeOf>
void JsonProbeRemove(Slot* slots, std::size_t mask, std::size_t hole, HomeOf homeOf)
{
    slots[hole] = Slot{};
    for (std::size_t at = (hole + 1) & mask; slots[at]; at = (at + 1) & mask) {
        const std::size_t home = homeOf(slots[at]);
        if (((at - home) & mask) >= ((at - hole) & mask)) {
            slots[hole] = slots[at];
            slots[at] = Slot{};
            hole = at;
        }
    }
}
