/*
 * Hands the requests to HeapAlloc and HeapFree, with the process heap in place of a null handle. A
 * block must be freed on the heap it came from.
 */
#include "core/Heap.h"

#include <windows.h>

void* ProcessHeapAlloc(std::size_t size)
{
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
}

bool ProcessHeapFree(void* block)
{
    return block && HeapFree(GetProcessHeap(), 0, block);
}

void* HeapAllocBlock(std::size_t size, HeapHandle heap)
{
    return HeapAlloc(heap ? heap : GetProcessHeap(), HEAP_ZERO_MEMORY, size);
}

bool HeapFreeBlock(void* block, HeapHandle heap)
{
    return block && HeapFree(heap ? heap : GetProcessHeap(), 0, block);
}
