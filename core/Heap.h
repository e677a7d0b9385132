// The heap seam: zero-filled blocks from the process heap or from a heap the caller names.
// Windows builds use HeapAlloc; the native build has one heap, the C library's.
#pragma once

#include <cstddef>

using HeapHandle = void*;

// A zero-filled block from the process heap, or null.
void* ProcessHeapAlloc(std::size_t size);
// True when the block was freed; a null block is not freed and answers false.
bool ProcessHeapFree(void* block);

// A zero-filled block from `heap`, or from the process heap when none is given; null on failure.
void* HeapAllocBlock(std::size_t size, HeapHandle heap = nullptr);
// Frees a block of `heap` (the process heap when none is given); a null block is ignored.
bool HeapFreeBlock(void* block, HeapHandle heap = nullptr);
