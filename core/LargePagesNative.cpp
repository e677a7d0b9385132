#include "core/LargePages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void Advise(std::uintptr_t start, std::uintptr_t end)
{
#ifdef MADV_HUGEPAGE
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // a refusal changes nothing
#else
    (void)start;
    (void)end;
#endif
}

// `span` bytes mapped and cut to the `size` bytes from the first multiple of `size` in them;
// null when they hold none, or there is no memory.
void* MapAligned(std::uintptr_t size, std::uintptr_t span)
{
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (at + size - 1) / size * size;
    if (start + size > at + span) {
        munmap(mapped, span);
        return nullptr;
    }
    if (start > at)
        munmap(mapped, start - at);
    if (at + span > start + size)
        munmap(reinterpret_cast<void*>(start + size), at + span - start - size);
    return reinterpret_cast<void*>(start);
}

}  // namespace

void AdviseLargePages(void* block, std::size_t bytes)
{
    if (!block || bytes < kLargeBlockBytes)
        return;
    static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // The advice covers the block's whole pages.
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    Advise((at + kPage - 1) / kPage * kPage, (at + bytes) / kPage * kPage);
}

void* AllocateLargePageBlock()
{
    // Aligned to its size, the block is one large page. Many systems align a mapping that
    // large by themselves; elsewhere one with a block to spare is cut to an aligned block.
    constexpr std::uintptr_t kSize = kLargePageBlockBytes;
    void* block = MapAligned(kSize, kSize);
    if (!block)
        block = MapAligned(kSize, 2 * kSize);
    if (block) {
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        Advise(at, at + kSize);
    }
    return block;
}

void FreeLargePageBlock(void* block)
{
    if (block)
        munmap(block, kLargePageBlockBytes);
}
