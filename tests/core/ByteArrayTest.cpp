#include "core/ByteArray.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Below and above the size from which a block asks for large pages: the advice never shows in
// the contents.
class ByteArrayWriting : public testing::TestWithParam<std::size_t> {};

TEST_P(ByteArrayWriting, ReservingKeepsTheBytesAndSizingZeroFillsTheRest)
{
    std::size_t size = GetParam();
    ByteArray bytes{1, 2, 3};
    ReserveForWriting(bytes, size);
    EXPECT_EQ(bytes, (ByteArray{1, 2, 3}));
    EXPECT_GE(bytes.capacity(), size);
    ResizeForWriting(bytes, size);
    ASSERT_EQ(bytes.size(), size);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[size - 1], 0);
    ResizeForWriting(bytes, 2);  // shrinking keeps the front
    EXPECT_EQ(bytes, (ByteArray{1, 2}));
}

TEST_P(ByteArrayWriting, StringsToo)
{
    std::string text = "ab";
    ResizeForWriting(text, GetParam());
    ASSERT_EQ(text.size(), GetParam());
    EXPECT_EQ(text.compare(0, 2, "ab"), 0);
    EXPECT_EQ(text.back(), '\0');
}

INSTANTIATE_TEST_SUITE_P(Sizes, ByteArrayWriting, testing::Values(std::size_t{16}, kLargeBlockBytes + 12345));

}  // namespace
