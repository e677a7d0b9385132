/*
 * Covers the layer below documents and nodes: values, the hashed member map, the pointer array,
 * number texts and the heap they are allocated from. Values are built on a local heap, changed
 * through the free functions and then checked by dump, lookup and position. Removing or replacing
 * through the map functions only unlinks a value, so the tests look it up first and free it
 * afterwards. Many tests end by freeing the root and expecting zero bytes in use, which turns a
 * leaked name, text or index into a failure.
 */
#include "json/JsonValue.h"

#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Joins the names in member order without a separator, so it is only clear for names of equal
// length such as those Key makes.
std::u16string JsonKeyOrder(const JsonValue* object)
{
    std::u16string keys;
    for (std::int32_t i = 0; i < JsonChildCount(object); ++i)
        keys += JsonChildAt(object, i)->Key();
    return keys;
}

// Gives "ka", "kb" and so on; i has to stay below 26 to remain within the letters.
std::u16string Key(int i)
{
    return u"k" + std::u16string(1, static_cast<char16_t>(u'a' + i));
}

// Starts each test with an empty object on its own heap.
class JsonMapTest : public ::testing::Test {
protected:
    // Has to be declared before the object, whose initializer allocates from it.
    JsonHeap heap;
    JsonValue* object = JsonNewValue(&heap, JsonType::Object);
    // Read anew on each call, because clearing the object sets this pointer to null and a later
    // store makes another map.
    JsonMap* map() { return object->payload.members; }
    // A failed assertion here returns from Add only; the calling test goes on.
    void Add(std::u16string_view key, std::int64_t n) { ASSERT_TRUE(JsonStoreMember(object, key, JsonNewLong(&heap, n))); }
};

TEST(JsonKeyHash, HashesTheBytesFromLastToFirst)
{
    EXPECT_EQ(JsonKeyHash(u""), 0);
    // Bytes 61 00 62 00 taken as 00, 62, 00, 61.
    std::uint32_t h = 0;
    // Unsigned arithmetic lets the hash wrap without overflow: 0, 98, 3038, 94275 for "ab". The
    // cast below gives the signed form that JsonKeyHash returns.
    for (std::uint32_t b : {0x00u, 0x62u, 0x00u, 0x61u})
        h = h * 31 + b;
    EXPECT_EQ(JsonKeyHash(u"ab"), static_cast<std::int32_t>(h));
    EXPECT_EQ(JsonKeyHash(u"\u4E2D"), 0x4E * 31 + 0x2D);
}

TEST_F(JsonMapTest, ReplacingKeepsThePlaceAndRemovingKeepsTheRest)
{
    Add(u"j", 1);
    Add(u"k", 2);
    Add(u"l", 3);
    EXPECT_EQ(Dump(object), "{j:L1,k:L2,l:L3}");
    Add(u"k", 20);
    EXPECT_EQ(Dump(object), "{j:L1,k:L20,l:L3}");
    // Looked up before the removal, since JsonMapRemove returns only a count and the value could
    // not be reached for freeing afterwards.
    JsonValue* first = JsonLookupMember(map(), u"j");
    ASSERT_EQ(JsonMapRemove(map(), u"j"), 1);
    JsonFreeNode(first);
    EXPECT_EQ(Dump(object), "{k:L20,l:L3}");
    EXPECT_EQ(JsonMapRemove(map(), u"j"), 0);
    EXPECT_EQ(map()->memberCount, 2);
}

// The limits match three quarters of the bucket count, rounded down: 8 for 11 buckets and 17 for
// 23. Growth goes to twice the count and one, and it must not disturb the member order.
TEST_F(JsonMapTest, TheNinthNewKeyRehashesTo23Buckets)
{
    EXPECT_EQ(map()->bucketCount, 11);
    EXPECT_EQ(map()->threshold, 8);
    for (int i = 0; i < 8; ++i)
        Add(Key(i), i);
    EXPECT_EQ(map()->bucketCount, 11);
    Add(Key(3), 33);  // a replacement never grows the table
    EXPECT_EQ(map()->bucketCount, 11);
    Add(Key(8), 8);
    EXPECT_EQ(map()->bucketCount, 23);
    EXPECT_EQ(map()->threshold, 17);
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(JsonLookupMember(map(), Key(i)), nullptr) << i;
    EXPECT_EQ(JsonKeyOrder(object), u"kakbkckdkekfkgkhki");
}

// The result is 0 for a new name, 1 for a replaced one and -1 for a position past the end. On -1
// the caller still owns the value it offered; on 1 it has to free the old value, which the map has
// let go.
TEST_F(JsonMapTest, InsertAtPlacesNewKeysAndIgnoresThePositionOfOldOnes)
{
    Add(u"a", 1);
    Add(u"b", 2);
    JsonValue* c = JsonNewLong(&heap, 3);
    // The test sets the parent itself before handing a value straight to the map; JsonStoreMember
    // callers leave it unset.
    c->parent = object;
    EXPECT_EQ(JsonMapInsertAt(map(), 0, u"c", c), 0);
    JsonValue* d = JsonNewLong(&heap, 4);
    EXPECT_EQ(JsonMapInsertAt(map(), 9, u"d", d), -1);
    JsonFreeNode(d);
    JsonValue* b = JsonLookupMember(map(), u"b");
    JsonValue* b2 = JsonNewLong(&heap, 22);
    b2->parent = object;
    EXPECT_EQ(JsonMapInsertAt(map(), 99, u"b", b2), 1);
    JsonFreeNode(b);
    EXPECT_EQ(Dump(object), "{c:L3,a:L1,b:L22}");
    // A negative size and a zero third argument are both refused with null.
    EXPECT_EQ(JsonNewMap(&heap, -1), nullptr);
    EXPECT_EQ(JsonNewMap(&heap, 11, 0.0f), nullptr);
}

// Every member holds the index of its place in the order.
void ExpectPositions(const JsonValue* object)
{
    // The object must have a map: one that was just cleared has a null pointer here.
    const PtrArray& order = object->payload.members->order;
    for (std::int32_t i = 0; i < order.count; ++i)
        EXPECT_EQ(order.items[i]->position, i) << Show(order.items[i]->Key());
}

TEST_F(JsonMapTest, MembersKnowTheirPlaceThroughEveryChange)
{
    for (int i = 0; i < 5; ++i)
        Add(Key(i), i);
    ExpectPositions(object);
    JsonValue* front = JsonNewLong(&heap, 9);
    front->parent = object;
    // Everything from ka's successor on moves up by one, so each of those stored positions has to
    // be renumbered.
    ASSERT_EQ(JsonMapInsertAt(map(), 1, u"front", front), 0);
    ExpectPositions(object);
    Add(Key(3), 33);
    ExpectPositions(object);
    JsonValue* removed = JsonLookupMember(map(), Key(0));
    // Removing the first member shifts all the others down, the opposite case to the insertion
    // above.
    ASSERT_EQ(JsonMapRemove(map(), Key(0)), 1);
    JsonFreeNode(removed);
    ExpectPositions(object);
    EXPECT_EQ(Dump(object), "{front:L9,kb:L1,kc:L2,kd:L33,ke:L4}");
}

// Keys of `length` units, each "?" (bytes 3F 00) or U+0120 (20 01) by the bits of `i`: taken
// from the last byte, both units add 63 to the hash, so all of them share one JsonKeyHash.
std::u16string CollidingKey(int i, int length)
{
    // The lowest bit picks the first unit, so i = 5 starts with U+0120, "?", U+0120. Keys differ
    // as long as i stays below 2 to the power of length: 64 keys for length 6.
    std::u16string key;
    for (int b = 0; b < length; ++b)
        key += (i >> b) & 1 ? u'\u0120' : u'?';
    return key;
}

// One shared hash would put every key in one chain and make each lookup walk all of it. The switch
// must keep order, replacement, removal and lookup working for members stored before it.
TEST_F(JsonMapTest, KeysChosenToCollideSwitchTheMapToTheKeyedHash)
{
    ASSERT_EQ(JsonKeyHash(CollidingKey(0, 6)), JsonKeyHash(CollidingKey(63, 6)));
    std::u16string order;
    for (int i = 0; i < 40; ++i) {
        Add(CollidingKey(i, 6), i);
        order += CollidingKey(i, 6);
        // The first kJsonLongChain keys leave the plain hash in use; the next one switches the
        // map, and it stays switched.
        EXPECT_EQ(map()->keyed, i >= kJsonLongChain) << i;
    }
    EXPECT_EQ(JsonKeyOrder(object), order);
    Add(CollidingKey(7, 6), 70);
    JsonValue* removed = JsonLookupMember(map(), CollidingKey(8, 6));
    ASSERT_EQ(JsonMapRemove(map(), CollidingKey(8, 6)), 1);
    JsonFreeNode(removed);
    for (int i = 0; i < 40; ++i) {
        JsonValue* member = JsonLookupMember(map(), CollidingKey(i, 6));
        if (i == 8) {
            EXPECT_EQ(member, nullptr);
            continue;
        }
        ASSERT_NE(member, nullptr) << i;
        EXPECT_EQ(member->payload.integer, i == 7 ? 70 : i);
    }
    // Never added, so a miss must also end properly among names that share the plain hash.
    EXPECT_EQ(JsonLookupMember(map(), CollidingKey(40, 6)), nullptr);
    ExpectPositions(object);
}

// Decimal digits are ASCII, so widening each char gives the right UTF-16 unit.
std::u16string Digits(int i)
{
    std::string digits = std::to_string(i);
    return std::u16string(digits.begin(), digits.end());
}

// The members of a parsed object, stored in one step, are found as members stored one by one
// are: a repeated name keeps its first place and takes the last value, and names chosen to
// collide switch the map to the keyed hash.
TEST(JsonStoreMembers, EveryMemberOfALargeParsedObjectIsFound)
{
    for (bool colliding : {false, true}) {
        auto name = [&](int i) { return colliding ? CollidingKey(i, 6) : u"m" + Digits(i); };
        std::u16string text = u"{";
        for (int i = 0; i < 40; ++i)
            text += u"'" + name(i) + u"':" + Digits(i) + u",";
        // Two names come a second time, so 42 written members must leave 40, with 5 and 39 holding
        // the later values.
        text += u"'" + name(5) + u"':500,'" + name(39) + u"':3900}";
        JsonHeap heap;
        JsonValue* root = JsonNewValue(&heap, JsonType::Object);
        ASSERT_EQ(JsonParse(root, W(text), 1), JsonParseResult::Success);
        EXPECT_EQ(JsonChildCount(root), 40);
        // Ordinary names must not trigger the switch, so the flag is checked both ways.
        EXPECT_EQ(root->payload.members->keyed, colliding);
        for (int i = 0; i < 40; ++i) {
            JsonValue* member = JsonLookupMember(root->payload.members, name(i));
            ASSERT_NE(member, nullptr) << i;
            EXPECT_EQ(member->payload.integer, i == 5 ? 500 : i == 39 ? 3900 : i);
        }
        EXPECT_EQ(JsonLookupMember(root->payload.members, name(40)), nullptr);
        ExpectPositions(root);
        JsonFreeNode(root);
        EXPECT_EQ(heap.BytesInUse(), 0u);
    }
}

TEST(JsonSizes, CountsWhoseBlocksWouldWrapAt32BitsAreRefused)
{
    // 0x40000001 pointers take 4 bytes at 32 bits, counted without care.
    constexpr std::int32_t kWraps = 0x40000001;
    JsonHeap heap;
    EXPECT_EQ(JsonNewPtrArray(&heap, kWraps), nullptr);
    EXPECT_EQ(JsonNewMap(&heap, kWraps), nullptr);
    JsonValue* value = JsonNewLong(&heap, 5);
    // A refused size must leave the value as it was, so both the 5 and the byte count are compared
    // with the state before the calls.
    std::size_t inUse = heap.BytesInUse();
    EXPECT_FALSE(JsonMakeArray(value, kWraps));
    EXPECT_FALSE(JsonMakeObject(value, kWraps));
    EXPECT_EQ(Dump(value), "L5");
    EXPECT_EQ(heap.BytesInUse(), inUse);
    JsonFreeNode(value);
}

// The first 8 slots grow to 17 at the ninth append. Position 10 is refused with 9 items present;
// inserting at 0 makes 10, and removing index 1 takes out the first value, leaving 9, so index 9
// is out of range again.
TEST(PtrArray, GrowsToTwiceAndOne)
{
    JsonHeap heap;
    PtrArray* array = JsonNewPtrArray(&heap);
    EXPECT_EQ(array->capacity, 8);
    // The array only points at these stack values, so freeing it must not free what it points to.
    JsonValue values[9];
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(PtrArrayAppend(array, &values[i]), i);
    EXPECT_EQ(array->capacity, 17);
    EXPECT_EQ(PtrArrayInsertAt(array, 10, &values[0]), -1);
    EXPECT_EQ(PtrArrayInsertAt(array, 0, &values[8]), 0);
    EXPECT_TRUE(PtrArrayRemoveAt(array, 1));
    EXPECT_FALSE(PtrArrayRemoveAt(array, 9));
    EXPECT_EQ(PtrArrayAt(array, 0), &values[8]);
    EXPECT_EQ(PtrArrayAt(array, 1), &values[1]);
    EXPECT_EQ(PtrArrayAt(array, -1), nullptr);
    EXPECT_EQ(PtrArrayAt(array, 9), nullptr);
    JsonFreePtrArray(array);
}

TEST_F(JsonMapTest, RemovingFromALargeMapKeepsEveryOtherMemberFound)
{
    // Enough members for the map's index, removed in an order that leaves holes in its runs.
    constexpr int kMembers = 300;
    auto name = [](int i) {
        std::string digits = std::to_string(i);
        return u"m" + std::u16string(digits.begin(), digits.end());
    };
    for (int i = 0; i < kMembers; ++i)
        Add(name(i), i);
    // Takes out 100 of the 300, with a lookup before each removal, so searches run while the holes
    // are being made.
    for (int i = 0; i < kMembers; i += 3) {
        JsonValue* member = JsonLookupMember(map(), name(i));
        ASSERT_EQ(JsonMapRemove(map(), name(i)), 1) << i;
        JsonFreeNode(member);
    }
    for (int i = 0; i < kMembers; ++i) {
        JsonValue* member = JsonLookupMember(map(), name(i));
        if (i % 3 == 0) {
            EXPECT_EQ(member, nullptr) << i;
            continue;
        }
        ASSERT_NE(member, nullptr) << i;
        EXPECT_EQ(member->payload.integer, i);
    }
    EXPECT_EQ(map()->memberCount, kMembers - kMembers / 3);
    ExpectPositions(object);
    // A name that was removed counts as new when stored again: it goes to the end, not back to its
    // first place.
    Add(name(0), 1000);
    EXPECT_EQ(JsonChildAt(object, JsonChildCount(object) - 1)->payload.integer, 1000);
}

TEST(JsonMemberNames, ANameSharedByManyMembersGoesWithTheLast)
{
    JsonHeap heap;
    JsonValue* root = JsonNewValue(&heap, JsonType::Object);
    ASSERT_EQ(JsonParse(root, W(u"{'g1':{'name':1,'size':2},'g2':{'name':3,'size':4},'g3':{'name':5}}"), 1),
              JsonParseResult::Success);
    const JsonValue* first = JsonChildAt(root, 0);
    const JsonValue* third = JsonChildAt(root, 2);
    // Compares pointers, not text: both members hold the same name block.
    EXPECT_EQ(JsonChildAt(first, 0)->key, JsonChildAt(third, 0)->key);
    JsonValue* g1 = JsonLookupMember(root->payload.members, u"g1");
    ASSERT_EQ(JsonMapRemove(root->payload.members, u"g1"), 1);
    JsonFreeNode(g1);
    EXPECT_EQ(Dump(root), "{g2:{name:L3,size:L4},g3:{name:L5}}");
    // With g1 gone, index 1 is now g3. Its new member needs the name "size", which g2 still holds.
    EXPECT_TRUE(JsonStoreMember(JsonChildAt(root, 1), u"size", JsonNewLong(&heap, 6)));
    EXPECT_EQ(Dump(root), "{g2:{name:L3,size:L4},g3:{name:L5,size:L6}}");
    // Drops the last holders of "name", so the store that follows must not pick up the freed
    // block.
    JsonNodeClear(root);
    EXPECT_TRUE(JsonStoreMember(root, u"name", JsonNewLong(&heap, 7)));
    EXPECT_EQ(Dump(root), "{name:L7}");
    JsonFreeNode(root);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

// A name block counts its units in two bytes up to 65534 units and in four more from 65535 on,
// and counts its holders in two bytes: a name held that often is given again in a new block.
TEST(JsonMemberNames, LongNamesAndNamesOfManyHoldersKeepTheirText)
{
    JsonHeap heap;
    JsonValue* root = JsonNewValue(&heap, JsonType::Object);
    // The lengths sit on both sides of the point where the unit count changes its form, and each
    // is stored as the value so that a mixed-up name shows.
    for (std::size_t units : {65534u, 65535u, 65536u, 70000u}) {
        const std::u16string name(units, u'n');
        ASSERT_TRUE(JsonStoreMember(root, name, JsonNewLong(&heap, static_cast<std::int64_t>(units))));
        const JsonValue* member = JsonLookupMember(root->payload.members, name);
        ASSERT_NE(member, nullptr) << units;
        EXPECT_EQ(member->Key(), name);
        EXPECT_EQ(member->Integer(), static_cast<std::int64_t>(units));
    }
    // More than 65535, the largest count two bytes can hold, so the elements cannot all share one
    // block.
    constexpr int kHolders = 70000;
    JsonValue* list = JsonNewValue(&heap, JsonType::Array);
    for (int i = 0; i < kHolders; ++i) {
        JsonValue* element = JsonNewValue(&heap, JsonType::Object);
        ASSERT_TRUE(JsonStoreMember(element, u"shared", JsonNewLong(&heap, i)));
        ASSERT_TRUE(JsonAppendElement(list, element));
    }
    const char16_t* first = JsonChildAt(JsonChildAt(list, 0), 0)->key;
    EXPECT_NE(JsonChildAt(JsonChildAt(list, kHolders - 1), 0)->key, first);
    for (int i = 0; i < kHolders; ++i)
        ASSERT_EQ(JsonChildAt(JsonChildAt(list, i), 0)->Key(), u"shared") << i;
    // The list was never attached to the root, so each of the two trees is freed by itself.
    JsonFreeNode(list);
    JsonFreeNode(root);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

// A parsed object holds no index until a lookup makes one; either way every member is found,
// and removing members keeps the others found.
TEST(JsonStoreMembers, AParsedObjectIsSearchedThroughTheIndexItsFirstLookupMakes)
{
    std::u16string text = u"{";
    for (int i = 0; i < 100; ++i)
        text += u"'m" + Digits(i) + u"':" + Digits(i) + u",";
    // Repeats a name before any index exists, so the duplicate has to be found while the object is
    // being stored.
    text += u"'m7':700}";
    JsonHeap heap;
    JsonValue* root = JsonNewValue(&heap, JsonType::Object);
    ASSERT_EQ(JsonParse(root, W(text), 1), JsonParseResult::Success);
    // Measured before the first lookup, as that lookup allocates the index: even a search can
    // change the heap.
    const std::size_t parsed = heap.BytesInUse();
    ASSERT_NE(JsonLookupMember(root->payload.members, u"m7"), nullptr);
    EXPECT_GT(heap.BytesInUse(), parsed);
    for (int i = 0; i < 100; i += 2) {
        JsonValue* member = JsonLookupMember(root->payload.members, u"m" + Digits(i));
        ASSERT_EQ(JsonMapRemove(root->payload.members, u"m" + Digits(i)), 1) << i;
        JsonFreeNode(member);
    }
    for (int i = 0; i < 100; ++i) {
        const JsonValue* member = JsonLookupMember(root->payload.members, u"m" + Digits(i));
        if (i % 2 == 0) {
            EXPECT_EQ(member, nullptr) << i;
            continue;
        }
        ASSERT_NE(member, nullptr) << i;
        EXPECT_EQ(member->Integer(), i == 7 ? 700 : i);
    }
    ExpectPositions(root);
    JsonFreeNode(root);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

// The type stays Object while the member map is null, so code reading the map directly must allow
// for that. JsonChildCount gives 0, and the next store makes a new map.
TEST_F(JsonMapTest, AClearedObjectKeepsItsTypeAndTakesNewMembers)
{
    Add(u"a", 1);
    JsonNodeClear(object);
    EXPECT_EQ(object->type, JsonType::Object);
    EXPECT_EQ(object->payload.members, nullptr);
    EXPECT_EQ(JsonChildCount(object), 0);
    Add(u"b", 2);
    EXPECT_EQ(Dump(object), "{b:L2}");
}

// A copy drops source texts: 1.50 becomes 1.5 and 007 becomes 7, while 1.0 stays because the value
// itself makes that text. The copy stands alone on the other heap with no parent.
TEST(JsonCloneNode, MakesNumberTextsAnewAndKeepsTheRest)
{
    JsonDocument doc = Doc("{'n':1.50,'l':007,'b':true,'s':'x','a':[1.0,{'z':null}],'o':{}}");
    JsonHeap other;
    JsonValue* copy = JsonCloneNode(doc.GetRoot(), &other);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Heap(), &other);
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(Dump(copy), "{n:D1.5,l:L7,b:true,s:\"x\",a:[D1.0,{z:null}],o:{}}");
    // Index 4 is the array a; its inner object must point to the copied array, not to the one in
    // the source document.
    EXPECT_EQ(JsonChildAt(JsonChildAt(copy, 4), 1)->parent, JsonChildAt(copy, 4));
    JsonFreeNode(copy);
    EXPECT_EQ(other.BytesInUse(), 0u);
    EXPECT_EQ(JsonCloneNode(nullptr), nullptr);
}

// A parsed number keeps its source text only when its value makes another one.
struct SourceTextCase {
    const char16_t* token;
    const char* dump;
    // True if the token is stored beside the value because the value alone would give another
    // text.
    bool kept;
};

class JsonSourceText : public ::testing::TestWithParam<SourceTextCase> {
protected:
    // The bytes a one-element array of `token` holds.
    std::size_t BytesOf(const char16_t* token)
    {
        // A fresh heap for each token makes the byte counts comparable, since nothing but this one
        // tree is on it.
        JsonHeap heap;
        JsonValue* root = JsonNewValue(&heap, JsonType::Null);
        EXPECT_EQ(JsonParse(root, W(u"[" + std::u16string(token) + u"]"), 1), JsonParseResult::Success);
        std::size_t bytes = heap.BytesInUse();
        JsonFreeNode(root);
        return bytes;
    }
};

TEST_P(JsonSourceText, IsKeptOnlyWhenTheValueMakesAnother)
{
    const SourceTextCase& c = GetParam();
    JsonHeap heap;
    JsonValue* root = JsonNewValue(&heap, JsonType::Null);
    ASSERT_EQ(JsonParse(root, W(u"[" + std::u16string(c.token) + u"]"), 1), JsonParseResult::Success);
    EXPECT_EQ(Dump(root), c.dump);
    // The token "0" keeps no text, so its tree is the measure: more bytes than that mean a kept
    // text.
    EXPECT_EQ(BytesOf(c.token) > BytesOf(u"0"), c.kept);
    // Clearing frees the text and leaves none; setting a value gives the one it makes.
    JsonValue* element = JsonChildAt(root, 0);
    // Clearing must give back bytes exactly when a text was kept; otherwise there is no block to
    // free.
    std::size_t inUse = heap.BytesInUse();
    JsonNodeClear(element);
    char16_t buffer[32];
    EXPECT_EQ(element->Text(buffer), u"");
    EXPECT_EQ(element->Number(), 0.0);
    EXPECT_EQ(element->Integer(), 0);
    EXPECT_EQ(heap.BytesInUse() < inUse, c.kept);
    // Works on elements parsed as fractions too, and no trace of the old token may show in the new
    // text.
    ASSERT_TRUE(JsonSetLong(element, -12));
    EXPECT_EQ(element->Text(buffer), u"-12");
    JsonFreeNode(root);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

// 9223372036854775808 is one above the 64-bit maximum, so its value cannot give the text back.
// "-0" is kept since the integer 0 has no sign, whereas "-0.0" survives as a double. 3e15 is kept
// because the writer would make 3e+15 of it.
INSTANTIATE_TEST_SUITE_P(
    Tokens, JsonSourceText,
    ::testing::Values(SourceTextCase{u"1700000001000", "[L1700000001000]", false}, SourceTextCase{u"0", "[L0]", false},
                      SourceTextCase{u"-9223372036854775808", "[L-9223372036854775808]", false},
                      SourceTextCase{u"9223372036854775807", "[L9223372036854775807]", false},
                      SourceTextCase{u"9223372036854775808", "[L9223372036854775808]", true},
                      SourceTextCase{u"007", "[L007]", true}, SourceTextCase{u"-0", "[L-0]", true},
                      SourceTextCase{u"+1", "[L+1]", true}, SourceTextCase{u"1.5", "[D1.5]", false},
                      SourceTextCase{u"12.0", "[D12.0]", false}, SourceTextCase{u"-0.0", "[D-0.0]", false},
                      SourceTextCase{u"1.50", "[D1.50]", true}, SourceTextCase{u"1e5", "[D1e5]", true},
                      SourceTextCase{u"3e15", "[D3e15]", true}));

// The given text is not checked against the value, as "two and a half" shows. For the integer, "5"
// is what the value makes anyway, so nothing is kept.
TEST(JsonSourceText, AKeptTextCarriesItsValueAndABoolMakesItsOwn)
{
    JsonHeap heap;
    JsonValue* number = JsonNewNumber(&heap, 2.5, u"two and a half");
    JsonValue* integer = JsonNewLong(&heap, 5, u"5");
    JsonValue* truth = JsonNewBool(&heap, true);
    char16_t buffer[32];
    EXPECT_EQ(number->Text(buffer), u"two and a half");
    EXPECT_EQ(number->Number(), 2.5);
    EXPECT_EQ(integer->KeptText(), u"");
    EXPECT_EQ(integer->Text(buffer), u"5");
    EXPECT_EQ(integer->Integer(), 5);
    EXPECT_EQ(truth->Text(buffer), u"true");
    // A cleared bool has an empty text, neither true nor false, until it is set again.
    JsonNodeClear(truth);
    EXPECT_EQ(truth->Text(buffer), u"");
    ASSERT_TRUE(JsonSetBool(truth, false));
    EXPECT_EQ(truth->Text(buffer), u"false");
    for (JsonValue* value : {number, integer, truth})
        JsonFreeNode(value);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

// The block of a string's text or of a kept source text: the units and a NUL, after the value
// for a kept text, in 8-byte steps; the record counts the units.
struct TextBlockCase {
    // A plain function pointer, so the lambdas in the table must not capture anything.
    JsonValue* (*make)(JsonHeap* heap);
    std::u16string_view text;
    // Bytes expected beyond the record itself.
    std::size_t bytes;
};

class JsonTextBlock : public ::testing::TestWithParam<TextBlockCase> {};

TEST_P(JsonTextBlock, TakesTheUnitsAndANulBesideTheRecord)
{
    const TextBlockCase& c = GetParam();
    JsonHeap heap;
    JsonValue* value = c.make(&heap);
    ASSERT_TRUE(value);
    EXPECT_EQ(heap.BytesInUse(), sizeof(JsonValue) + c.bytes);
    char16_t buffer[32];
    EXPECT_EQ(value->type == JsonType::String ? value->String() : value->Text(buffer), c.text);
    JsonFreeNode(value);
    EXPECT_EQ(heap.BytesInUse(), 0u);
}

// Eleven units and a NUL are 24 bytes; one unit and a NUL are 4, rounded up to 8. "+1" takes 8 for
// the value and 6 for the text, 14 rounded to 16, and "2.50" takes 8 and 10, rounded to 24. The
// texts "x" and "" need no block.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonTextBlock,
    ::testing::Values(TextBlockCase{[](JsonHeap* h) { return JsonNewString(h, u"abcdefghijk"); }, u"abcdefghijk", 24},
                      TextBlockCase{[](JsonHeap* h) { return JsonNewString(h, u"\u4E2D"); }, u"\u4E2D", 8},
                      TextBlockCase{[](JsonHeap* h) { return JsonNewString(h, u"x"); }, u"x", 0},
                      TextBlockCase{[](JsonHeap* h) { return JsonNewString(h, u""); }, u"", 0},
                      TextBlockCase{[](JsonHeap* h) { return JsonNewLong(h, 1, u"+1"); }, u"+1", 16},
                      TextBlockCase{[](JsonHeap* h) { return JsonNewNumber(h, 2.5, u"2.50"); }, u"2.50", 24}));

// A whole double gets ".0" so that it reads back as a number and not as a long. NaN and infinity
// have no JSON form and become null. INT64_MIN is the one long whose negation overflows, so its
// digits cannot come from a plain sign change.
TEST(JsonNumberText, GivesAJsonFormOrNull)
{
    char16_t buffer[32];
    EXPECT_EQ(JsonNumberText(0.1, buffer), u"0.1");
    EXPECT_EQ(JsonNumberText(-0.0, buffer), u"-0.0");
    EXPECT_EQ(JsonNumberText(3e15, buffer), u"3e+15");
    EXPECT_EQ(JsonNumberText(12, buffer), u"12.0");
    EXPECT_EQ(JsonNumberText(-2.5e300, buffer), u"-2.5e+300");
    EXPECT_EQ(JsonNumberText(std::nan(""), buffer), u"null");
    EXPECT_EQ(JsonNumberText(-HUGE_VAL, buffer), u"null");
    EXPECT_EQ(JsonLongText(INT64_MIN, buffer), u"-9223372036854775808");
}

// Sizes round up to 8 bytes, so 36 and 33 both take 40 and the second request gets the freed block
// back. The caller passes the size again on freeing, as the byte count relies on it.
TEST(JsonHeap, ReusesFreedBlocksAndKeepsItsMaximum)
{
    JsonHeap heap(1000);
    void* a = heap.Allocate(36);
    ASSERT_TRUE(a);
    EXPECT_EQ(heap.BytesInUse(), 40u);
    heap.Free(a, 36);
    EXPECT_EQ(heap.Allocate(33), a);
    EXPECT_EQ(heap.Allocate(2000), nullptr);
    void* big = heap.Allocate(600);
    ASSERT_TRUE(big);
    // With 40 bytes already held, 990 rounds to 992 and would make 1032, over the limit of 1000.
    // The refusal leaves the old block valid, and 900 then fits as 904 + 40 = 944, the old 600 no
    // longer being counted.
    EXPECT_EQ(heap.Reallocate(big, 600, 990), nullptr);
    void* grown = heap.Reallocate(big, 600, 900);
    ASSERT_TRUE(grown);
    heap.Free(grown, 900);
    EXPECT_EQ(heap.BytesInUse(), 40u);
}

}  // namespace
