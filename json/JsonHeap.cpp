/*
 * Serves small blocks from free lists by size class and from chunks carved front to back, and
 * larger ones from the C library behind a linked header. A block carries no size, so callers must
 * give Free and Reallocate the size they asked for; it picks the class or the large path. The
 * count of bytes in use is raised before memory is sought and lowered again on failure, which
 * keeps it exact under a maximum. The destructor releases chunks and large blocks without looking
 * at what lies in them.
 */
#include "json/JsonHeap.h"

#include <cstdlib>
#include <cstring>

#ifdef JSON_HEAP_ASAN
#include <sanitizer/asan_interface.h>
// Blocks that are free or not yet handed out stay poisoned, so a use after free is still caught.
#define POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr std::size_t kLargestChunk = 64 * 1024;

}  // namespace

JsonHeap::JsonHeap(std::size_t maximumSize) : maximum_(maximumSize) {}

JsonHeap::~JsonHeap()
{
    while (chunks_) {
        Chunk* next = chunks_->next;
        // The whole chunk is unpoisoned before it goes back to the C library, free blocks and
        // unused rest included.
        UNPOISON(chunks_, chunks_->size);
        std::free(chunks_);
        chunks_ = next;
    }
    while (large_) {
        LargeBlock* next = large_->next;
        std::free(large_);
        large_ = next;
    }
}

bool JsonHeap::Reserve(std::size_t bytes)
{
    // Testing bytes first keeps maximum_ - bytes from wrapping. With a maximum of 1000 and 900 in
    // use, 100 more fit and 101 do not.
    if (maximum_ && (bytes > maximum_ || inUse_ > maximum_ - bytes))
        return false;
    inUse_ += bytes;
    return true;
}

bool JsonHeap::NewChunk(std::size_t atLeast)
{
    std::size_t size = nextChunk_;
    while (size - sizeof(Chunk) < atLeast)
        size *= 2;
    auto* chunk = static_cast<Chunk*>(std::malloc(size));
    if (!chunk)
        return false;
    chunk->next = chunks_;
    chunk->size = size;
    chunks_ = chunk;
    // The chunk header is a whole number of granules, so every block carved after it is aligned to one.
    static_assert(sizeof(Chunk) % kGranule == 0);
    cursor_ = reinterpret_cast<char*>(chunk) + sizeof(Chunk);
    end_ = reinterpret_cast<char*>(chunk) + size;
    POISON(cursor_, end_ - cursor_);
    // Chunk sizes double from 2048 bytes up to 64 KiB and stay there, so a small tree takes
    // little.
    if (nextChunk_ < kLargestChunk)
        nextChunk_ *= 2;
    return true;
}

void* JsonHeap::AllocateBlock(std::size_t size)
{
    if (size == 0)
        size = 1;
    if (size > kSmallLimit)
        return AllocateLarge(size);
    std::size_t cls = ClassOf(size);
    // A request of 20 bytes gives class 2 and takes 24 bytes; Free works out the same figure from
    // the same size.
    std::size_t rounded = (cls + 1) * kGranule;
    if (!Reserve(rounded))
        return nullptr;
    if (FreeBlock* block = free_[cls]) {
        // The link lies inside the poisoned block, so the block is unpoisoned before next is read.
        UNPOISON(block, rounded);
        free_[cls] = block->next;
        return block;
    }
    if (static_cast<std::size_t>(end_ - cursor_) < rounded) {
        // The rest of the old chunk goes to the free lists instead of being lost.
        while (static_cast<std::size_t>(end_ - cursor_) >= kGranule) {
            // Less than rounded is left, so at most 248 bytes. With 40 left and 64 wanted, one
            // 40-byte block goes to class 4.
            std::size_t left = static_cast<std::size_t>(end_ - cursor_);
            std::size_t piece = left >= kSmallLimit ? kSmallLimit : left / kGranule * kGranule;
            auto* block = reinterpret_cast<FreeBlock*>(cursor_);
            UNPOISON(block, sizeof(FreeBlock));
            block->next = free_[ClassOf(piece)];
            free_[ClassOf(piece)] = block;
            POISON(block, piece);
            cursor_ += piece;
        }
        if (!NewChunk(rounded)) {
            inUse_ -= rounded;
            return nullptr;
        }
    }
    void* block = cursor_;
    cursor_ += rounded;
    UNPOISON(block, rounded);
    return block;
}

void JsonHeap::Free(void* block, std::size_t size)
{
    if (!block)
        return;
    if (size == 0)
        size = 1;
    if (size > kSmallLimit) {
        FreeLarge(block, size);
        return;
    }
    std::size_t cls = ClassOf(size);
    std::size_t rounded = (cls + 1) * kGranule;
    inUse_ -= rounded;
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = free_[cls];
    free_[cls] = freed;
    POISON(block, rounded);
}

void* JsonHeap::AllocateLarge(std::size_t size)
{
    // The first test keeps header plus size from wrapping. Only the payload is counted as in use,
    // not the header.
    if (size > static_cast<std::size_t>(-1) - sizeof(LargeBlock) || !Reserve(size))
        return nullptr;
    auto* block = static_cast<LargeBlock*>(std::malloc(sizeof(LargeBlock) + size));
    if (!block) {
        inUse_ -= size;
        return nullptr;
    }
    block->prev = nullptr;
    block->next = large_;
    if (large_)
        large_->prev = block;
    large_ = block;
    return block + 1;
}

void JsonHeap::FreeLarge(void* payload, std::size_t size)
{
    LargeBlock* block = static_cast<LargeBlock*>(payload) - 1;
    if (block->prev)
        block->prev->next = block->next;
    else
        large_ = block->next;
    if (block->next)
        block->next->prev = block->prev;
    inUse_ -= size;
    std::free(block);
}

void* JsonHeap::Reallocate(void* block, std::size_t oldSize, std::size_t newSize)
{
    if (!block)
        return Allocate(newSize);
    if (oldSize > kSmallLimit && newSize > kSmallLimit) {
        // Growth is counted before the move and taken back if realloc fails; shrinkage is counted
        // only once it has succeeded.
        if (newSize > oldSize && !Reserve(newSize - oldSize))
            return nullptr;
        LargeBlock* old = static_cast<LargeBlock*>(block) - 1;
        // The neighbours are read now, since realloc may free the old header; afterwards they are
        // pointed at the new one.
        LargeBlock* prev = old->prev;
        LargeBlock* next = old->next;
        auto* moved = static_cast<LargeBlock*>(std::realloc(old, sizeof(LargeBlock) + newSize));
        if (!moved) {
            if (newSize > oldSize)
                inUse_ -= newSize - oldSize;
            return nullptr;
        }
        if (newSize < oldSize)
            inUse_ -= oldSize - newSize;
        if (prev)
            prev->next = moved;
        else
            large_ = moved;
        if (next)
            next->prev = moved;
        return moved + 1;
    }
    // When either size is small, both blocks exist for a moment and both count against a maximum.
    void* fresh = Allocate(newSize);
    if (!fresh)
        return nullptr;
    std::memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
    Free(block, oldSize);
    return fresh;
}
