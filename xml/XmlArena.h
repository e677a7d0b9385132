// The memory of a tree's records and texts: blocks taken from the heap and handed out in
// order, never one by one given back, so a whole tree goes by freeing its blocks without a walk.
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

    // Room for `bytes` aligned for a record of pointers and integers; null when no block can
    // be had.
    void* Allocate(std::size_t bytes) { return Take(bytes, alignof(void*)); }
    // Room for `count` units; null when no block can be had.
    char16_t* AllocateUnits(std::size_t count)
    {
        if (count > SIZE_MAX / sizeof(char16_t))
            return nullptr;
        return static_cast<char16_t*>(Take(count * sizeof(char16_t), alignof(char16_t)));
    }
    // Takes back the last `bytes` of the room handed out last, from `from` on, so that a text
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
    // one of its own.
    void* AllocateFromNewBlock(std::size_t bytes);
    // The room from the current block when it has it, else from a new one.
    void* Take(std::size_t bytes, std::size_t alignment)
    {
        const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(next_) + alignment - 1) & ~(alignment - 1);
        if (next_ && at <= reinterpret_cast<std::uintptr_t>(end_) &&
            bytes <= reinterpret_cast<std::uintptr_t>(end_) - at) {
            next_ = reinterpret_cast<char*>(at + bytes);
            return reinterpret_cast<void*>(at);
        }
        return AllocateFromNewBlock(bytes);
    }

    std::atomic<long> refs_{1};
    Block* blocks_ = nullptr;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t nextBlockSize_ = kFirstBlockSize;

    static constexpr std::size_t kFirstBlockSize = 1024;
    static constexpr std::size_t kLargestBlockSize = 64 << 10;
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
