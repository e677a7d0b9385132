/*
 * Small documents are sorted or merged by path and then compared as typed dumps, which show order,
 * types and number texts at once. Sorting is checked by name and with a caller's comparator;
 * merging is checked from text and from other documents, including sources that live inside the
 * target. Within a test the steps often run on the same document, so a later expectation depends
 * on the earlier calls.
 */
#include "json/JsonNode.h"

#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonSort, ByKeyAscendingThenDescending)
{
    JsonDocument doc = Doc("{'d':1,'b':2,'a':3,'c':4,'e':5}");
    EXPECT_TRUE(doc.SortByKey(""));
    EXPECT_EQ(Dump(doc), "{a:L3,b:L2,c:L4,d:L1,e:L5}");
    EXPECT_TRUE(doc.SortByKeyW(W(u""), true));
    EXPECT_EQ(Dump(doc), "{e:L5,d:L1,c:L4,b:L2,a:L3}");
    // Lookups still find every member after the order changed.
    EXPECT_EQ(doc.GetInt("c"), 4);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct KeySortCase {
    const char* name;
    const char* doc;
    bool descending;
    bool ignoreCase;
    const char* sorted;
};

class JsonSortByKeyTable : public testing::TestWithParam<KeySortCase> {};

TEST_P(JsonSortByKeyTable, OrdersAsTheSystemComparesNames)
{
    const KeySortCase& c = GetParam();
    JsonDocument doc = Doc(c.doc);
    EXPECT_TRUE(doc.SortByKey("", c.descending, c.ignoreCase));
    EXPECT_EQ(Dump(doc), c.sorted);
}

// By code unit "C" (0x43) would come before "a" (0x61), so ExactCase fails under a plain unit
// compare. Case only breaks ties, with the small letter first.
INSTANTIATE_TEST_SUITE_P(
    Names, JsonSortByKeyTable,
    testing::Values(
        // Word sort: letters of either case together, in both forms.
        KeySortCase{"ExactCase", "{'b':1,'C':2,'a':3}", false, false, "{a:L3,b:L1,C:L2}"},
        KeySortCase{"IgnoringCase", "{'b':1,'C':2,'a':3}", false, true, "{a:L3,b:L1,C:L2}"},
        KeySortCase{"ExactCaseDescending", "{'b':1,'C':2,'a':3}", true, false, "{C:L2,b:L1,a:L3}"},
        KeySortCase{"LowerCaseFirst", "{'B':1,'a':2,'A':3,'b':4}", false, false, "{a:L2,A:L3,b:L4,B:L1}"},
        KeySortCase{"DigitsBeforeLetters", "{'b':1,'2':2,'A':3,'1':4}", false, false, "{1:L4,2:L2,A:L3,b:L1}"}),
    [](const testing::TestParamInfo<KeySortCase>& info) { return info.param.name; });

// A missing path is refused and not created, unlike in the merges below, where the path comes into
// being even when the merge fails.
TEST(JsonSort, OnlyObjectsSortByKey)
{
    JsonDocument doc = Doc("{'list':[3,1,2]}");
    EXPECT_FALSE(doc.SortByKey("list"));
    EXPECT_FALSE(doc.SortByKey("missing"));
    EXPECT_EQ(Dump(doc), "{list:[L3,L1,L2]}");
}

// Returns only the sign of the difference, since a cast would turn 2.5 - 2 into 0 and call the two
// equal. The user value multiplies that sign: 1 sorts upwards, -1 downwards.
std::int32_t ByNumber(JsonValue* first, JsonValue* second, std::intptr_t direction)
{
    JsonNode a(first);
    JsonNode b(second);
    double d = a.GetNumber("") - b.GetNumber("");
    return static_cast<std::int32_t>(direction * (d > 0 ? 1 : d < 0 ? -1 : 0));
}

std::int32_t AllEqual(JsonValue*, JsonValue*, std::intptr_t)
{
    return 0;
}

// The comparator gets values, not names, so an object's members are ordered by what they hold:
// x:2, y:1 becomes y, x. A comparator that finds all equal, or a null one, leaves the order alone.
TEST(JsonSort, WithAComparatorAndItsUserValue)
{
    JsonDocument doc = Doc("{'list':[5,3,9,1,7,3],'o':{'x':2,'y':1}}");
    doc.SortWith("list", ByNumber, 1);
    EXPECT_EQ(Dump(doc.GetNode("list")), "[L1,L3,L3,L5,L7,L9]");
    doc.SortWithW(W(u"list"), ByNumber, -1);
    EXPECT_EQ(Dump(doc.GetNode("list")), "[L9,L7,L5,L3,L3,L1]");
    doc.SortWith("o", ByNumber, 1);
    EXPECT_EQ(Dump(doc.GetNode("o")), "{y:L1,x:L2}");
    JsonDocument pair = Doc("[2,1]");
    pair.SortWith("", AllEqual);
    pair.SortWith("", nullptr);
    EXPECT_EQ(Dump(pair), "[L2,L1]");
}

// A sort that splits badly on equal elements could recurse once for each of the 3000 and exhaust
// the stack. The first and last elements must also keep their places.
TEST(JsonSort, AllEqualOnALongListStaysShallow)
{
    JsonDocument doc;
    doc.Load();
    for (int i = 0; i < 3000; ++i)
        doc.SetInt("[]", i);
    doc.SortWith("", AllEqual);
    EXPECT_EQ(doc.GetInt("[0]"), 0);
    EXPECT_EQ(doc.GetInt("[2999]"), 2999);
}

// The text is merged at the path, and the result tells whether anything was taken over, not
// whether the text parsed: "{}" parses and still gives false.
struct MergeCase {
    const char* name;
    const char* target;
    const char* path;
    const char* text;
    bool addNew;
    bool result;
    const char* after;
};

// GoogleTest prints a failing parameter through this operator; without it the struct would show as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const MergeCase& c)
{
    return out << c.name;
}

class MergeTable : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeTable, MergesAsTheTableSays)
{
    const MergeCase& c = GetParam();
    JsonDocument doc = Doc(c.target);
    EXPECT_EQ(doc.MergeText(c.path, c.text, kJsonDefaultParseOptions, c.addNew), c.result);
    EXPECT_EQ(Dump(doc), c.after);
}

// Two cases differ only in where 1.50 lands: as the new value at the path it keeps its text, but
// copied into an existing member it becomes 1.5. In the "does_not_stop" cases a nested object that
// changes nothing must not end the walk, so b still goes from 2 to 3.
INSTANTIATE_TEST_SUITE_P(
    Texts, MergeTable,
    ::testing::Values(
        MergeCase{"nested_member", "{'a':{'b':1,'c':3}}", "", "{'a':{'b':2}}", false, true, "{a:{b:L2,c:L3}}"},
        MergeCase{"replaces_a_scalar", "{'a':5}", "", "{'a':{'b':2}}", false, true, "{a:{b:L2}}"},
        MergeCase{"array_at_the_root", "{'a':1}", "", "[1]", false, false, "{a:L1}"},
        MergeCase{"array_at_a_member", "{'a':1}", "a", "[1.50]", false, true, "{a:[D1.50]}"},
        MergeCase{"empty_object", "{'a':1}", "", "{}", false, false, "{a:L1}"},
        MergeCase{"only_new_names", "{'a':1}", "", "{'x':1,'y':2}", false, false, "{a:L1}"},
        MergeCase{"adds_new_names", "{'a':1}", "", "{'x':1,'a':2}", true, true, "{a:L2,x:L1}"},
        MergeCase{"empty_nested_object", "{'a':{'x':1},'b':2}", "", "{'a':{}}", false, false, "{a:{x:L1},b:L2}"},
        MergeCase{"empty_nested_object_does_not_stop", "{'tips':{'x':1},'b':2}", "", "{'tips':{},'b':3,'c':4}",
                  true, true, "{tips:{x:L1},b:L3,c:L4}"},
        MergeCase{"skipped_nested_object_does_not_stop", "{'a':{'x':1},'b':2}", "", "{'a':{'new':1},'b':3}",
                  false, true, "{a:{x:L1},b:L3}"},
        MergeCase{"copies_get_number_texts_anew", "{'a':1}", "", "{'a':1.50}", false, true, "{a:D1.5}"},
        MergeCase{"bad_text_changes_nothing_but_the_path", "{'a':1}", "p.q", "{'a'", true, false,
                  "{a:L1,p:{q:null}}"},
        MergeCase{"element_is_not_replaced", "[1]", "[0]", "5", false, false, "[L1]"}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// The base comes through the 8-bit entry point and the overlay as UTF-16. Names the overlay lacks
// keep the base text, and its empty menu object does not wipe the one below it.
TEST(JsonMerge, LanguageOverlayFallsBackMemberByMember)
{
    JsonDocument exe;
    ASSERT_TRUE(exe.Load("{'tips':{'errFNF':'\xCE\xC4\xBC\xFE','ExecFail':'A'},'menu':{'run':'B'}}"));
    EXPECT_TRUE(exe.MergeTextW(W(u""), W(u"{'tips':{'errFNF':'檔案'},'menu':{},'extra':'E'}"),
                               kJsonDefaultParseOptions, true));
    EXPECT_EQ(U(exe.GetTextW(W(u"tips.errFNF"))), u"檔案");
    EXPECT_EQ(exe.GetText("tips.ExecFail"), "A");
    EXPECT_EQ(exe.GetText("menu.run"), "B");
    EXPECT_EQ(exe.GetText("extra"), "E");
}

// An empty object as source succeeds here, while merging the text "{}" gives false. A scalar
// target is turned into an object first, so s loses its "x".
TEST(JsonMerge, MembersAndElementsOfAnotherDocument)
{
    JsonDocument doc = Doc("{'o':{'a':1,'b':2},'l':[1],'s':'x'}");
    EXPECT_TRUE(doc.MergeMembers("o", Doc("{'b':20,'c':3.50}")));
    EXPECT_TRUE(doc.MergeMembers("s", Doc("{'k':true}")));
    EXPECT_TRUE(doc.MergeMembers("o", Doc("{}")));
    EXPECT_FALSE(doc.MergeMembers("o", Doc("[1]")));
    // The merge fails, yet the path has been created, which is why the final dump ends in
    // new:null.
    EXPECT_FALSE(doc.MergeMembers("new", JsonDocument()));
    EXPECT_TRUE(doc.AppendElements("l", Doc("[2,{'z':1}]")));
    EXPECT_FALSE(doc.AppendElements("l", Doc("{'a':1}")));
    EXPECT_EQ(Dump(doc), "{o:{a:L1,b:L20,c:D3.5},l:[L1,L2,{z:L1}],s:{k:true},new:null}");
}

TEST(JsonMerge, SourcesInsideTheTarget)
{
    JsonDocument doc = Doc("{'a':[{'x':1},{'y':2}]}");
    // Making a an object frees its elements, the first of which is the source.
    EXPECT_TRUE(doc.MergeMembers("a", doc.GetNode("a[0]")));
    EXPECT_EQ(Dump(doc), "{a:{x:L1}}");
    JsonDocument list = Doc("{'a':{'l':[1,2]}}");
    // Turning a into an array drops its member l, which owns the elements being appended, so they
    // have to be taken over before l goes.
    EXPECT_TRUE(list.AppendElements("a", list.GetNode("a.l")));
    EXPECT_EQ(Dump(list), "{a:[L1,L2]}");
}

// Clearing leaves an object that has no member map at all. As a source it makes the merge return
// false, though t has already become an empty object; as a target it takes members again.
TEST(JsonMerge, ClearedSourcesAndTargets)
{
    JsonDocument source = Doc("{'a':1}");
    source.Clear("");
    JsonDocument doc = Doc("{'t':5}");
    EXPECT_FALSE(doc.MergeMembers("t", source));
    EXPECT_EQ(Dump(doc), "{t:{}}");
    JsonDocument target = Doc("{'t':{'a':1}}");
    target.Clear("t");
    EXPECT_TRUE(target.MergeMembers("t", Doc("{'b':2}")));
    EXPECT_EQ(Dump(target), "{t:{b:L2}}");
}

}  // namespace
