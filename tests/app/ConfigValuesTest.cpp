/*
 * Tests the conversions between setting texts and values: integers, switches, clamping, the stored
 * form of a text, and which keys may be written. Most are tables of cases run through one
 * parameterised check, so a new case is one more entry. The text tests tie encoding to decoding: a
 * value is stored so that it reads back, with line breaks as line feeds, or it is refused.
 */
#include "app/ConfigValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

struct IntCase {
    const char* text;
    std::int32_t value;
};

class CfgIntegers : public ::testing::TestWithParam<IntCase> {};

TEST_P(CfgIntegers, ReadAsAtoiReads)
{
    EXPECT_EQ(CfgTextToInt(GetParam().text), GetParam().value);
}

// Leading blanks and one sign are accepted, and reading stops at the first character that is not a
// digit: "270.5" gives 270, and "- 3" gives 0 because a blank follows the sign. Numbers out of
// range stop at INT_MAX or INT_MIN instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Texts, CfgIntegers,
                         ::testing::Values(IntCase{"12px", 12}, IntCase{"px", 0}, IntCase{"", 0}, IntCase{"  -5", -5},
                                           IntCase{"+7", 7}, IntCase{"270.5", 270}, IntCase{"-0.5", 0},
                                           IntCase{"- 3", 0}, IntCase{"2147483647", INT_MAX},
                                           IntCase{"99999999999", INT_MAX}, IntCase{"-2147483648", INT_MIN},
                                           IntCase{"-99999999999", INT_MIN}));

struct BoolCase {
    const char* text;
    bool on;
};

class CfgBooleans : public ::testing::TestWithParam<BoolCase> {};

TEST_P(CfgBooleans, OnlyExactlyOneIsOn)
{
    EXPECT_EQ(CfgTextToBool(GetParam().text), GetParam().on);
}

// The text is compared as a whole and not read as a number, so "01" and " 1" are off.
INSTANTIATE_TEST_SUITE_P(Texts, CfgBooleans,
                         ::testing::Values(BoolCase{"1", true}, BoolCase{"true", false}, BoolCase{"0", false},
                                           BoolCase{"01", false}, BoolCase{" 1", false}, BoolCase{"", false}));

struct ClampCase {
    std::int32_t value;
    std::int32_t low;
    std::int32_t high;
    std::int32_t clamped;
};

class Clamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(Clamp, KeepsTheValueWithinItsBounds)
{
    const ClampCase& c = GetParam();
    EXPECT_EQ(ClampInt(c.value, c.low, c.high), c.clamped);
}

// Both bounds belong to the range, and a low bound above 0 lifts smaller values: 50 in 70 to 600
// gives 70. INT_MIN checks the lowest possible input.
INSTANTIATE_TEST_SUITE_P(Values, Clamp,
                         ::testing::Values(ClampCase{900, 0, 500, 500}, ClampCase{-5, 0, 255, 0},
                                           ClampCase{100, 0, 500, 100}, ClampCase{0, 0, 500, 0},
                                           ClampCase{500, 0, 500, 500}, ClampCase{50, 70, 600, 70},
                                           ClampCase{1000, 70, 600, 600}, ClampCase{INT_MIN, -1, 1, -1}));

TEST(CfgLineBreaks, EveryLineBreakIsStoredAsTheMarkerAndReadBackAsALineFeed)
{
    EXPECT_EQ(EncodeCfgValue("one\ntwo\nthree"), "one#br#two#br#three");
    EXPECT_EQ(EncodeCfgValue("a\n\nb"), "a#br##br#b");
    EXPECT_EQ(DecodeCfgValue("one#br#two"), "one\ntwo");
    // A refused value would make value() throw and so fail the test. The line feed at the end has
    // to survive as well.
    EXPECT_EQ(DecodeCfgValue(EncodeCfgValue("x\ny\n").value()), "x\ny\n");
}

// A carriage return and line feed together make one marker, while a lone carriage return makes one
// of its own, so "a\r\rb" has two. The kind of break is not kept: all of them read back as line
// feeds.
TEST(CfgLineBreaks, ACarriageReturnCannotStartALineInTheFile)
{
    EXPECT_EQ(EncodeCfgValue("a\r\nb"), "a#br#b");
    EXPECT_EQ(EncodeCfgValue("a\rb\r"), "a#br#b#br#");
    EXPECT_EQ(EncodeCfgValue("a\r\rb"), "a#br##br#b");
}

TEST(CfgLineBreaks, OnlyTheExactMarkerIsALineBreak)
{
    // The marker is case-sensitive and needs its closing "#", so both near misses stay as they
    // are.
    EXPECT_EQ(DecodeCfgValue("a#BR#b#br"), "a#BR#b#br");
    EXPECT_EQ(DecodeCfgValue("#br#"), "\n");
}

// The expected stored text, or no value where the encoder must refuse.
struct StoredCase {
    std::string value;
    std::optional<std::string> stored;
};

class CfgStoredForms : public ::testing::TestWithParam<StoredCase> {};

// The system's reader trims blanks around a value and strips one pair of matching quotes: a
// value it would change goes inside one more pair. A value that cannot read back is refused.
TEST_P(CfgStoredForms, ReadBackAsWrittenOrRefused)
{
    EXPECT_EQ(EncodeCfgValue(GetParam().value), GetParam().stored);
}

// One matching pair is stripped on reading, so "\"quoted\"" is stored with two pairs and keeps
// one. A quote inside, as in a"b, needs no pair, but one at the end does. Line breaks at the ends
// need none either, being markers by then. A value containing the marker is refused because it
// would read back as a line break; so is "#br\n", whose stored form "#br#br#" would already have a
// marker at its start.
INSTANTIATE_TEST_SUITE_P(
    Values, CfgStoredForms,
    ::testing::Values(StoredCase{"plain", "plain"}, StoredCase{"", ""}, StoredCase{"a b", "a b"},
                      StoredCase{" lead", "\" lead\""}, StoredCase{"trail ", "\"trail \""},
                      StoredCase{"\"quoted\"", "\"\"quoted\"\""}, StoredCase{"'single'", "\"'single'\""},
                      StoredCase{"\"", "\"\"\""}, StoredCase{"x'", "\"x'\""}, StoredCase{"\tx", "\"\tx\""},
                      StoredCase{"\x1A", "\"\x1A\""}, StoredCase{"a\"b", "a\"b"},
                      StoredCase{"\na\n", "#br#a#br#"}, StoredCase{"\n#br", "#br##br"}, StoredCase{"#br", "#br"},
                      StoredCase{"\xA1\xA1x", "\xA1\xA1x"},
                      StoredCase{"a#br#b", std::nullopt}, StoredCase{"#br#", std::nullopt},
                      StoredCase{"#br\n", std::nullopt}, StoredCase{"x#br\r\n", std::nullopt},
                      StoredCase{std::string("a\0b", 3), std::nullopt}, StoredCase{std::string(1, '\0'), std::nullopt}));

// A key name and whether it may be written to the settings file.
struct KeyCase {
    const char* key;
    bool writable;
};

class CfgKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CfgKeys, OnlyWordCharactersMakeAKey)
{
    EXPECT_EQ(IsWritableCfgKey(GetParam().key), GetParam().writable);
}

// "=", "[", ";" and a line break have a meaning of their own in an ini file and would change its
// structure. The words "null" and "undefined" are refused although their characters are allowed,
// and only in this exact case: "Null" passes.
INSTANTIATE_TEST_SUITE_P(Keys, CfgKeys,
                         ::testing::Values(KeyCase{"HotKey", true}, KeyCase{"top", true},
                                           KeyCase{"lastCheckUpdateTime", true}, KeyCase{"a_1", true},
                                           KeyCase{"", false}, KeyCase{"null", false}, KeyCase{"undefined", false},
                                           KeyCase{"a=b", false}, KeyCase{"[cfg]", false}, KeyCase{"a b", false},
                                           KeyCase{"a\nb", false}, KeyCase{";x", false}, KeyCase{"Null", true}));

}  // namespace
