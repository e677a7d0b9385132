/*
 * Runs JsonDocument and JsonNode through path lookups, removals, insertions, copies and setters,
 * and judges each outcome by the return value and by the tree printed with Dump. Doc turns a short
 * text in single quotes into a document, so a whole tree compares as one string. Narrow calls and
 * their W counterparts are mixed within the tests to exercise both entry points. The lines of a
 * test share a document and build on each other, so moving one changes what later ones should
 * expect.
 */
#include "json/JsonNode.h"

#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(JsonNodeQueries, AnswerForFoundAndMissingValues)
{
    JsonDocument doc = Doc("{'x':1,'y':{'z':[1,2,3]},'s':'t'}");
    EXPECT_EQ(doc.GetType("y.z"), JsonType::Array);
    EXPECT_EQ(doc.GetType("nope"), JsonType::Missing);
    // An empty path names the value the call is made on, here the root object.
    EXPECT_EQ(doc.GetTypeW(W(u"")), JsonType::Object);
    EXPECT_EQ(doc.GetCount(""), 3);
    EXPECT_EQ(doc.GetCount("y.z"), 3);
    EXPECT_EQ(doc.GetCount("s"), 0);
    EXPECT_EQ(doc.GetCount("x"), 0);
    EXPECT_EQ(doc.GetCount("nope"), 0);
    EXPECT_FALSE(doc.GetParent("").IsValid());
    EXPECT_EQ(doc.GetParent("y.z").GetRoot(), doc.GetNode("y").GetRoot());
    // Positions count an object's members too: member 1 of {x, y, s} is y.
    EXPECT_EQ(Dump(doc.GetElement("", 1)), "{z:[L1,L2,L3]}");
    EXPECT_EQ(Dump(doc.GetElementW(W(u"y.z"), 2)), "L3");
    EXPECT_FALSE(doc.GetElement("y.z", 3).IsValid());
    EXPECT_FALSE(doc.GetElement("y.z", -1).IsValid());
    EXPECT_EQ(Dump(doc.GetMember("y", "z")), "[L1,L2,L3]");
    EXPECT_FALSE(doc.GetMember("y.z", "z").IsValid());
    // [0] finds the root's first member, which has a key. Elements of an array have none, so
    // y.z[0] gives an empty text.
    EXPECT_EQ(doc.GetKey("[0]"), "x");
    EXPECT_EQ(doc.GetKey("y.z[0]"), "");
    EXPECT_EQ(doc.GetKeyW(W(u"y")), W(u"y"));
    EXPECT_EQ(doc.GetKeyW(W(u"")), W(u""));
    EXPECT_EQ(doc.GetNode("y").GetKey(""), "y");
    // Exists refuses the empty path, although GetType and GetCount accept it for the same root.
    EXPECT_FALSE(doc.Exists(""));
    EXPECT_TRUE(doc.Exists("y.z"));
    EXPECT_FALSE(doc.ExistsW(W(u"y.q")));
}

TEST(JsonNodeQueries, AnEmptyHandleFindsNothing)
{
    JsonNode node;
    EXPECT_FALSE(node.IsValid());
    EXPECT_EQ(node.GetType(""), JsonType::Missing);
    EXPECT_EQ(node.GetCount(""), 0);
    EXPECT_FALSE(node.Exists("a"));
    EXPECT_FALSE(node.SetText("a", "b"));
    EXPECT_FALSE(node.AppendNew("").IsValid());
    EXPECT_EQ(node.NewValue(JsonType::Null), nullptr);
}

TEST(JsonNodeRemoval, RemovesOnlyWhatItIsAskedAndCreatesNothing)
{
    JsonDocument doc = Doc("{'a':'x','list':[1,2,3],'o':{'p':1,'q':2,'r':3}}");
    // A reading walk: the string a stays a string, nothing is made along the path.
    EXPECT_FALSE(doc.RemoveKey("a.b", "c"));
    EXPECT_FALSE(doc.RemoveAt("missing", 0));
    // The Dump below is the check here: a write walk would have left a member named missing
    // behind.
    doc.Clear("missing.too");
    EXPECT_FALSE(doc.GetNode("nope.deeper").IsValid());
    EXPECT_EQ(Dump(doc), "{a:\"x\",list:[L1,L2,L3],o:{p:L1,q:L2,r:L3}}");

    EXPECT_TRUE(doc.RemoveKey("o", "p"));
    EXPECT_FALSE(doc.RemoveKeyW(W(u"o"), W(u"p")));
    EXPECT_FALSE(doc.RemoveAt("list", 3));
    EXPECT_TRUE(doc.RemoveAtW(W(u"list"), 0));
    // RemoveAt does not take an object's members by position, though GetElement reads them that
    // way.
    EXPECT_FALSE(doc.RemoveAt("o", 0));
    EXPECT_EQ(Dump(doc), "{a:\"x\",list:[L2,L3],o:{q:L2,r:L3}}");
}

TEST(JsonNodeRemoval, ClearKeepsTheType)
{
    JsonDocument doc = Doc("{'a':1,'b':2}");
    doc.Clear("");
    EXPECT_EQ(doc.GetType(""), JsonType::Object);
    EXPECT_EQ(doc.GetCount(""), 0);
    EXPECT_EQ(doc.ToText(""), "{}");
    EXPECT_TRUE(doc.SetText("k", "v"));
    EXPECT_EQ(doc.ToText(""), "{\"k\":\"v\"}");
}

TEST(JsonNodeCreation, AddsInsertsAndAppends)
{
    JsonDocument doc = Doc("{'j':1,'k':{'deep':[1]},'l':3}");
    // k already exists, so its array gives way to an empty string in the same place, between j and
    // l.
    JsonNode k = doc.AddNewMember("", "k", JsonType::String);
    ASSERT_TRUE(k.IsValid());
    EXPECT_EQ(Dump(doc), "{j:L1,k:\"\",l:L3}");
    EXPECT_TRUE(doc.InsertNewMember("", 0, "first").IsValid());
    // Position 9 is too far for a new name. The next call passes 9 as well and succeeds, because l
    // exists and is replaced where it stands.
    EXPECT_FALSE(doc.InsertNewMemberW(W(u""), 9, W(u"late")).IsValid());
    EXPECT_TRUE(doc.InsertNewMember("", 9, "l", JsonType::Bool).IsValid());
    EXPECT_EQ(Dump(doc), "{first:null,j:L1,k:\"\",l:false}");
    EXPECT_FALSE(doc.AddNewMember("", "bad", static_cast<JsonType>(7)).IsValid());
    EXPECT_EQ(doc.NewValue(static_cast<JsonType>(7)), nullptr);

    JsonDocument list = Doc("[1,2]");
    EXPECT_TRUE(list.InsertNew("", 0, JsonType::Long).IsValid());
    // The list has three elements by now: 4 would leave a gap and is refused, while 3 equals the
    // count and appends.
    EXPECT_FALSE(list.InsertNewW(W(u""), 4).IsValid());
    EXPECT_TRUE(list.InsertNewW(W(u""), 3, JsonType::Array).IsValid());
    EXPECT_EQ(Dump(list), "[L0,L1,L2,[]]");
    JsonNode appended = list.AppendNew("", JsonType::Object);
    appended.SetText("name", "x");
    EXPECT_EQ(Dump(list), "[L0,L1,L2,[],{name:\"x\"}]");
}

TEST(JsonNodeCreation, CopiesOfOtherDocuments)
{
    JsonDocument other = Doc("{'v':1.50}");
    JsonDocument empty;
    JsonDocument doc = Doc("{'a':[1,2,3]}");
    EXPECT_TRUE(doc.PutMemberCopy("o", "c", other));
    EXPECT_FALSE(doc.PutMemberCopyW(W(u"o"), W(u"d"), empty));
    // The call fails for want of a source, yet its path is created: made stays in the tree as
    // null.
    EXPECT_FALSE(doc.SetMemberCopy("made", "c", empty));
    EXPECT_TRUE(doc.SetMemberCopyW(W(u"o"), W(u"c"), JsonNode(other.GetNode("v"))));
    EXPECT_TRUE(doc.SetElementCopy("a", 1, other));
    // Index 5 on three elements pads positions 3 and 4 with null. A negative index is refused.
    EXPECT_TRUE(doc.SetElementCopyW(W(u"a"), 5, JsonNode(other.GetNode("v"))));
    EXPECT_FALSE(doc.SetElementCopy("a", -1, other));
    EXPECT_TRUE(doc.AppendCopy("b", other));
    EXPECT_FALSE(doc.AppendCopyW(W(u"b"), empty));
    EXPECT_EQ(Dump(doc), "{a:[L1,{v:D1.5},L3,null,null,D1.5],o:{c:D1.5},made:null,b:[{v:D1.5}]}");
    // The source keeps its text 1.50 while the copies print 1.5, so a copied number does not carry
    // its original spelling.
    EXPECT_EQ(Dump(other), "{v:D1.50}");

    // Without a value nothing is stored, and nothing is claimed.
    JsonNode none;
    EXPECT_FALSE(none.PutMemberCopy("", "k", other));
    EXPECT_FALSE(none.AppendCopy("", other));
    EXPECT_FALSE(none.SetMemberCopy("", "k", other));
}

TEST(JsonNodeCreation, CopyingAValueIntoItsOwnContainer)
{
    JsonDocument doc = Doc("[{'x':[1,2]},5]");
    // The source is the first element; making the root an object frees it.
    EXPECT_TRUE(doc.PutMemberCopy("k", "c", doc.GetNode("[0]")));
    EXPECT_EQ(Dump(doc), "{k:{c:{x:[L1,L2]}}}");
    // The source k.c holds the very array that is written to. The copy must be complete before
    // element 0 is replaced, or it would take in its own result.
    EXPECT_TRUE(doc.SetElementCopy("k.c.x", 0, doc.GetNode("k.c")));
    EXPECT_EQ(Dump(doc), "{k:{c:{x:[{x:[L1,L2]},L2]}}}");
}

TEST(JsonNodeSetters, SetScalarsAndContainers)
{
    JsonDocument doc;
    doc.Load();
    EXPECT_TRUE(doc.SetInt("i", -5));
    EXPECT_EQ(doc.GetType("i"), JsonType::Long);
    // INT64_MIN has no positive counterpart in 64 bits, so a writer that negates first and then
    // prints digits would fail here.
    EXPECT_TRUE(doc.SetLongW(W(u"l"), INT64_MIN));
    EXPECT_TRUE(doc.SetBool("b", true));
    EXPECT_TRUE(doc.SetNumberW(W(u"n"), 2.5));
    EXPECT_TRUE(doc.SetText("s", ""));
    EXPECT_TRUE(doc.SetTextW(W(u"w"), W(u"中")));
    EXPECT_TRUE(doc.SetNull("z"));
    EXPECT_TRUE(doc.MakeArray("arr"));
    EXPECT_TRUE(doc.MakeObjectW(W(u"obj"), 3));
    // Members come out in the order they were set, and the narrow text is code page 936, where 中
    // is the bytes D6 D0.
    EXPECT_EQ(doc.ToText(""), "{\"i\":-5,\"l\":-9223372036854775808,\"b\":true,\"n\":2.5,\"s\":\"\","
                              "\"w\":\"\xD6\xD0\",\"z\":null,\"arr\":[],\"obj\":{}}");
    EXPECT_EQ(doc.GetNode("obj").GetRoot()->payload.members->bucketCount, 3);

    JsonDocument five = Doc("{'a':[1,2,3,4,5]}");
    EXPECT_TRUE(five.MakeArrayW(W(u"a")));
    EXPECT_EQ(five.GetCount("a"), 0);
    JsonDocument members = Doc("{'a':1,'b':2}");
    // An append needs an array, so the root object becomes one and loses a and b.
    EXPECT_TRUE(members.SetText("[]", "x"));
    EXPECT_EQ(Dump(members), "[\"x\"]");
}

TEST(JsonNodeSetters, EightBitTextsAreCodePage936)
{
    JsonDocument doc;
    doc.Load();
    doc.SetText("\xC3\xFB", "\xBC\xC7\xCA\xC2\xB1\xBE");  // 名 = 记事本
    EXPECT_EQ(U(doc.GetTextW(W(u"名"))), u"记事本");
    EXPECT_EQ(doc.GetText("\xC3\xFB"), "\xBC\xC7\xCA\xC2\xB1\xBE");
    EXPECT_EQ(doc.GetKey("[0]"), "\xC3\xFB");
    // The emoji is a surrogate pair, and each of its two units turns into a question mark.
    doc.SetTextW(W(u"e"), W(u"\u20AC\U0001F600"));
    EXPECT_EQ(doc.GetText("e"), "\x80??");  // the euro sign is 0x80; the emoji has no character
}

// Sizes from callers whose byte counts do not fit a block (and would wrap at 32 bits) are
// refused: the call fails, and the document keeps what it had, but for the path it created.
struct RefusedSizeCase {
    const char* name;
    std::function<bool(JsonDocument&)> call;  // true when the call did what it was asked
    const char* after;
};

std::ostream& operator<<(std::ostream& out, const RefusedSizeCase& c)
{
    return out << c.name;
}

class JsonRefusedSizes : public testing::TestWithParam<RefusedSizeCase> {};

TEST_P(JsonRefusedSizes, FailAndKeepTheDocument)
{
    JsonDocument doc = Doc("{'x':[1,2]}");
    EXPECT_FALSE(GetParam().call(doc));
    EXPECT_EQ(Dump(doc), GetParam().after);
}

// 0x40000001 entries of four bytes are 0x100000004 bytes, which 32 bits would cut down to 4.
// Element 5000000 of a two-element array would need 4999998 nulls before it.
INSTANTIATE_TEST_SUITE_P(
    Calls, JsonRefusedSizes,
    testing::Values(
        RefusedSizeCase{"ArrayCapacity", [](JsonDocument& d) { return d.MakeArray("x", 0x40000001); }, "{x:[L1,L2]}"},
        RefusedSizeCase{"ObjectBuckets", [](JsonDocument& d) { return d.MakeObjectW(W(u"x"), 0x40000001); },
                        "{x:[L1,L2]}"},
        RefusedSizeCase{"WriterInitialSize",
                        [](JsonDocument& d) {
                            // Returns true only if text was really written, so both a raised flag
                            // and an empty result count as a refusal.
                            bool failed = false;
                            ByteArray text = d.ToTextW(W(u""), false, true, INT_MAX, &failed);
                            return !failed && !text.empty();
                        },
                        "{x:[L1,L2]}"},
        RefusedSizeCase{"ElementFarPastTheEnd",
                        [](JsonDocument& d) { return d.SetElementCopy("x", 5000000, Doc("1")); }, "{x:[L1,L2]}"}),
    [](const testing::TestParamInfo<RefusedSizeCase>& info) { return info.param.name; });

}  // namespace
