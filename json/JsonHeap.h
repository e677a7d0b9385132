// The allocator of one JSON tree, with the tables of its shared member names and of its maps'
// member indexes. Records of up to 256 bytes come from free lists by size
// class (multiples of 8 bytes, so a short key or number text wastes little), carved out of
// growing chunks; larger blocks come from the C library. The heap is
// released whole, so freeing a document never walks its tree. A heap may be given a maximum
// (as a system heap can), after which allocations fail; 0 means growable.
#pragma once

#include "json/JsonIndexTable.h"
#include "json/JsonKeyTable.h"

#include <cstddef>
#include <new>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JSON_HEAP_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define JSON_HEAP_ASAN 1
#endif

class JsonHeap {
public:
    explicit JsonHeap(std::size_t maximumSize = 0);
    ~JsonHeap();
    JsonHeap(const JsonHeap&) = delete;
    JsonHeap& operator=(const JsonHeap&) = delete;

    // An uninitialised block of `size` bytes, aligned to 8 bytes (the widest field of any
    // record of the module); null on failure.
    void* Allocate(std::size_t size)
    {
#ifndef JSON_HEAP_ASAN
        // The common case, inline: a small block carved from the current chunk of a heap
        // without a maximum and without a freed block of its size to reuse first.
        std::size_t rounded = (size + kGranule - 1) / kGranule * kGranule;
        if (size - 1 < kSmallLimit && !maximum_ && static_cast<std::size_t>(end_ - cursor_) >= rounded &&
            !free_[rounded / kGranule - 1]) {
            void* block = cursor_;
            cursor_ += rounded;
            inUse_ += rounded;
            return block;
        }
#endif
        return AllocateBlock(size);
    }
    // Gives back a block of this heap; `size` is the size it was allocated with.
    void Free(void* block, std::size_t size);
    // Moves the block to one of `newSize` bytes keeping min(oldSize, newSize) bytes; null on
    // failure, with the old block untouched.
    void* Reallocate(void* block, std::size_t oldSize, std::size_t newSize);

    template <class T, class... Args>
    T* Make(Args&&... args)
    {
        void* block = Allocate(sizeof(T));
        return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
    }
    template <class T>
    void Destroy(T* record)
    {
        if (!record)
            return;
        record->~T();
        Free(record, sizeof(T));
    }

    std::size_t MaximumSize() const { return maximum_; }
    // Counts `bytes` that a tree of the heap holds outside it for a while, such as a text being
    // written, against the maximum; false, nothing counted, when they do not fit. Unreserve
    // takes them back.
    bool Reserve(std::size_t bytes);
    void Unreserve(std::size_t bytes) { inUse_ -= bytes; }
    // The member names of the tree, shared.
    JsonKeyTable& Keys() { return keys_; }
    // The member indexes of the tree's maps that have one.
    JsonIndexTable& Indexes() { return indexes_; }
    // Bytes handed out and not yet given back.
    std::size_t BytesInUse() const { return inUse_; }

private:
    static constexpr std::size_t kGranule = 8;
    static constexpr std::size_t kSmallLimit = 256;
    static constexpr std::size_t kClasses = kSmallLimit / kGranule;

    struct FreeBlock {
        FreeBlock* next;
    };
    struct alignas(16) Chunk {
        Chunk* next;
        std::size_t size;
    };
    // Header of a large block; its size keeps the payload aligned like the small blocks.
    struct alignas(16) LargeBlock {
        LargeBlock* prev;
        LargeBlock* next;
    };

    static std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
    // Every case of Allocate: free lists first, then the current chunk, then a new one.
    void* AllocateBlock(std::size_t size);
    bool NewChunk(std::size_t atLeast);
    void* AllocateLarge(std::size_t size);
    void FreeLarge(void* block, std::size_t size);

    FreeBlock* free_[kClasses] = {};
    char* cursor_ = nullptr;
    char* end_ = nullptr;
    Chunk* chunks_ = nullptr;
    std::size_t nextChunk_ = 2048;
    LargeBlock* large_ = nullptr;
    std::size_t maximum_;
    std::size_t inUse_ = 0;
    JsonKeyTable keys_;
    JsonIndexTable indexes_;
};
