/*
 * Runs BlockBytes and FitsBlock over one table of counts, element sizes and extra bytes, and
 * requires the two to agree on which blocks are possible.
 */
#include "core/BlockSize.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>

namespace {

struct BlockCase {
    const char* name;
    std::int64_t count;
    std::size_t elementSize;
    std::size_t extra;
    // Empty when the block must be refused.
    std::optional<std::uint64_t> bytes;
};

class BlockSizeTable : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockSizeTable, CountsInSixtyFourBitsAndRefusesWhatDoesNotFit)
{
    const BlockCase& c = GetParam();
    std::optional<std::size_t> bytes = BlockBytes(c.count, c.elementSize, c.extra);
    // Has to be an ASSERT: it ends the test before an empty result could be dereferenced below.
    ASSERT_EQ(bytes.has_value(), c.bytes.has_value());
    if (c.bytes)
        EXPECT_EQ(*bytes, *c.bytes);
    EXPECT_EQ(FitsBlock(c.count, c.elementSize, c.extra), c.bytes.has_value());
}

// The rows close in on the limit from both sides: 0x3FFFFFFE x 2 + 2 = 0x7FFFFFFE fits, 0x7FFFFFFF
// x 1 still fits, and one extra byte on top is refused. Row names become test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BlockSizeTable,
    testing::Values(
        // 4 x 0x40000001 is 4 in 32 bits.
        BlockCase{"PointersWrapAt32Bits", 0x40000001, 4, 0, std::nullopt},
        BlockCase{"PointersAt64Bits", 0x40000001, 8, 0, std::nullopt},
        // 2 + 2 x INT_MAX is 0 in 32 bits.
        BlockCase{"TextOfIntMaxUnits", INT_MAX, 2, 2, std::nullopt},
        BlockCase{"LargestText", 0x3FFFFFFE, 2, 2, 0x7FFFFFFEu},
        BlockCase{"LargestPointerBlock", 0x1FFFFFFF, 4, 0, 0x7FFFFFFCu},
        BlockCase{"LargestBlock", 0x7FFFFFFF, 1, 0, 0x7FFFFFFFu},
        BlockCase{"OneByteTooMany", 0x7FFFFFFF, 1, 1, std::nullopt},
        BlockCase{"Empty", 0, 8, 0, 0u},
        BlockCase{"NegativeCount", -1, 1, 0, std::nullopt},
        BlockCase{"CountPastSixtyFourBits", INT64_MAX, 16, 0, std::nullopt}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

}  // namespace
