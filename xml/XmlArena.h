// The memory of a tree's records and texts: blocks taken from the heap and handed out in
// order, never one by one given back, so a whole tree goes by freeing its blocks without a walk.
// Blocks double in size up to 2 MB.
// An arena is counted: every tree that may hold its records or texts keeps a reference, through
// the arena set of its topmost node.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class XmlArena {
public:
    // A new arena with count 1; null when it cannot be made.
    static XmlArena* Create();

    XmlArena(const XmlArena&) = delete;
    XmlArena& operator=(const XmlArena&) = delete;

    // Frees the blocks kept for the arenas to come, which the process holds beyond its trees.
    static void ReleaseSpareBlocks();

    void AddRef() { ++refs_; }
    // Frees every block once the last reference goes.
    void Release();

    // Room for a record of `bytes` (above zero) made of pointers and integers; null when no
    // block can be had. Records are taken from the top of the current block downwards and texts
    // from its bottom upwards, so that neither needs aligning: blocks start and end aligned for
    // a pointer, and records are sized in pointers.
    void* Allocate(std::size_t bytes)
    {
        bytes = (bytes + alignof(void*) - 1) & ~(alignof(void*) - 1);
        if (bytes <= static_cast<std::size_t>(top_ - next_)) {
            top_ -= bytes;
            return top_;
        }
        return AllocateFromNewBlock(bytes, true);
    }
    // Room for `count` units (above zero); null when no block can be had.
    char16_t* AllocateUnits(std::size_t count)
    {
        if (count > SIZE_MAX / sizeof(char16_t))
            return nullptr;
        const std::size_t bytes = count * sizeof(char16_t);
        if (bytes <= static_cast<std::size_t>(top_ - next_)) {
            char* at = next_;
            next_ += bytes;
            return reinterpret_cast<char16_t*>(at);
        }
        return static_cast<char16_t*>(AllocateFromNewBlock(bytes, false));
    }
    // Takes back the last `bytes` of the units handed out last, from `from` on, so that a text
    // that came out shorter than its room leaves no gap; elsewhere they stay unused.
    void GiveBack(const void* from, std::size_t bytes)
    {
        const char* at = static_cast<const char*>(from);
        if (at + bytes == next_)
            next_ -= bytes;
    }

private:
    struct Block {
        Block* next;
        std::size_t size;  // usable bytes after the header
    };
    class SpareBlocks;

    XmlArena() = default;
    ~XmlArena();
    // A block with room for at least `bytes`, becoming the current one unless it is a large
    // one of its own; the room is taken from its top for a record, else from its bottom.
    void* AllocateFromNewBlock(std::size_t bytes, bool record);
    // A block of the largest size, a kept one where there is; null when there is no memory.
    static Block* NewLargestBlock();

    std::atomic<long> refs_{1};
    Block* blocks_ = nullptr;
    char* next_ = nullptr;  // the first byte free for texts
    char* top_ = nullptr;   // the end of the room free for records
    std::size_t nextBlockSize_ = kFirstBlockSize;

    static constexpr std::size_t kFirstBlockSize = 1024;
};

// The arenas that a tree's records and texts lie in, each held by one reference; the topmost
// node of a tree (a document or a free node) owns one.
class XmlArenaSet {
public:
    // A set holding `arena`, which becomes its first.
    explicit XmlArenaSet(XmlArena* arena);
    ~XmlArenaSet();
    XmlArenaSet(const XmlArenaSet&) = delete;
    XmlArenaSet& operator=(const XmlArenaSet&) = delete;

    // Adds a reference to each arena of `other` that is not held yet; false, nothing added,
    // when there is no memory.
    bool Merge(const XmlArenaSet& other);
    // A new set holding the same arenas; null when there is no memory.
    XmlArenaSet* Copy() const;

private:
    XmlArenaSet() = default;

    std::vector<XmlArena*> arenas_;
};
