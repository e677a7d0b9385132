#include "core/WideTextBuilder.h"

#include "core/TextConvert.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::u16string UnitsOf(const WideTextBuilder& builder)
{
    return std::u16string(WideView(builder.ToWideBytes()));
}

WideTextBuilder Holding(const char* text)
{
    WideTextBuilder builder;
    builder.AppendText(text);
    return builder;
}

TEST(WideTextBuilder, FirstAppendMakesDefaultBlock)
{
    WideTextBuilder builder;
    ASSERT_EQ(builder.AppendText("ab"), 1);
    ASSERT_NE(builder.Block(), nullptr);
    EXPECT_EQ(builder.Block()->Capacity(), 11);
    EXPECT_EQ(builder.Length(), 2);
    EXPECT_EQ(builder.ToWideBytes(), (ByteArray{0x61, 0, 0x62, 0, 0, 0}));
}

TEST(WideTextBuilder, CreateCapacities)
{
    WideTextBuilder builder;
    ASSERT_EQ(builder.Create(0), 1);
    EXPECT_EQ(builder.Block()->Capacity(), 12);
    ASSERT_EQ(builder.Create(), 1);
    EXPECT_EQ(builder.Block()->Capacity(), 11);
}

TEST(WideTextBuilder, GrowthDoublesCapacityPlusAddedUnits)
{
    WideTextBuilder builder;
    builder.AppendText("abcd");
    EXPECT_EQ(builder.Block()->Capacity(), 11);
    builder.AppendText("efghi");
    EXPECT_EQ(builder.Block()->Capacity(), 2 * 11 + 2 * 5 + 2);
    EXPECT_EQ(builder.ToText(), "abcdefghi");
    EXPECT_EQ(builder.UnitAt(9), 0);
}

TEST(WideTextBuilder, OutputsWithoutBlockMakeNone)
{
    WideTextBuilder builder;
    EXPECT_EQ(builder.Length(), 0);
    EXPECT_EQ(builder.ToText(), "");
    EXPECT_EQ(builder.ToWideBytes(), (ByteArray{0, 0}));
    EXPECT_EQ(builder.Pointer(), nullptr);
    EXPECT_EQ(builder.Block(), nullptr);
}

TEST(WideTextBuilder, ChineseTextRoundTrips)
{
    WideTextBuilder builder = Holding("\xD6\xD0\xCE\xC4");  // 中文 in code page 936
    EXPECT_EQ(UnitsOf(builder), u"\u4E2D\u6587");
    EXPECT_EQ(builder.ToText(), "\xD6\xD0\xCE\xC4");
}

}  // namespace
