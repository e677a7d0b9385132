/*
 * Checks the life of a document's tree: loading, replacing, moving and freeing it, and what is
 * left after a failure. Load and LoadW set up a new tree and keep the old one if they fail, while
 * LoadInto and LoadIntoW write into the existing root. Memory failures are forced in two ways, by
 * a small document heap and by a limit on allocations. Results are compared as the compact text of
 * Dump, which marks integers with L and other numbers with D.
 */
#include "json/JsonDocument.h"

#include "../core/AllocationLimit.h"
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

// A document is the single owner of its tree, so it can be moved but not copied; CloneAt makes a
// separate tree on request.
static_assert(!std::is_copy_constructible_v<JsonDocument>);
static_assert(!std::is_copy_assignable_v<JsonDocument>);
static_assert(std::is_nothrow_move_constructible_v<JsonDocument>);

TEST(JsonDocument, LoadWithoutTextGivesAnEmptyObject)
{
    JsonDocument doc;
    EXPECT_FALSE(doc.IsValid());
    EXPECT_TRUE(doc.Load());
    EXPECT_EQ(doc.GetType(""), JsonType::Object);
    // Even an empty object has its member table from the start, with 11 buckets.
    EXPECT_EQ(doc.GetRoot()->payload.members->bucketCount, 11);
    // An empty 8-bit text counts as no text and gives an object. An empty byte array passed to
    // LoadW is an error instead, with the result NoText.
    EXPECT_TRUE(doc.Load(""));
    EXPECT_EQ(Dump(doc), "{}");
    EXPECT_TRUE(doc.LoadW());
    EXPECT_EQ(Dump(doc), "{}");
}

TEST(JsonDocument, LoadReportsCodeAndStop)
{
    JsonDocument doc;
    JsonParseResult result = JsonParseResult::Success;
    std::int32_t stop = -1;
    EXPECT_TRUE(doc.Load("[1,2]", kJsonDefaultParseOptions, &result, &stop));
    EXPECT_EQ(result, JsonParseResult::Success);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(doc.GetType(""), JsonType::Array);
    EXPECT_TRUE(doc.Load("123"));
    EXPECT_EQ(Dump(doc), "L123");
    EXPECT_FALSE(doc.Load("[1", kJsonDefaultParseOptions, &result, &stop));
    EXPECT_EQ(result, JsonParseResult::OpenContainers);
    // The text has two characters and the stop is 3, one more than its length. After a success the
    // stop is 0.
    EXPECT_EQ(stop, 3);
}

TEST(JsonDocument, AFailedLoadKeepsThePreviousTree)
{
    JsonDocument doc = Doc("{'keep':[1,2]}");
    // The handle is taken before the failed loads and used after them, so the nodes themselves
    // must survive, not just an equal tree.
    JsonNode handle = doc.GetNode("keep");
    JsonParseResult result = JsonParseResult::Success;
    EXPECT_FALSE(doc.Load("{'a':", kJsonDefaultParseOptions, &result));
    EXPECT_EQ(result, JsonParseResult::Unexpected);
    EXPECT_FALSE(doc.LoadW(ByteArray{}, kJsonDefaultParseOptions, &result));
    EXPECT_EQ(result, JsonParseResult::NoText);
    EXPECT_EQ(Dump(doc), "{keep:[L1,L2]}");
    EXPECT_EQ(handle.GetCount(""), 2);

    JsonDocument fresh;
    EXPECT_FALSE(fresh.LoadW(ByteArray{}));
    EXPECT_FALSE(fresh.IsValid());
}

TEST(JsonDocument, LoadIntoKeepsTheRootValue)
{
    JsonDocument doc;
    ASSERT_TRUE(doc.LoadW(W(u"[1,2]")));
    // This handle points at the root value. LoadInto changes that value in place, so the handle
    // sees the array turn into an object.
    JsonNode root(doc.GetRoot());
    EXPECT_TRUE(doc.LoadInto("{}"));
    EXPECT_EQ(root.GetRoot(), doc.GetRoot());
    EXPECT_EQ(root.GetType(""), JsonType::Object);
    EXPECT_FALSE(doc.LoadIntoW(W(u"{'a'}")));
    EXPECT_EQ(Dump(doc), "{}");

    JsonDocument empty;
    JsonParseResult result = JsonParseResult::Success;
    EXPECT_TRUE(empty.LoadIntoW(W(u"{'a':1}")));
    EXPECT_EQ(Dump(empty), "{a:L1}");
    JsonDocument none;
    EXPECT_FALSE(none.LoadIntoW(ByteArray{}, kJsonDefaultParseOptions, &result));
    EXPECT_EQ(result, JsonParseResult::NoText);
    // The root is created before the text is looked at, so a refused text still leaves an empty
    // object, where LoadW would leave the document without a root.
    EXPECT_EQ(Dump(none), "{}");
}

TEST(JsonDocument, FreeLeavesNoRoot)
{
    JsonDocument doc = Doc("{'a':'x'}");
    doc.Free();
    EXPECT_FALSE(doc.IsValid());
    // Without a root the getters answer their defaults and the setters refuse; a second Free does
    // nothing.
    EXPECT_EQ(doc.GetText("a"), "");
    EXPECT_FALSE(doc.SetText("a", "y"));
    doc.Free();
    EXPECT_FALSE(doc.IsValid());
}

TEST(JsonDocument, MovesItsTree)
{
    JsonDocument doc = Doc("{'a':1}");
    JsonDocument moved = std::move(doc);
    EXPECT_FALSE(doc.IsValid());
    EXPECT_EQ(moved.GetInt("a"), 1);
    doc = std::move(moved);
    EXPECT_EQ(doc.GetInt("a"), 1);
}

TEST(JsonDocument, AHeapWithoutRoomFailsTheLoad)
{
    // This heap is too small even for an empty object, so the document stays without a root.
    JsonDocument tiny(64);
    JsonParseResult result = JsonParseResult::Success;
    EXPECT_FALSE(tiny.Load("{}", kJsonDefaultParseOptions, &result));
    EXPECT_EQ(result, JsonParseResult::NoMemory);
    EXPECT_FALSE(tiny.IsValid());

    // This one has room for the empty object but not for 2000 strings, so the load fails midway
    // and the earlier tree has to remain.
    JsonDocument small(24 * 1024);
    ASSERT_TRUE(small.Load());
    std::string many = "[";
    for (int i = 0; i < 2000; ++i)
        many += "'abcdefgh',";
    EXPECT_FALSE(small.Load(many + "]", kJsonDefaultParseOptions, &result));
    EXPECT_EQ(result, JsonParseResult::NoMemory);
    EXPECT_EQ(Dump(small), "{}");
}

TEST(JsonDocument, RunningOutOfMemoryWhileLoadingIsARefusal)
{
    JsonDocument doc = Doc("{'keep':1}");
    // The 8-bit text takes 2 MB once converted; the escaped string 2 MB once decoded.
    std::string narrow = "{'s':'" + std::string(1 << 20, 'x') + "'}";
    ByteArray escaped = W(u"{'s':'\\n" + std::u16string(1 << 20, u'x') + u"'}");
    JsonParseResult result = JsonParseResult::Success;
    {
        // The limit ends with this block, so the dump and the last load below run without it.
        AllocationLimit limit(256 * 1024);
        EXPECT_FALSE(doc.Load(narrow, kJsonDefaultParseOptions, &result));
        EXPECT_EQ(result, JsonParseResult::NoMemory);
        // Reset so that the second load must report NoMemory itself.
        result = JsonParseResult::Success;
        EXPECT_FALSE(doc.LoadW(escaped, kJsonDefaultParseOptions, &result));
        EXPECT_EQ(result, JsonParseResult::NoMemory);
        // The 8-bit text already fails in its conversion, before the path is created, so p is
        // missing from the dump below. The text for q is wide already and fails only in the parse,
        // when q exists.
        EXPECT_FALSE(doc.ParseAt("p", narrow));
        EXPECT_FALSE(doc.ParseAtW(W(u"q"), escaped));
        EXPECT_FALSE(doc.MergeText("", narrow, kJsonDefaultParseOptions, true));
        EXPECT_GT(limit.Refused(), 0u);
    }
    // A failed parse leaves q empty, of the kind it had reached.
    EXPECT_EQ(Dump(doc), "{keep:L1,q:{}}");
    EXPECT_TRUE(doc.LoadW(escaped));
    EXPECT_EQ(doc.GetTextW(W(u"s")).size(), ((1u << 20) + 3) * 2);  // CR LF, the x, a NUL
}

TEST(JsonDocument, DeepTextsFreeCloneAndWriteWithoutRecursion)
{
    constexpr int depth = 100000;
    std::string open(depth, '[');
    JsonDocument doc;
    JsonParseResult result = JsonParseResult::Success;
    // The failed parse leaves 100000 open arrays behind, which have to be freed without a call per
    // level, or the stack would run out.
    EXPECT_FALSE(doc.Load(open, kJsonDefaultParseOptions, &result));
    EXPECT_EQ(result, JsonParseResult::OpenContainers);

    std::string nested;
    for (int i = 0; i < depth; ++i)
        nested += "{'a':[";
    nested += "1";
    for (int i = 0; i < depth; ++i)
        nested += "]}";
    ASSERT_TRUE(doc.Load(nested));
    // The second load replaces the first tree and so frees a deep one.
    ASSERT_TRUE(doc.Load(nested));
    JsonDocument copy = doc.CloneAt("");
    std::string written = copy.ToText("");
    // Each level writes six characters to open, {"a":[, and two to close, ]}. With the 1 in the
    // middle that makes 800001.
    EXPECT_EQ(written.size(), static_cast<std::size_t>(depth) * 8 + 1);
    EXPECT_TRUE(doc.CopyFrom("b", copy));
    EXPECT_TRUE(doc.MergeText("", written));
    // Clear empties the array but keeps its kind, hence the [] in the last line.
    doc.Clear("a");
    EXPECT_TRUE(doc.RemoveKey("", "b"));
    EXPECT_EQ(doc.ToText(""), "{\"a\":[]}");
}

}  // namespace
