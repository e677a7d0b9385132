#include "core/LargePages.h"

#include <cstdlib>

// Large pages need a privilege that ordinary users lack; blocks stay in ordinary pages.
void AdviseLargePages(void*, std::size_t) {}

// Aligning would only cost address space, which the 32-bit product has little of.
void* AllocateLargePageBlock()
{
    return std::malloc(kLargePageBlockBytes);
}

void FreeLargePageBlock(void* block)
{
    std::free(block);
}
