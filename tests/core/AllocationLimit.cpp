// The replacement of the global operator new and delete that AllocationLimit switches; without
// a limit in scope they are malloc and free.
#include "AllocationLimit.h"

#include <cstdlib>
#include <new>

namespace {

// The largest std::size_t value, so no request can exceed it and a thread without a limit goes
// straight to malloc.
constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

// Kept per thread, so a limit set by one test thread leaves requests made on other threads alone.
thread_local std::size_t g_largest = kNoLimit;
thread_local std::size_t g_refused = 0;

void* Allocate(std::size_t size)
{
    if (size > g_largest) {
        ++g_refused;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhaustion here, so a request for zero
    // bytes asks for one.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

}  // namespace

// Remembers the limit already in force, which the destructor puts back, so nested limits must end
// in reverse order of construction, as scopes do.
AllocationLimit::AllocationLimit(std::size_t largestRequest) : previous_(g_largest)
{
    g_largest = largestRequest;
    g_refused = 0;
}

AllocationLimit::~AllocationLimit()
{
    g_largest = previous_;
}

std::size_t AllocationLimit::Refused() const
{
    return g_refused;
}

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so a refusal becomes null
    // here; Allocate has counted it already.
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
