// Fresh memory is backed page by page on its first touch, and for a block of many megabytes
// those first touches can cost more than writing the block. Where the system backs ordinary
// memory with large pages on request, a large block asks for them before it is first touched;
// elsewhere, and for small blocks, this does nothing. It is advice: contents and sizes are
// the same either way.
#pragma once

#include <cstddef>

// The size from which a block asks for large pages: a block this large is most likely mapped
// fresh from the system for itself, while smaller ones reuse memory the process already has.
constexpr std::size_t kLargeBlockBytes = std::size_t{32} << 20;

void AdviseLargePages(void* block, std::size_t bytes);
