/*
 * Compares UTF-16 texts the way the system's word sort does, with and without regard to case, and
 * checks the separate equality rule for file names. A table of pairs drives the ordering checks.
 */
#include "core/TextCompare.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CompareCase {
    const char* name;
    std::u16string a;
    std::u16string b;
    int exact;     // the sign lstrcmpW gives
    int anyCase;   // the sign lstrcmpiW gives
};

// Reduces a result to -1, 0 or 1, because only its sign is compared, not its size.
int SignOf(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

class TextCompareTable : public testing::TestWithParam<CompareCase> {};

TEST_P(TextCompareTable, OrdersAsTheSystemDoes)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(SignOf(textcompare::Compare(c.a, c.b)), c.exact);
    // Swapping the texts must flip the sign, so each row also checks the opposite order.
    EXPECT_EQ(SignOf(textcompare::Compare(c.b, c.a)), -c.exact);
    EXPECT_EQ(SignOf(textcompare::CompareIgnoreCase(c.a, c.b)), c.anyCase);
    EXPECT_EQ(SignOf(textcompare::CompareIgnoreCase(c.b, c.a)), -c.anyCase);
}

// Case matters only when the letters tie. For "ab" and "Aa" the second letters decide, so both
// columns are 1. "AB" and "Ab" differ in case alone: the small letter sorts first, giving 1, and
// ignoring case gives 0.
INSTANTIATE_TEST_SUITE_P(
    WordSort, TextCompareTable,
    testing::Values(CompareCase{"LettersOfEitherCaseTogether", u"b", u"C", -1, -1},
                    CompareCase{"LowerCaseFirstAmongEquals", u"a", u"A", -1, 0},
                    CompareCase{"CaseDecidesOnlyAtTheEnd", u"ab", u"Aa", 1, 1},
                    CompareCase{"FirstCaseDifferenceDecides", u"AB", u"Ab", 1, 0},
                    CompareCase{"PrefixFirst", u"a", u"ab", -1, -1},
                    CompareCase{"DigitsBeforeLetters", u"9", u"a", -1, -1},
                    CompareCase{"Equal", u"abc", u"abc", 0, 0},
                    CompareCase{"EmptyFirst", u"", u"a", -1, -1}),
    [](const testing::TestParamInfo<CompareCase>& info) { return info.param.name; });

TEST(TextCompare, FileNamesAreTheSameWhenOnlyLetterCaseDiffers)
{
    EXPECT_TRUE(textcompare::SameFileName(u"Dark.less", u"dARK.LESS"));
    EXPECT_TRUE(textcompare::SameFileName(u"", u""));
    // A name that is merely the beginning of another is not the same name.
    EXPECT_FALSE(textcompare::SameFileName(u"dark.less", u"dark.les"));
    // Not a word sort: a hyphen or the width of a letter makes another name.
    EXPECT_FALSE(textcompare::SameFileName(u"co-op.less", u"coop.less"));
    EXPECT_FALSE(textcompare::SameFileName(u"a.less", u"\uFF41.less"));
#ifdef _WIN32
    // The system's case covers more than ASCII: Cyrillic capitals and small letters.
    EXPECT_TRUE(textcompare::SameFileName(u"\u0401\u0416.less", u"\u0451\u0436.less"));
#endif
}

}  // namespace
