// Fresh memory is backed page by page on its first touch, and for a block of many megabytes
// those first touches can cost more than writing the block. Where the system backs ordinary
// memory with large pages on request, a large block asks for them before it is first touched;
// elsewhere, and for small blocks, this does nothing. It is advice: contents and sizes are
// the same either way.
#pragma once

#include <cstddef>
#include <cstring>

// The size from which a block asks for large pages: a block this large is most likely mapped
// fresh from the system for itself, while smaller ones reuse memory the process already has.
constexpr std::size_t kLargeBlockBytes = std::size_t{32} << 20;

void AdviseLargePages(void* block, std::size_t bytes);

// The size of a block that one large page can back, where the system has them.
constexpr std::size_t kLargePageBlockBytes = std::size_t{2} << 20;

// A block of kLargePageBlockBytes, placed and advised so that one large page can back it where
// the system backs ordinary memory with them on request; null when there is no memory. For the
// many same-sized blocks of a large tree. Fresh from the system rather than from the C heap,
// whose own records beside a block would touch its pages before the advice.
void* AllocateLargePageBlock();
// Gives back a block of AllocateLargePageBlock; null is ignored.
void FreeLargePageBlock(void* block);

// Moves a block of `oldBytes` bytes, the first `used` of them taken, to one of `bytes` bytes
// from `heap`, which allocates, frees and reallocates as JsonHeap does; null on failure, with
// the old block untouched. A smaller block grows in place where it can; a large one moves to a
// fresh block that asks for large pages before it is touched, as growing in place would split
// them.
template <class Heap>
void* GrowBlock(Heap& heap, void* block, std::size_t oldBytes, std::size_t used, std::size_t bytes)
{
    if (bytes < kLargeBlockBytes)
        return heap.Reallocate(block, oldBytes, bytes);
    void* fresh = heap.Allocate(bytes);
    if (!fresh)
        return nullptr;
    AdviseLargePages(fresh, bytes);
    if (used)
        std::memcpy(fresh, block, used);
    heap.Free(block, oldBytes);
    return fresh;
}
