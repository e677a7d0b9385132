/*
 * Checks a builder that keeps UTF-16 text in a reference-counted block while callers pass in and
 * read back byte text, wide bytes or other builders. A test usually fills a builder through
 * Holding, makes one call and reads the result with ToText, or with UnitsOf where the exact units
 * matter. Capacities are counted in bytes and include the two of the closing NUL, while lengths
 * and positions are counted in units. Edits answer 1 when done and 0 when refused, searches answer
 * a position or -1, and splits answer a count. Several tests depend on telling apart a builder
 * without a block, a block without a buffer and a block with empty text.
 */
#include "core/WideTextBuilder.h"

#include "core/TextConvert.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::u16string UnitsOf(const WideTextBuilder& builder)
{
    // The units are copied into the string within this one expression, because the bytes that
    // WideView looks at are a temporary that ends with it.
    return std::u16string(WideView(builder.ToWideBytes()));
}

// The text passes through AppendText, so its bytes are read in the default code page. An empty
// text still leaves a block behind: the split table passes Holding("") as a separator and gets one
// piece, where a builder without a block is refused.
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
    // Two units and the NUL need 6 bytes, which fit in the default 11.
    EXPECT_EQ(builder.Block()->Capacity(), 11);
    EXPECT_EQ(builder.Length(), 2);
    // Wide bytes are little-endian and carry the closing NUL, so two letters come out as six
    // bytes.
    EXPECT_EQ(builder.ToWideBytes(), (ByteArray{0x61, 0, 0x62, 0, 0, 0}));
}

TEST(WideTextBuilder, CreateCapacities)
{
    WideTextBuilder builder;
    // An explicit 0 is not the same as no argument: it gives 12 bytes, the default gives 11. The
    // second Create also shows that a builder that already has a block takes a new capacity.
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
    // Nine units and the NUL need 20 bytes, more than the 11 there are, so the block grows to
    // twice the old capacity plus the bytes of the five added units and a NUL: 22 + 10 + 2 = 34.
    EXPECT_EQ(builder.Block()->Capacity(), 2 * 11 + 2 * 5 + 2);
    EXPECT_EQ(builder.ToText(), "abcdefghi");
    EXPECT_EQ(builder.UnitAt(9), 0);
}

// Reading must not create a block as a side effect, so the block is checked last, after each kind
// of output has been asked for. The wide form is still a lone NUL, not an empty array.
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
    // Four bytes become two units, which tells a real conversion from a widening byte by byte.
    EXPECT_EQ(UnitsOf(builder), u"\u4E2D\u6587");
    EXPECT_EQ(builder.ToText(), "\xD6\xD0\xCE\xC4");
}

}  // namespace

namespace {

// The smallest integer has no positive counterpart in an int, so code that negates first and then
// writes digits would overflow. The sign and ten digits make 11 units.
TEST(WideTextBuilder, AppendIntOfSmallestInteger)
{
    WideTextBuilder builder;
    ASSERT_EQ(builder.AppendInt(INT_MIN), 1);
    EXPECT_EQ(builder.Length(), 11);
    EXPECT_EQ(builder.ToText(), "-2147483648");
}

TEST(WideTextBuilder, LineAppendsEndWithCrLf)
{
    WideTextBuilder builder;
    ASSERT_EQ(builder.AppendTextLine("a"), 1);
    EXPECT_EQ(builder.Length(), 3);
    EXPECT_EQ(UnitsOf(builder), u"a\r\n");
    WideTextBuilder none;
    // A builder without a block is refused by the plain append, yet the line form still succeeds
    // and adds just the line end.
    EXPECT_EQ(builder.AppendBuilder(none), 0);
    EXPECT_EQ(builder.AppendBuilderLine(none), 1);
    EXPECT_EQ(UnitsOf(builder), u"a\r\n\r\n");
    EXPECT_EQ(builder.AppendWideBytesLine(WideBytes(u"bc")), 1);
    EXPECT_EQ(UnitsOf(builder), u"a\r\n\r\nbc\r\n");
}

TEST(WideTextBuilder, LineAppendOnTinyBlockKeepsItsNul)
{
    WideTextBuilder builder;
    ASSERT_EQ(builder.Create(1), 1);
    ASSERT_EQ(builder.AppendTextLine("a"), 1);
    // The letter, CR and LF take 6 bytes and the NUL 2 more, so the single byte asked for must
    // have grown to at least 8. Growth that counted the letter but not the line end would write
    // past the buffer.
    EXPECT_GE(builder.Block()->Capacity(), 8);
    EXPECT_EQ(UnitsOf(builder), u"a\r\n");
    EXPECT_EQ(builder.UnitAt(3), 0);
}

struct InsertCase {
    // Counted in units. A position below 0 or past the end does not fail: the text is appended
    // instead.
    std::int32_t position;
    const char* expected;
};

class WideTextBuilderInsert : public testing::TestWithParam<InsertCase> {};

TEST_P(WideTextBuilderInsert, PlacesTextOrAppends)
{
    WideTextBuilder builder = Holding("abc");
    ASSERT_EQ(builder.InsertText(GetParam().position, "x"), 1);
    EXPECT_EQ(builder.ToText(), GetParam().expected);
    EXPECT_EQ(builder.Length(), 4);
}

INSTANTIATE_TEST_SUITE_P(Positions, WideTextBuilderInsert,
                         testing::Values(InsertCase{0, "xabc"}, InsertCase{1, "axbc"}, InsertCase{3, "abcx"},
                                         InsertCase{-1, "abcx"}, InsertCase{9, "abcx"}));

TEST(WideTextBuilder, InsertFormsAndGrowth)
{
    WideTextBuilder builder = Holding("ab");
    // Twelve units and the NUL need 26 bytes, so this insertion has to grow the block and still
    // move the "b" behind the gap.
    ASSERT_EQ(builder.InsertWideBytes(1, WideBytes(u"0123456789")), 1);
    EXPECT_EQ(builder.ToText(), "a0123456789b");
    // The builder is its own source here. The text to insert must survive both the growth of the
    // block and the shift of the units behind the position, or the result would not be two whole
    // copies.
    ASSERT_EQ(builder.InsertBuilder(0, builder), 1);
    EXPECT_EQ(builder.ToText(), "a0123456789ba0123456789b");
    EXPECT_EQ(builder.InsertBuilder(0, WideTextBuilder()), 0);
}

TEST(WideTextBuilder, EmptyAppends)
{
    WideTextBuilder builder = Holding("ab");
    // A length of 0 is refused, while an empty text in the next call counts as done. Both leave
    // the builder as it was.
    EXPECT_EQ(builder.AppendMultiByte("xyz", 0), 0);
    EXPECT_EQ(builder.AppendText(""), 1);
    EXPECT_EQ(builder.AppendWide(nullptr), 0);
    EXPECT_EQ(builder.AppendWide(L"xyz", 2), 1);
    // Without a length the text runs to its NUL. Code page 65001 is UTF-8, so the first three
    // bytes become one unit.
    EXPECT_EQ(builder.AppendMultiByte("\xE4\xB8\xAD!", std::nullopt, 65001), 1);
    EXPECT_EQ(UnitsOf(builder), u"abxy\u4E2D!");
}

TEST(WideTextBuilder, MissingResourceStringAppendsNothing)
{
    WideTextBuilder builder = Holding("ab");
    EXPECT_EQ(builder.AppendResourceString(54321, 100), 0);
    EXPECT_EQ(builder.AppendResourceString(54321, 0), 0);
    // Without a buffer of INT_MAX units (4 GiB, more than a 32-bit program has).
    EXPECT_EQ(builder.AppendResourceString(54321, INT_MAX), 0);
    EXPECT_EQ(builder.ToText(), "ab");
}

TEST(WideTextBuilder, ClearKeepsCapacity)
{
    WideTextBuilder builder = Holding("abcdefgh");
    std::int32_t capacity = builder.Block()->Capacity();
    builder.Clear();
    EXPECT_EQ(builder.Block()->Capacity(), capacity);
    EXPECT_EQ(builder.ToWideBytes(), (ByteArray{0, 0}));
    // Unit 3 was "d" before the call and must read as 0 now, not only the first unit.
    EXPECT_EQ(builder.UnitAt(3), 0);
}

TEST(WideTextBuilder, CompareIgnoresCase)
{
    WideTextBuilder builder = Holding("ABC");
    EXPECT_EQ(builder.CompareText("abc"), 0);
    EXPECT_LT(builder.CompareText("abd"), 0);
    EXPECT_GT(builder.CompareWideBytes(WideBytes(u"ab")), 0);
    EXPECT_EQ(builder.CompareBuilder(Holding("aBc")), 0);
    // Without a block the comparison answers 0, the same as for equal texts, so a caller cannot
    // take 0 alone as proof of equality.
    EXPECT_EQ(WideTextBuilder().CompareText("x"), 0);
    WideTextBuilder noBuffer;
    // A negative capacity succeeds but leaves a block without a buffer. It differs from having no
    // block in both checks below: the comparison answers -1, and the wide bytes are empty where a
    // builder without a block gives a NUL.
    ASSERT_EQ(noBuffer.Create(-1), 1);
    EXPECT_EQ(noBuffer.CompareText("x"), -1);
    EXPECT_TRUE(noBuffer.ToWideBytes().empty());
}

TEST(WideTextBuilder, UnitAccessStaysInsideBufferAndText)
{
    WideTextBuilder builder;
    // Twelve bytes hold units 0 to 5, so unit 5 is the last one inside the buffer and unit 6 the
    // first outside it.
    builder.Create(12);
    builder.AppendText("ab");
    EXPECT_EQ(builder.UnitAt(1), u'b');
    EXPECT_EQ(builder.UnitAt(5), 0);
    EXPECT_EQ(builder.UnitAt(6), 0);
    EXPECT_EQ(builder.UnitAt(-1), 0);
    EXPECT_EQ(builder.SetUnit(6, L'x'), 0);
    // Past the text the terminating unit would go.
    EXPECT_EQ(builder.SetUnit(2, L'x'), 0);
    // The highest unit value must come back as 0xFFFF, not as a negative number, and must not be
    // taken for an end of the text.
    EXPECT_EQ(builder.SetUnit(1, 0xFFFF), 1);
    EXPECT_EQ(builder.UnitAt(1), 0xFFFF);
    EXPECT_EQ(builder.Length(), 2);
    EXPECT_EQ(builder.AppendUnit(L'c'), 1);
    EXPECT_EQ(UnitsOf(builder), u"a\uFFFFc");
}

TEST(WideTextBuilder, CopiesOwnTheirBlock)
{
    WideTextBuilder builder = Holding("aB");
    // Plain copying shares the block and raises its count; Copy makes a block of its own with the
    // same capacity. The case copies must likewise leave the source as it was, which the check of
    // "aB" below confirms.
    WideTextBuilder shared = builder;
    EXPECT_EQ(shared.Block(), builder.Block());
    EXPECT_EQ(builder.Block()->RefCount(), 2);
    WideTextBuilder copy = builder.Copy();
    EXPECT_NE(copy.Block(), builder.Block());
    EXPECT_EQ(copy.Block()->RefCount(), 1);
    EXPECT_EQ(copy.Block()->Capacity(), builder.Block()->Capacity());
    EXPECT_EQ(builder.UpperCopy().ToText(), "AB");
    EXPECT_EQ(builder.LowerCopy().ToText(), "ab");
    EXPECT_EQ(builder.ToText(), "aB");
    EXPECT_EQ(WideTextBuilder().Copy().Block(), nullptr);
}

TEST(WideTextBuilder, WidthMapping)
{
    WideTextBuilder full = Holding("A1").FullWidthCopy();
    EXPECT_EQ(full.Length(), 2);
    // The full-width forms lie 0xFEE0 above their ASCII characters, so 0x41 becomes 0xFF21 and
    // 0x31 becomes 0xFF11. The length in units stays the same.
    EXPECT_EQ(UnitsOf(full), u"\uFF21\uFF11");
    EXPECT_EQ(UnitsOf(full.HalfWidthCopy()), u"A1");
    EXPECT_EQ(Holding("").FullWidthCopy().Length(), 0);
}

TEST(WideTextBuilder, AttachSharesAndFreeReleases)
{
    WideTextBuilder first = Holding("x");
    WideTextBuilder second;
    second.Attach(first.Block());
    EXPECT_EQ(second.Block()->RefCount(), 2);
    // Attaching null is ignored and keeps the block already held; Free is the call that lets go of
    // it and lowers the count.
    second.Attach(nullptr);
    EXPECT_EQ(second.Block(), first.Block());
    second.Free();
    EXPECT_EQ(second.Block(), nullptr);
    EXPECT_EQ(first.Block()->RefCount(), 1);
}

TEST(WideTextBuilder, Find)
{
    WideTextBuilder builder = Holding("abcb");
    EXPECT_EQ(builder.FindText("b"), 1);
    EXPECT_EQ(builder.FindText("b", 2), 3);
    // A start past the end, a negative start and an empty search text all answer -1, the same as a
    // text that is not there.
    EXPECT_EQ(builder.FindText("b", 5), -1);
    EXPECT_EQ(builder.FindText("b", -1), -1);
    EXPECT_EQ(builder.FindText("B", 0, true), 1);
    EXPECT_EQ(builder.FindText("B"), -1);
    EXPECT_EQ(builder.FindText(""), -1);
    EXPECT_EQ(builder.FindWideBytes(WideBytes(u"cb")), 2);
    EXPECT_EQ(builder.FindBuilder(Holding("bc")), 1);
    EXPECT_EQ(builder.FindBuilder(WideTextBuilder()), -1);
    EXPECT_EQ(WideTextBuilder().FindText("a"), -1);
}

TEST(WideTextBuilder, FindLastLooksBeforeTheStart)
{
    WideTextBuilder builder = Holding("abcbxb");
    EXPECT_EQ(builder.FindLastText("b"), 5);
    EXPECT_EQ(builder.FindLastText("b", 4), 3);
    // The start limits where a match may begin, not where it ends. "bx" begins at 3, so a start of
    // 3 rules it out, while a start of 4 finds it although it reaches up to unit 5.
    EXPECT_EQ(builder.FindLastText("bx", 3), -1);
    EXPECT_EQ(builder.FindLastText("bx", 4), 3);
    EXPECT_EQ(builder.FindLastText("a", 0), -1);
    // The text has six units, so a start of 7 is refused and not cut back to the end.
    EXPECT_EQ(builder.FindLastText("b", 7), -1);
    EXPECT_EQ(builder.FindLastText("B", std::nullopt, true), 5);
    EXPECT_EQ(builder.FindLastText("B", 4, true), 3);
    EXPECT_EQ(builder.FindLastText("B"), -1);
    EXPECT_EQ(Holding("abcb").FindLastText("b"), 3);
}

// A count of -1 or one too large reaches to the end of the text, and a count of 0 makes the call
// an insertion. The start may equal the length, which appends, but 5 in a text of four units is
// refused and changes nothing.
struct RangeCase {
    std::int32_t start;
    std::int32_t count;
    int answer;
    const char* expected;
};

class WideTextBuilderReplaceRange : public testing::TestWithParam<RangeCase> {};

TEST_P(WideTextBuilderReplaceRange, ReplacesUnits)
{
    WideTextBuilder builder = Holding("abcd");
    EXPECT_EQ(builder.ReplaceRangeText(GetParam().start, GetParam().count, "X"), GetParam().answer);
    EXPECT_EQ(builder.ToText(), GetParam().expected);
    EXPECT_EQ(builder.UnitAt(builder.Length()), 0);
    // The unit after the NUL must not show what is left of a longer text: when "abcd" becomes
    // "aX", unit 3 held "d" before.
    EXPECT_EQ(builder.UnitAt(builder.Length() + 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, WideTextBuilderReplaceRange,
                         testing::Values(RangeCase{1, 2, 1, "aXd"}, RangeCase{1, -1, 1, "aX"},
                                         RangeCase{5, 1, 0, "abcd"}, RangeCase{-1, 1, 0, "abcd"},
                                         RangeCase{4, 0, 1, "abcdX"}, RangeCase{0, 0, 1, "Xabcd"},
                                         RangeCase{0, 9, 1, "X"}));

TEST(WideTextBuilder, ReplaceRangeForms)
{
    WideTextBuilder builder = Holding("abcd");
    // A replacement without a block deletes the range, unlike InsertBuilder and AppendBuilder,
    // which refuse such a builder.
    EXPECT_EQ(builder.ReplaceRangeBuilder(1, 2, WideTextBuilder()), 1);
    EXPECT_EQ(builder.ToText(), "ad");
    EXPECT_EQ(builder.ReplaceRangeWideBytes(1, 0, WideBytes(u"0123456789")), 1);
    EXPECT_EQ(builder.ToText(), "a0123456789d");
    EXPECT_EQ(WideTextBuilder().ReplaceRangeText(0, 0, "x"), 0);
}

// The limit caps the number of replacements, with 0 for no cap and a negative value refused. The
// answer is 1 if something was replaced and not a count: "banana" with three replacements still
// answers 1. Units before the start are kept, so a start of 2 in "banana" replaces just those at 3
// and 5 and gives "banxynxy".
struct ReplaceAllCase {
    const char* text;
    const char* find;
    const char* replacement;
    std::int32_t start;
    std::int32_t limit;
    bool ignoreCase;
    int answer;
    const char* expected;
};

class WideTextBuilderReplaceAll : public testing::TestWithParam<ReplaceAllCase> {};

TEST_P(WideTextBuilderReplaceAll, ReplacesOccurrences)
{
    const ReplaceAllCase& c = GetParam();
    WideTextBuilder builder = Holding(c.text);
    EXPECT_EQ(builder.ReplaceAllText(c.find, c.replacement, c.start, c.limit, c.ignoreCase), c.answer);
    EXPECT_EQ(builder.ToText(), c.expected);
    // The expected texts are ASCII, so their size in bytes equals the length in units.
    EXPECT_EQ(builder.Length(), static_cast<std::int32_t>(std::string(c.expected).size()));
    EXPECT_GE(builder.Block()->Capacity(), 2 * builder.Length() + 2);
}

// Matches are taken from left to right and do not overlap: in "aaa" the first two units become "b"
// and the single "a" left over stays, giving "ba".
INSTANTIATE_TEST_SUITE_P(
    Occurrences, WideTextBuilderReplaceAll,
    testing::Values(ReplaceAllCase{"banana", "a", "xy", 0, 0, true, 1, "bxynxynxy"},
                    ReplaceAllCase{"banana", "a", "xy", 0, 0, false, 1, "bxynxynxy"},
                    ReplaceAllCase{"banana", "a", "xy", 0, 1, true, 1, "bxynana"},
                    ReplaceAllCase{"banana", "a", "xy", 2, 0, true, 1, "banxynxy"},
                    ReplaceAllCase{"ABab", "ab", "x", 0, 0, true, 1, "xx"},
                    ReplaceAllCase{"ABab", "ab", "x", 0, 0, false, 1, "ABx"},
                    ReplaceAllCase{"aaaa", "aa", "b", 0, 0, true, 1, "bb"},
                    ReplaceAllCase{"aaa", "aa", "b", 0, 0, true, 1, "ba"},
                    ReplaceAllCase{"abc", "a", "", 0, 0, true, 1, "bc"},
                    ReplaceAllCase{"abc", "x", "y", 0, 0, true, 0, "abc"},
                    ReplaceAllCase{"abc", "", "y", 0, 0, true, 0, "abc"},
                    ReplaceAllCase{"abc", "a", "y", 4, 0, true, 0, "abc"},
                    ReplaceAllCase{"abc", "a", "y", 0, -1, true, 0, "abc"}));

TEST(WideTextBuilder, ReplaceAllShrinkingBufferIsExact)
{
    WideTextBuilder builder = Holding("abab");
    ASSERT_EQ(builder.ReplaceAllWideBytes(WideBytes(u"ab"), WideBytes(u"c")), 1);
    // The capacity is that of the old four units and a NUL, 10 bytes, although the new text "cc"
    // would need just 6.
    EXPECT_EQ(builder.Block()->Capacity(), 2 * 4 + 2);
    EXPECT_EQ(builder.ToText(), "cc");
    // The builder is its own replacement. Each of the two units must be replaced by the text as it
    // stood before the call, "cc", which gives four units.
    ASSERT_EQ(builder.ReplaceAllBuilder(Holding("c"), builder), 1);
    EXPECT_EQ(builder.ToText(), "cccc");
}

struct SliceCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    WideTextBuilder (*slice)(const WideTextBuilder&);
    // Whether the slice has a block at all. ToText gives "" for a missing block too, so the text
    // alone could not show the difference.
    bool made;
    const char* expected;
};

class WideTextBuilderSlice : public testing::TestWithParam<SliceCase> {};

TEST_P(WideTextBuilderSlice, NewBuilder)
{
    // The source is a temporary that ends with this statement, so the slice must hold its text
    // without it.
    WideTextBuilder slice = GetParam().slice(Holding("abcd"));
    EXPECT_EQ(slice.Block() != nullptr, GetParam().made);
    EXPECT_EQ(slice.ToText(), GetParam().expected);
    if (slice.Block()) {
        EXPECT_EQ(slice.Block()->RefCount(), 1);
    }
}

// Counts that are too large are cut to the text, and a negative count means the rest for Mid but
// no block for Right. The names become part of the test names, so they must be unique and keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Slices, WideTextBuilderSlice,
    testing::Values(SliceCase{"Mid12", [](const WideTextBuilder& b) { return b.Mid(1, 2); }, true, "bc"},
                    SliceCase{"Mid19", [](const WideTextBuilder& b) { return b.Mid(1, 9); }, true, "bcd"},
                    SliceCase{"MidNegative", [](const WideTextBuilder& b) { return b.Mid(1, -1); }, true, "bcd"},
                    SliceCase{"Mid51", [](const WideTextBuilder& b) { return b.Mid(5, 1); }, false, ""},
                    SliceCase{"Right2", [](const WideTextBuilder& b) { return b.Right(2); }, true, "cd"},
                    SliceCase{"Right9", [](const WideTextBuilder& b) { return b.Right(9); }, true, "abcd"},
                    SliceCase{"RightNegative", [](const WideTextBuilder& b) { return b.Right(-1); }, false, ""},
                    SliceCase{"Left3", [](const WideTextBuilder& b) { return b.Left(3); }, true, "abc"}),
    [](const testing::TestParamInfo<SliceCase>& info) { return info.param.name; });

TEST(WideTextBuilder, LeftZeroIsEmptyTwelveByteBlock)
{
    WideTextBuilder left = Holding("abcd").Left(0);
    ASSERT_NE(left.Block(), nullptr);
    // The same capacity that Create(0) gives. Taking zero units of a text yields an empty block,
    // while slicing a builder without a block yields none.
    EXPECT_EQ(left.Block()->Capacity(), 12);
    EXPECT_EQ(left.Length(), 0);
    EXPECT_EQ(WideTextBuilder().Mid(0, 1).Block(), nullptr);
}

TEST(WideTextBuilder, TrimSpacesOnlyRemovesSpaces)
{
    WideTextBuilder builder = Holding("  a\t ");
    ASSERT_EQ(builder.TrimSpaces(), 1);
    EXPECT_EQ(builder.Length(), 2);
    EXPECT_EQ(UnitsOf(builder), u"a\t");
    EXPECT_EQ(builder.UnitAt(2), 0);
    // Unit 4 was the trailing space of the old five units; after the two leading and one trailing
    // space are gone it must read as 0.
    EXPECT_EQ(builder.UnitAt(4), 0);
}

TEST(WideTextBuilder, TrimForms)
{
    WideTextBuilder builder = Holding("xyaxy");
    EXPECT_EQ(builder.TrimWideBytes({}), 0);
    EXPECT_EQ(builder.TrimBuilder(WideTextBuilder()), 1);
    EXPECT_EQ(builder.ToText(), "xyaxy");
    // The text is a set of units to strip from both ends, not a string to match: "xyaxy" does not
    // begin with "yx", yet everything but the "a" goes.
    EXPECT_EQ(builder.TrimText("yx"), 1);
    EXPECT_EQ(builder.ToText(), "a");
    EXPECT_EQ(WideTextBuilder().TrimSpaces(), 0);
}

TEST(WideTextBuilder, ToInt)
{
    EXPECT_EQ(Holding("0x1A").ToInt(true), 26);
    // Unless hexadecimal is asked for, reading stops at the "x", which leaves the 0 before it.
    EXPECT_EQ(Holding("0x1A").ToInt(), 0);
    EXPECT_EQ(Holding("-12").ToInt(), -12);
    EXPECT_EQ(Holding("x").ToInt(), 0);
    EXPECT_EQ(WideTextBuilder().ToInt(), 0);
}

struct SplitCase {
    const char* text;
    const char* separator;
    // Drops the empty pieces between, before and after separators. An empty text still gives one
    // empty piece, while a text that is nothing but a separator gives none.
    bool skip;
    std::vector<std::string> pieces;
};

class WideTextBuilderSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(WideTextBuilderSplit, AllThreeFormsGiveThePieces)
{
    const SplitCase& c = GetParam();
    WideTextBuilder builder = Holding(c.text);
    auto count = static_cast<std::int32_t>(c.pieces.size());

    // The five builders put in beforehand must be gone afterwards, since this form replaces what
    // the vector held.
    std::vector<WideTextBuilder> builders(5);
    ASSERT_EQ(builder.SplitByBuilder(Holding(c.separator), builders, c.skip), count);
    std::vector<std::string> fromBuilders;
    for (const WideTextBuilder& piece : builders)
        fromBuilders.push_back(piece.ToText());
    EXPECT_EQ(fromBuilders, c.pieces);

    std::vector<ByteArray> wide;
    ASSERT_EQ(builder.SplitByWideBytes(TextToWide(c.separator), wide, c.skip), count);
    for (std::size_t i = 0; i < wide.size(); ++i)
        EXPECT_EQ(wide[i], TextToWide(c.pieces[i].c_str()));

    // The text form adds to the vector and answers its new total, so the entry put in here makes
    // the answer one more than the number of pieces.
    std::vector<std::string> texts{"old"};
    ASSERT_EQ(builder.SplitByText(c.separator, texts, c.skip), count + 1);
    texts.erase(texts.begin());
    EXPECT_EQ(texts, c.pieces);
}

INSTANTIATE_TEST_SUITE_P(Tables, WideTextBuilderSplit,
                         testing::Values(SplitCase{"a,,b", ",", true, {"a", "b"}},
                                         SplitCase{"a,,b", ",", false, {"a", "", "b"}},
                                         SplitCase{"a,b,", ",", true, {"a", "b"}},
                                         SplitCase{"a,b,", ",", false, {"a", "b", ""}},
                                         SplitCase{",a", ",", false, {"", "a"}},
                                         SplitCase{",a", ",", true, {"a"}},
                                         SplitCase{",", ",", true, {}},
                                         SplitCase{"", ",", true, {""}},
                                         SplitCase{"abc", ";", true, {"abc"}},
                                         // An empty separator leaves the whole text one piece.
                                         SplitCase{"a,b", "", true, {"a,b"}},
                                         SplitCase{"", "", false, {""}},
                                         SplitCase{"a\r\n\r\nb", "\r\n", true, {"a", "b"}},
                                         SplitCase{"a\r\n\r\nb\r\n", "\r\n", false, {"a", "", "b", ""}},
                                         SplitCase{"\xD6\xD0|\xCE\xC4", "|", true, {"\xD6\xD0", "\xCE\xC4"}}));

TEST(WideTextBuilder, SplitRefusals)
{
    WideTextBuilder builder = Holding("a,b");
    std::vector<ByteArray> wide{ByteArray{0, 0}};
    // Wide bytes without even a NUL are no separator and are refused, leaving the vector
    // untouched. The table above passes an empty text converted to wide bytes, and that is
    // accepted.
    EXPECT_EQ(builder.SplitByWideBytes({}, wide), 0);
    EXPECT_EQ(wide.size(), 1u);
    std::vector<std::string> texts;
    EXPECT_EQ(builder.SplitByText(nullptr, texts), 0);
    EXPECT_TRUE(texts.empty());
    std::vector<WideTextBuilder> builders;
    EXPECT_EQ(builder.SplitByBuilder(WideTextBuilder(), builders), 0);
    EXPECT_EQ(WideTextBuilder().SplitByText(",", texts), 0);
    // Create gives this separator a block with empty text, so it counts as an empty separator and
    // leaves the text whole, where the builder without a block above is refused.
    WideTextBuilder empty;
    empty.Create();
    ASSERT_EQ(builder.SplitByBuilder(empty, builders), 1);
    EXPECT_EQ(builders[0].ToText(), "a,b");
}

}  // namespace
