/*
 * Checks the two ways of following a path through a tree: JsonFindPath looks without changing
 * anything, and JsonMakePath creates or converts what it needs to reach a value. The tables run
 * both on the same document, the read walk first, and compare the tree afterwards. Refused indexes
 * have a table of their own, because a refusal must leave existing values alone even if the path
 * to them was partly made. JsonPath is also tested by itself for the steps it splits a text into.
 */
#include "json/JsonPath.h"

#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PathCase {
    const char* name;
    const char* doc;
    std::u16string path;
    const char* found;    // Dump of the read walk's value
    const char* written;  // Dump of the document after a write walk that set the value to 0
};

std::ostream& operator<<(std::ostream& out, const PathCase& c)
{
    return out << c.name;
}

class PathTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathTable, ReadsAndWrites)
{
    const PathCase& c = GetParam();
    JsonDocument doc = Doc(c.doc);
    // Must come before the write walk, which may create the very value that should be missing
    // here.
    EXPECT_EQ(Dump(JsonFindPath(doc.GetRoot(), c.path)), c.found);
    JsonValue* made = JsonMakePath(doc.GetRoot(), c.path);
    ASSERT_TRUE(made);
    // Storing 0 marks the value the walk ended on, so the Dump shows both its place and what was
    // converted on the way.
    JsonSetLong(made, 0);
    EXPECT_EQ(Dump(doc), c.written);
}

// Reading and writing can differ on one path: [1] on {'x':1,'y':2} reads the second member, but
// writing turns the object into an array and pads position 0, giving [null,0]. An object below the
// root that becomes an array leaves a null per former member, so a[] lands at position 3 after x,
// y and z; at the root nothing is left. Empty segments are skipped, and a negative index appends.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathTable,
    ::testing::Values(
        PathCase{"empty_path", "{'a':1}", u"", "{a:L1}", "L0"},
        PathCase{"dotted", "{'a':{'b':2}}", u"a.b", "L2", "{a:{b:L0}}"},
        PathCase{"empty_segments", "{'a':{'b':2}}", u".a..b.", "L2", "{a:{b:L0}}"},
        PathCase{"escaped_dot", "{'a.b':1,'a':{'b':2}}", u"a\\.b", "L1", "{a.b:L0,a:{b:L2}}"},
        PathCase{"escaped_backslash", "{'a\\\\':1}", u"a\\\\", "L1", "{a\\\\:L0}"},
        PathCase{"plain_backslash", "{}", u"a\\x", "<none>", "{a\\\\x:L0}"},
        PathCase{"element_of_member", "{'list':[{},{},{'name':'x'}]}", u"list[2].name", "\"x\"",
                 "{list:[{},{},{name:L0}]}"},
        PathCase{"append_to_array", "[1,2]", u"[]", "<none>", "[L1,L2,L0]"},
        PathCase{"append_at_top_of_object", "{'a':1,'b':2,'c':3}", u"[]", "<none>", "[L0]"},
        PathCase{"append_to_member_object", "{'a':{'x':1,'y':2,'z':3}}", u"a[]", "<none>", "{a:[null,null,null,L0]}"},
        PathCase{"missing_list", "{}", u"list[3]", "<none>", "{list:[null,null,null,L0]}"},
        PathCase{"through_a_number", "{'a':5}", u"a.b", "<none>", "{a:{b:L0}}"},
        PathCase{"key_on_array", "[1]", u"x", "<none>", "{x:L0}"},
        PathCase{"position_in_object", "{'x':1,'y':2}", u"[1]", "L2", "[null,L0]"},
        PathCase{"past_the_end", "[1,2,3]", u"[5]", "<none>", "[L1,L2,L3,null,null,L0]"},
        PathCase{"negative_index", "{'a':[1]}", u"a[-1]", "<none>", "{a:[L1,L0]}"},
        PathCase{"bracket_without_open", "{'ab':1}", u"x]ab", "L1", "{ab:L0}"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(JsonPath, ParsesStepsWithoutTouchingTheCallersText)
{
    std::u16string text = u"a\\.b[12].c[]";
    JsonPath path(text);
    ASSERT_EQ(path.Steps().size(), 4u);
    // The escaped dot belongs to the name, so the text makes four steps and not five.
    EXPECT_EQ(path.Steps()[0].key, u"a.b");
    EXPECT_EQ(path.Steps()[1].kind, JsonPathStep::Index);
    EXPECT_EQ(path.Steps()[1].index, 12);
    EXPECT_EQ(path.Steps()[2].key, u"c");
    // Empty brackets are stored as index -1, which the write walk treats as an append.
    EXPECT_EQ(path.Steps()[3].index, -1);
    EXPECT_EQ(text, u"a\\.b[12].c[]");
}

// Indexes the write walk refuses: one that does not fit 32 bits (StrToIntW would wrap
// 4294967295 to -1, an append), and one that would pad an array with over a million nulls.
struct RefusedPathCase {
    const char* name;
    const char* doc;
    std::u16string path;
    // Containers made before the refused step remain: list[1000000] on an empty object leaves list
    // as an empty array.
    const char* written;  // Dump of the document after the refused walk
};

std::ostream& operator<<(std::ostream& out, const RefusedPathCase& c)
{
    return out << c.name;
}

class RefusedPathTable : public ::testing::TestWithParam<RefusedPathCase> {};

TEST_P(RefusedPathTable, FindsNothingAndMakesNothing)
{
    const RefusedPathCase& c = GetParam();
    JsonDocument doc = Doc(c.doc);
    // Reading comes back empty as well: had 4294967295 wrapped to -1, the write walk would have
    // appended.
    EXPECT_EQ(JsonFindPath(doc.GetRoot(), c.path), nullptr);
    EXPECT_EQ(JsonMakePath(doc.GetRoot(), c.path), nullptr);
    EXPECT_EQ(Dump(doc), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPathTable,
    ::testing::Values(RefusedPathCase{"index_of_32_bits", "{'a':[1]}", u"a[4294967295]", "{a:[L1]}"},
                      RefusedPathCase{"index_past_int_max", "[1]", u"[2147483648]", "[L1]"},
                      RefusedPathCase{"index_below_int_min", "[1]", u"[-2147483649]", "[L1]"},
                      RefusedPathCase{"first_step_of_32_bits", "{'a':1}", u"[4294967295]", "{a:L1}"},
                      RefusedPathCase{"over_a_million_nulls", "{}", u"list[1000000]", "{list:[]}"}),
    [](const ::testing::TestParamInfo<RefusedPathCase>& info) { return std::string(info.param.name); });

TEST(JsonPath, PadsUpToAMillionNulls)
{
    JsonDocument doc = Doc("[]");
    // Index 999999 needs 999999 nulls before it and is accepted; the table above refuses 1000000.
    ASSERT_NE(JsonMakePath(doc.GetRoot(), u"[999999]"), nullptr);
    EXPECT_EQ(doc.GetCount(""), 1000000);
    // The lowest 32-bit value still fits and is negative, so it appends. The array grows past a
    // million elements because the limit concerns padding, not length.
    EXPECT_NE(JsonMakePath(doc.GetRoot(), u"[-2147483648]"), nullptr);
    EXPECT_EQ(doc.GetCount(""), 1000001);
}

TEST(JsonPath, NullValueGivesNothing)
{
    EXPECT_EQ(JsonFindPath(nullptr, u"a"), nullptr);
    EXPECT_EQ(JsonMakePath(nullptr, u"a"), nullptr);
}

}  // namespace
