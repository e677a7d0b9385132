#include "core/LargePages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

void AdviseLargePages(void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    if (!block || bytes < kLargeBlockBytes)
        return;
    static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // The advice covers the block's whole pages.
    auto start = (reinterpret_cast<std::uintptr_t>(block) + kPage - 1) / kPage * kPage;
    auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) / kPage * kPage;
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // a refusal changes nothing
#else
    (void)block;
    (void)bytes;
#endif
}
