#include "core/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// Each block is usable end to end and lies apart from the others; on the native build it is
// aligned to its size, which is what lets one large page back it.
TEST(LargePages, BlocksAreWholeAndApart)
{
    constexpr std::size_t kSize = kLargePageBlockBytes;
    auto* a = static_cast<unsigned char*>(AllocateLargePageBlock());
    auto* b = static_cast<unsigned char*>(AllocateLargePageBlock());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::memset(a, 0xA5, kSize);
    std::memset(b, 0x5A, kSize);
    EXPECT_EQ(a[0], 0xA5);
    EXPECT_EQ(a[kSize - 1], 0xA5);
    EXPECT_EQ(b[0], 0x5A);
    EXPECT_EQ(b[kSize - 1], 0x5A);
#ifndef _WIN32
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % kSize, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % kSize, 0u);
#endif
    FreeLargePageBlock(a);
    FreeLargePageBlock(b);
    FreeLargePageBlock(nullptr);
}

}  // namespace
