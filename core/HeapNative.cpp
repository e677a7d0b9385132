/*
 * Takes blocks from calloc and gives them back with free, whatever heap the caller names.
 */
#include "core/Heap.h"

#include <cstdlib>

void* ProcessHeapAlloc(std::size_t size)
{
    // A size of 0 asks for 1 byte, so that null means failure.
    return std::calloc(1, size ? size : 1);
}

bool ProcessHeapFree(void* block)
{
    if (!block)
        return false;
    std::free(block);
    return true;
}

void* HeapAllocBlock(std::size_t size, HeapHandle)
{
    return ProcessHeapAlloc(size);
}

bool HeapFreeBlock(void* block, HeapHandle)
{
    return ProcessHeapFree(block);
}
