/*
 * Tests a chained hash table with typed keys and values, from creation limits and hashing through
 * growth, ordering and removal, then the named-property calls that reach such a table through an
 * object's data pointer. Small integer keys make bucket positions predictable, and texts built to
 * collide force one long chain. The expected orders depend on the bucket count, so a change to
 * hashing or growth shows up here.
 */
#include "core/InnerObject.h"
#include "core/PropertyTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

HashItemRef Int(std::intptr_t v) { return HashItemRef::Integer(v); }
HashItemRef Txt(std::string_view t) { return HashItemRef::Text(t); }

// Collects the numbers in the order the table itself walks its entries, which lets tests compare
// that order directly.
std::vector<std::intptr_t> IntValues(const PropertyTable& table)
{
    std::vector<std::intptr_t> out;
    for (const HashItem& item : table.Values())
        out.push_back(item.number);
    return out;
}

TEST(PropertyTable, CreateTakesDefaultsAndRefusesBadArguments)
{
    auto table = PropertyTable::Create(ItemType::Text, ItemType::Integer);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->BucketCount(), 11);
    EXPECT_EQ(table->Threshold(), 8);

    auto half = PropertyTable::Create(ItemType::Text, ItemType::Integer, std::nullopt, 0.5f);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->BucketCount(), 11);
    // The product is cut down, not rounded: 11 x 0.5 = 5.5 gives 5.
    EXPECT_EQ(half->Threshold(), 5);

    EXPECT_FALSE(PropertyTable::Create(ItemType::Text, ItemType::Integer, -1));
    EXPECT_FALSE(PropertyTable::Create(ItemType::Text, ItemType::Integer, 11, 0.0f));
    EXPECT_FALSE(PropertyTable::Create(ItemType::Text, ItemType::Integer, 11, -0.5f));
    // NaN compares false with everything, so a plain "not above zero" test written as factor <= 0
    // would let it through.
    EXPECT_FALSE(PropertyTable::Create(ItemType::Text, ItemType::Integer, 11, std::nanf("")));
    // Its bucket array would take more than a block: 4 x 0x40000001 bytes wrap to 4 at 32 bits.
    EXPECT_FALSE(PropertyTable::Create(ItemType::Text, ItemType::Integer, 0x40000001));

    // No zero-bucket table: lookups would divide by zero.
    auto zero = PropertyTable::Create(ItemType::Integer, ItemType::Integer, 0);
    ASSERT_TRUE(zero);
    // A request for zero buckets is raised to the default count instead of being refused like a
    // negative one.
    EXPECT_EQ(zero->BucketCount(), 11);
    EXPECT_FALSE(zero->Contains(Int(1)));

    // A huge factor cannot overflow the threshold.
    auto huge = PropertyTable::Create(ItemType::Integer, ItemType::Integer, 1000, 1e30f);
    ASSERT_TRUE(huge);
    // 1000 x 1e30 is far beyond 32 bits, so the threshold stops at the largest value.
    EXPECT_EQ(huge->Threshold(), std::numeric_limits<std::int32_t>::max());
}

TEST(PropertyTable, HashesAsSpecified)
{
    // Each step is h * 31 + byte: 97, then 97 * 31 + 98 = 3105, then 3105 * 31 + 99 = 96354. The
    // remainder by 11 is 5.
    EXPECT_EQ(HashTableCore::Hash(ItemType::Text, Txt("abc")), 96354);
    EXPECT_EQ(HashTableCore::BucketOf(96354, 11), 5);
    EXPECT_EQ(HashTableCore::Hash(ItemType::Text, Txt("")), 0);
    // An integer key is its own hash, sign included.
    EXPECT_EQ(HashTableCore::Hash(ItemType::Integer, Int(-7)), -7);
    // UTF-16 keys hash over the units before the first NUL unit.
    const char wide[] = {'a', 0, 'b', 0, 0, 0, 'z', 0};
    // The same four bytes that precede the NUL unit in the wide key. The zero byte inside each
    // unit does not end the text, and the "z" after the NUL does not count.
    const char plain[] = {'a', 0, 'b', 0};
    EXPECT_EQ(HashTableCore::Hash(ItemType::WideText, HashItemRef::Bytes(wide, sizeof wide)),
              HashTableCore::Hash(ItemType::ByteArray, HashItemRef::Bytes(plain, sizeof plain)));
    EXPECT_TRUE(HashTableCore::Equal(ItemType::WideText, HashItemRef::Bytes(wide, sizeof wide),
                                     HashItemRef::Bytes(plain, sizeof plain)));
    EXPECT_TRUE(HashTableCore::Equal(ItemType::Text, HashItemRef::Null(), HashItemRef::Null()));
    // A null key and an empty text are different keys.
    EXPECT_FALSE(HashTableCore::Equal(ItemType::Text, HashItemRef::Null(), Txt("")));
    EXPECT_TRUE(HashTableCore::Equal(ItemType::ByteArray, Txt(""), Txt("")));
}

TEST(PropertyTable, PutReplacesAndInserts)
{
    auto table = PropertyTable::Create(ItemType::Text, ItemType::Integer);
    // Put answers 0 for a new key and 1 when it replaced the value of an existing one.
    EXPECT_EQ(table->Put(Txt("hWnd"), Int(1)), 0);
    EXPECT_EQ(table->Put(Txt("hWnd"), Int(2)), 1);
    EXPECT_EQ(table->EntryCount(), 1);
    EXPECT_EQ(table->GetInteger(Txt("hWnd")), 2);
    EXPECT_EQ(table->Get(Txt("hWnd")).number, 2);
    // A missing key reads as 0, the same as a stored 0; Contains tells them apart.
    EXPECT_EQ(table->GetInteger(Txt("missing")), 0);
}

TEST(PropertyTable, GrowsFrom11To23To47)
{
    auto table = PropertyTable::Create(ItemType::Integer, ItemType::Integer);
    // Entry i - 1 holds the bucket count seen right after key i went in, so index 7 belongs to the
    // eighth key.
    std::vector<std::pair<int, std::int32_t>> growth;  // (keys inserted, buckets)
    for (int i = 1; i <= 18; ++i) {
        table->Put(Int(i * 7), Int(i));
        growth.emplace_back(i, table->BucketCount());
    }
    EXPECT_EQ(growth[7].second, 11);   // eight keys fit
    // The threshold of 8 was already reached when this key came. The new size is twice the old
    // plus one: 2 * 11 + 1 = 23, and later 2 * 23 + 1 = 47.
    EXPECT_EQ(growth[8].second, 23);   // the ninth grows it
    EXPECT_EQ(table->Threshold(), 35);
    EXPECT_EQ(growth[16].second, 23);
    EXPECT_EQ(growth[17].second, 47);  // the eighteenth grows it again
    // Growing moves entries to other buckets, so every key is looked up again.
    for (int i = 1; i <= 18; ++i)
        EXPECT_EQ(table->GetInteger(Int(i * 7)), i);
}

TEST(PropertyTable, ValuesComeInBucketOrderNewestFirst)
{
    auto table = PropertyTable::Create(ItemType::Integer, ItemType::Integer);
    table->Put(Int(1), Int(100));   // bucket 1
    table->Put(Int(12), Int(120));  // bucket 1, becomes its head
    table->Put(Int(2), Int(200));   // bucket 2
    table->Put(Int(0), Int(0));     // bucket 0
    // Buckets are walked upwards from 0. Keys 1 and 12 both leave remainder 1 by 11, and the later
    // one comes first, hence 120 before 100.
    EXPECT_EQ(IntValues(*table), (std::vector<std::intptr_t>{0, 120, 100, 200}));
    // Keys whose difference is a multiple of n share a bucket and are still told apart.
    EXPECT_EQ(table->GetInteger(Int(1)), 100);
    EXPECT_EQ(table->GetInteger(Int(12)), 120);
}

// Texts of `blocks` two-letter blocks, each "Aa" or "BB": all share one h * 31 + b hash.
std::vector<std::string> CollidingTexts(int count, int blocks)
{
    std::vector<std::string> texts;
    // The bits of i choose the blocks, so the texts differ as long as count is at most 2 to the
    // power of blocks. "Aa" gives 65 * 31 + 97 = 2112 and "BB" gives 66 * 31 + 66 = 2112.
    for (int i = 0; i < count; ++i) {
        std::string text;
        for (int b = 0; b < blocks; ++b)
            text += (i >> b) & 1 ? "BB" : "Aa";
        texts.push_back(text);
    }
    return texts;
}

TEST(PropertyTable, ALongChainIsIndexedAndKeepsItsOrder)
{
    // Enough buckets that nothing grows: the chain's order is the insertion order reversed.
    auto table = PropertyTable::Create(ItemType::Text, ItemType::Integer, 101);
    std::vector<std::string> keys = CollidingTexts(40, 6);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(table->Put(Txt(keys[i]), Int(static_cast<std::intptr_t>(i))), 0);
        // After this put the chain holds i + 1 entries, so the index appears once the chain is
        // longer than kLongChain.
        EXPECT_EQ(table->Indexed(), i >= HashTableCore::kLongChain) << i;
    }
    std::vector<std::intptr_t> newestFirst;
    for (std::size_t i = keys.size(); i-- > 0;)
        newestFirst.push_back(static_cast<std::intptr_t>(i));
    EXPECT_EQ(IntValues(*table), newestFirst);

    // Replacing a value must work through the index as well and must not add an entry.
    EXPECT_EQ(table->Put(Txt(keys[3]), Int(300)), 1);
    EXPECT_EQ(table->GetInteger(Txt(keys[3])), 300);
    EXPECT_TRUE(table->Remove(Txt(keys[5])));
    EXPECT_FALSE(table->Contains(Txt(keys[5])));
    // This 41st text has the hash of all the others but was never put in, so a match on the hash
    // alone would wrongly find it.
    EXPECT_FALSE(table->Contains(Txt(CollidingTexts(41, 6).back())));
    // The answer 0 shows that the removal was complete: the key counts as new again.
    EXPECT_EQ(table->Put(Txt(keys[5]), Int(5)), 0);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(table->GetInteger(Txt(keys[i])), i == 3 ? 300 : static_cast<std::intptr_t>(i));
    EXPECT_EQ(table->EntryCount(), 40);
    table->Clear();
    // Clearing has to drop the index along with the entries, or the next lookup could reach
    // entries that are gone.
    EXPECT_FALSE(table->Indexed());
    EXPECT_FALSE(table->Contains(Txt(keys[0])));
}

TEST(PropertyTable, RemoveCountsChanges)
{
    auto table = PropertyTable::Create(ItemType::Text, ItemType::Integer);
    table->Put(Txt("a"), Int(1));
    // Compared relative to this value, since the put before it may have counted too.
    std::int32_t changes = table->ChangeCount();
    EXPECT_FALSE(table->Remove(Txt("b")));
    EXPECT_EQ(table->ChangeCount(), changes);
    EXPECT_TRUE(table->Remove(Txt("a")));
    EXPECT_EQ(table->ChangeCount(), changes + 1);
    EXPECT_EQ(table->EntryCount(), 0);
}

TEST(PropertyTable, ReadsAreCopies)
{
    auto table = PropertyTable::Create(ItemType::Text, ItemType::Block);
    table->Put(Txt("k"), HashItemRef::Bytes("\x01\x02\x03", 3));
    HashItem copy = table->Get(Txt("k"));
    table->Put(Txt("k"), HashItemRef::Bytes("\x09", 1));  // frees the stored block
    // The copy owns its bytes, so it still holds all three after the stored value was replaced.
    EXPECT_EQ(copy.bytes, std::string("\x01\x02\x03"));
    EXPECT_TRUE(table->Get(Txt("none")).null);
}

TEST(NamedProperties, PresenceAndValue)
{
    auto table = PropertyTable::Create(ItemType::Text, ItemType::Integer);
    // The object is given the table as a bare data pointer, so the table has to outlive the
    // property calls below.
    InnerObject* object = InnerObject::Create(nullptr, 0, table.get());
    EXPECT_EQ(GetProperty(object, "BackColor"), 0);
    EXPECT_EQ(HasProperty(object, "BackColor"), 0);
    // Storing 0 leaves GetProperty's answer unchanged; only HasProperty shows that the name now
    // exists.
    EXPECT_EQ(SetProperty(object, "BackColor", 0), 0);
    EXPECT_EQ(GetProperty(object, "BackColor"), 0);
    EXPECT_EQ(HasProperty(object, "BackColor"), 1);
    // Pointer-sized values survive whole.
    std::intptr_t address = reinterpret_cast<std::intptr_t>(&table);
    EXPECT_EQ(SetProperty(object, "oldWndProp", address), 0);
    EXPECT_EQ(GetProperty(object, "oldWndProp"), address);
    EXPECT_EQ(RemoveProperty(object, "BackColor"), 1);
    EXPECT_EQ(RemoveProperty(object, "BackColor"), 0);

    // Without an object, setting reports 2 instead of the 0 for success, while the other calls
    // answer 0 as for an absent name.
    EXPECT_EQ(SetProperty(nullptr, "x", 1), 2);
    EXPECT_EQ(GetProperty(nullptr, "x"), 0);
    EXPECT_EQ(HasProperty(nullptr, "x"), 0);
    EXPECT_EQ(RemoveProperty(nullptr, "x"), 0);
    ReleaseObject(object);
}

}  // namespace
