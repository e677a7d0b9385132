/*
 * Checks what the getters answer for each kind of JSON value, and how values are listed, copied,
 * parsed in place and cloned. A table gives the expected answer of each getter for one value, and
 * a single test runs the 8-bit and the wide form of every getter against it. The later tests look
 * at side effects: whether a call creates a path, changes the caller's list or touches the source
 * of a copy.
 */
#include "json/JsonNode.h"

#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One row of the table: a JSON value and what the text, raw text, bool, number, 64-bit and 32-bit
// getters make of it.
struct GetCase {
    const char* name;
    const char* value;  // the text of member v
    const char* text;
    const char* raw;
    bool truth;
    double number;
    std::int64_t integer;
    std::int32_t small;
};

std::ostream& operator<<(std::ostream& out, const GetCase& c)
{
    return out << c.name;
}

class GetterTable : public ::testing::TestWithParam<GetCase> {};

TEST_P(GetterTable, ConvertsAsTheTableSays)
{
    const GetCase& c = GetParam();
    JsonDocument doc = Doc(std::string("{'v':") + c.value + "}");
    // A parsed number answers with its source spelling, so 3000000000.0 keeps its last zero. Null,
    // arrays and objects give an empty text.
    EXPECT_EQ(doc.GetText("v"), c.text);
    EXPECT_EQ(doc.GetTextW(W(u"v")), TextToWide(c.text));
    // Raw text is given for numbers and booleans only; a string answers empty here, unlike in
    // GetText.
    EXPECT_EQ(doc.GetRawText("v"), c.raw);
    EXPECT_EQ(doc.GetRawTextW(W(u"v")), TextToWide(c.raw));
    // A number is true when it is clearly off zero: 1e-7 is still false and 2e-7 is true. A string
    // is false even if it reads 'true'.
    EXPECT_EQ(doc.GetBool("v"), c.truth);
    EXPECT_EQ(doc.GetBoolW(W(u"v")), c.truth);
    EXPECT_EQ(doc.GetNumber("v"), c.number);
    EXPECT_EQ(doc.GetNumberW(W(u"v")), c.number);
    // Fractions are cut towards zero, -2.9 to -2, and numbers out of range stop at the 64-bit
    // limits.
    EXPECT_EQ(doc.GetLong("v"), c.integer);
    EXPECT_EQ(doc.GetLongW(W(u"v")), c.integer);
    // The 32-bit answer for a number is the low half of the 64-bit one: 3000000000 - 4294967296 =
    // -1294967296. For 1e300 the limit INT64_MAX has a low half of all ones, which is -1, and
    // INT64_MIN has one of zeros.
    EXPECT_EQ(doc.GetInt("v"), c.small);
    EXPECT_EQ(doc.GetIntW(W(u"v")), c.small);
}

// The string rows show three different readers. For ' 3.5e2x' GetNumber skips the space, takes the
// exponent and stops at the x, giving 350; GetLong stops at the point, giving 3; GetInt accepts no
// leading space and gives 0. It accepts no plus sign either, so '+7' is 0 there but 7 in the other
// two, while '-7' works in all three.
INSTANTIATE_TEST_SUITE_P(
    Values, GetterTable,
    ::testing::Values(
        GetCase{"null", "null", "", "", false, 0, 0, 0},
        GetCase{"tiny_number", "1e-7", "1e-7", "1e-7", false, 1e-7, 0, 0},
        GetCase{"small_number", "2e-7", "2e-7", "2e-7", true, 2e-7, 0, 0},
        GetCase{"negative_number", "-2.9", "-2.9", "-2.9", true, -2.9, -2, -2},
        GetCase{"wide_number", "3000000000.0", "3000000000.0", "3000000000.0", true, 3e9, 3000000000, -1294967296},
        GetCase{"huge_number", "1e300", "1e300", "1e300", true, 1e300, INT64_MAX, -1},
        GetCase{"minus_huge_number", "-1e300", "-1e300", "-1e300", true, -1e300, INT64_MIN, 0},
        GetCase{"long", "4294967296", "4294967296", "4294967296", true, 4294967296.0, 4294967296, 0},
        GetCase{"true", "true", "true", "true", true, 1, 1, 1},
        GetCase{"false", "false", "false", "false", false, 0, 0, 0},
        GetCase{"text_true", "'true'", "true", "", false, 0, 0, 0},
        GetCase{"text_number", "'12abc'", "12abc", "", false, 12, 12, 12},
        GetCase{"text_exponent", "' 3.5e2x'", " 3.5e2x", "", false, 350, 3, 0},
        GetCase{"text_minus", "'-7'", "-7", "", false, -7, -7, -7},
        GetCase{"text_plus", "'+7'", "+7", "", false, 7, 7, 0},
        GetCase{"array", "[1]", "", "", false, 0, 0, 0},
        GetCase{"object", "{'a':1}", "", "", false, 0, 0, 0}),
    [](const ::testing::TestParamInfo<GetCase>& info) { return std::string(info.param.name); });

TEST(JsonGetters, MissingPathsGiveDefaults)
{
    JsonDocument doc = Doc("{}");
    EXPECT_EQ(doc.GetText("a.b"), "");
    // An empty wide text is not an empty array: it still has its NUL, two zero bytes.
    EXPECT_EQ(doc.GetTextW(W(u"a")), (ByteArray{0, 0}));
    EXPECT_FALSE(doc.GetBool("a"));
    EXPECT_EQ(doc.GetNumber("a"), 0);
    EXPECT_EQ(doc.GetInt("a"), 0);
    // Reading a missing path does not create it.
    EXPECT_EQ(Dump(doc), "{}");
    JsonDocument none;
    EXPECT_EQ(none.GetText(""), "");
    EXPECT_EQ(none.GetLong(""), 0);
}

TEST(JsonGetters, NaNSaturatesToZero)
{
    JsonDocument doc;
    doc.Load();
    // NaN can be stored but has no JSON spelling, so its text is null.
    doc.SetNumber("n", std::nan(""));
    EXPECT_EQ(doc.GetLong("n"), 0);
    EXPECT_EQ(doc.GetInt("n"), 0);
    EXPECT_EQ(doc.GetText("n"), "null");
}

TEST(JsonGetters, KeysAndChildren)
{
    JsonDocument doc = Doc("{'b':1,'a':[true,'x'],'c':{}}");
    // The old entry shows that the list is replaced; the keys come in the order of the text, not
    // sorted.
    std::vector<std::string> keys{"old"};
    EXPECT_EQ(doc.GetKeys("", keys), 3);
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
    std::vector<ByteArray> wide;
    EXPECT_EQ(doc.GetKeysW(W(u"c"), wide), 0);
    EXPECT_TRUE(wide.empty());
    wide = {W(u"kept")};
    // An array has no keys, so the count is 0 and the caller's list stays as it was.
    EXPECT_EQ(doc.GetKeysW(W(u"a"), wide), 0);
    EXPECT_EQ(wide, std::vector<ByteArray>{W(u"kept")});

    std::vector<JsonNode> children(2);
    EXPECT_EQ(doc.GetChildren("a", children), 2);
    EXPECT_EQ(Dump(children[1]), "\"x\"");
    // The children are handles into the tree, not copies: this write shows in the document.
    children[0].SetBool("", false);
    EXPECT_EQ(Dump(doc), "{b:L1,a:[false,\"x\"],c:{}}");
    // An object is not listed by GetChildren, and the two earlier handles stay in the list.
    EXPECT_EQ(doc.GetChildrenW(W(u"c"), children), 0);
    EXPECT_EQ(children.size(), 2u);
    EXPECT_EQ(doc.GetChildren("b", children), 0);
}

TEST(JsonCopies, CopyFromMakesNumberTextsAnew)
{
    JsonDocument source = Doc("{'n':1.50,'o':{'m':1.50},'s':'t'}");
    JsonDocument doc = Doc("{'x':[1,2]}");
    EXPECT_TRUE(doc.CopyFrom("x", JsonNode(source.GetNode("n"))));
    // The copy takes the number, not its spelling, so 1.50 becomes 1.5; this also holds for
    // numbers nested in a copied object.
    EXPECT_EQ(doc.GetText("x"), "1.5");
    EXPECT_TRUE(doc.CopyFromW(W(u"y"), JsonNode(source.GetNode("o"))));
    EXPECT_TRUE(doc.CopyFrom("z", JsonNode(source.GetNode("s"))));
    EXPECT_EQ(Dump(doc), "{x:D1.5,y:{m:D1.5},z:\"t\"}");
    EXPECT_FALSE(doc.CopyFrom("w", JsonDocument()));
    EXPECT_EQ(doc.GetType("w"), JsonType::Null);
}

TEST(JsonCopies, CopyFromASourceInsideTheTarget)
{
    JsonDocument doc = Doc("{'a':{'b':{'c':[1,2]}}}");
    // The source lies inside the value that is replaced, so freeing the old value before the copy
    // is made would destroy the source.
    EXPECT_TRUE(doc.CopyFrom("a", doc.GetNode("a.b.c")));
    EXPECT_EQ(Dump(doc), "{a:[L1,L2]}");
    EXPECT_TRUE(doc.CopyFrom("", doc.GetNode("a")));
    EXPECT_EQ(Dump(doc), "[L1,L2]");
}

TEST(JsonCopies, ParseAtReplacesTheValue)
{
    JsonDocument doc = Doc("{'a':1}");
    EXPECT_TRUE(doc.ParseAt("a", "[1,{'b':2}]"));
    EXPECT_TRUE(doc.ParseAtW(W(u"c"), W(u"'x'")));
    EXPECT_FALSE(doc.ParseAtW(W(u"d"), ByteArray{}));
    EXPECT_FALSE(doc.ParseAt("e", "{'x'"));
    // The failed calls leave traces, because the path is created first: d stays null as there was
    // nothing to parse, and e is the object that the parse had begun.
    EXPECT_EQ(Dump(doc), "{a:[L1,{b:L2}],c:\"x\",d:null,e:{}}");
}

TEST(JsonCopies, CloneAtOwnsItsCopyAndCreatesNothing)
{
    JsonDocument doc = Doc("{'a':{'b':[1.50]}}");
    JsonDocument copy = doc.CloneAt("a");
    ASSERT_TRUE(copy.IsValid());
    // The clone is a root of its own, without the parent that a has in the source.
    EXPECT_EQ(copy.GetParent("").IsValid(), false);
    EXPECT_EQ(Dump(copy), "{b:[D1.5]}");
    copy.SetText("b", "changed");
    EXPECT_EQ(Dump(doc), "{a:{b:[D1.50]}}");
    // A missing path gives a document without a root, and the source gains no member.
    EXPECT_FALSE(doc.CloneAtW(W(u"missing")).IsValid());
    EXPECT_FALSE(doc.Exists("missing"));
}

}  // namespace
