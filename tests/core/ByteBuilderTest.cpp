/*
 * Checks that ByteBuilder puts the four bytes CR LF CR LF after each appended part, that Clear
 * empties it, and that a copy grows apart from its source.
 */
#include "core/ByteBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteBuilder, EveryPartEndsWithCrLfCrLf)
{
    ByteBuilder builder;
    EXPECT_EQ(builder.Length(), 0);
    EXPECT_TRUE(builder.GetBytes().empty());
    builder.Append({0x61, 0x62});
    builder.Append({});
    // Two bytes plus four, then an empty part that still adds its four: 10.
    EXPECT_EQ(builder.GetBytes(), (ByteArray{0x61, 0x62, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A, 0x0D, 0x0A}));
    EXPECT_EQ(builder.Length(), 10);
    builder.Clear();
    EXPECT_EQ(builder.Length(), 0);
    EXPECT_TRUE(builder.GetBytes().empty());
}

TEST(ByteBuilder, CopiesAreIndependent)
{
    ByteBuilder builder;
    builder.Append({1});
    ByteBuilder copy = builder;
    copy.Append({2});
    EXPECT_EQ(builder.Length(), 5);
    EXPECT_EQ(copy.Length(), 10);
}

}  // namespace
