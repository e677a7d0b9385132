/*
 * Drives the hash table through its public calls and compares return codes, bucket counts, entry
 * order and saved bytes with fixed numbers. Small helpers turn integers, texts and byte arrays
 * into item references, and a chained writer builds blobs by hand, so that loading is tested
 * against bytes that the table's own save did not produce. Refusal tests start from a small filled
 * table and look at it again after the failed call, since a refused create or load must leave the
 * old entries in place. The last tests time the loading of colliding keys against ordinary ones.
 */
#include "core/TypedHashTable.h"

#include "AllocationLimit.h"
#include "BestTimes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

HashItemRef Int(std::intptr_t v) { return HashItemRef::Integer(v); }
HashItemRef Txt(std::string_view t) { return HashItemRef::Text(t); }
// The array's own memory is handed over, so a temporary such as Bytes({1}) is good only until the
// end of the statement it stands in; don't keep the result in a variable.
HashItemRef Bytes(const ByteArray& b) { return HashItemRef::Bytes(b.data(), b.size()); }

// A blob written word by word: words are 32-bit little-endian, texts go in as they are.
struct Blob {
    ByteArray bytes;
    // Takes a wide signed value so that a test can write both -1 and 0x80000000 without a cast.
    // The bytes go out lowest first: 24 becomes 18 00 00 00 and -4 becomes FC FF FF FF.
    Blob& Word(std::int64_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Blob& Raw(std::string_view text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Writes the 16 bytes that open a blob: the marker and three words. Nothing is checked here,
    // because the refusal tests pass unknown types and negative counts through it.
    Blob& Header(std::int64_t keyType, std::int64_t valueType, std::int64_t count)
    {
        return Raw("hash").Word(keyType).Word(valueType).Word(count);
    }
};

std::vector<std::intptr_t> IntKeys(const TypedHashTable& table)
{
    std::vector<HashItem> keys;
    table.Keys(keys);
    std::vector<std::intptr_t> out;
    for (const HashItem& key : keys)
        out.push_back(key.number);
    return out;
}

// Keys 0 to entries - 1 with ten times the key as value, so key 1 holds 10. With no entries the
// table is still created, unlike a default-constructed one, which has no store.
TypedHashTable IntTable(int entries)
{
    TypedHashTable table;
    table.Create(ItemType::Integer, ItemType::Integer);
    for (int i = 0; i < entries; ++i)
        table.Set(Int(i), Int(i * 10));
    return table;
}

// A table grows when an insert finds it three quarters full, to twice its buckets plus one. 11
// buckets hold 8 entries (8.25 rounded down), so the ninth makes 23; those hold 17, so the
// eighteenth makes 47.
TEST(TypedHashTable, GrowsFromElevenToTwentyThreeToFortySeven)
{
    TypedHashTable table = IntTable(8);
    EXPECT_EQ(table.BucketCount(), 11);
    table.Set(Int(8), Int(0));
    EXPECT_EQ(table.BucketCount(), 23);
    for (int i = 9; i < 17; ++i)
        table.Set(Int(i), Int(0));
    EXPECT_EQ(table.BucketCount(), 23);
    table.Set(Int(17), Int(0));
    EXPECT_EQ(table.BucketCount(), 47);
    EXPECT_EQ(table.Count(), 18);
}

TEST(TypedHashTable, EntryOrderIsBucketsThenNewestFirst)
{
    TypedHashTable table = IntTable(0);
    table.Set(Int(12), Int(0));
    table.Set(Int(1), Int(0));
    // 12 and 1 both fall in bucket 1 of 11, and the newer key comes first in the chain.
    EXPECT_EQ(IntKeys(table), (std::vector<std::intptr_t>{1, 12}));
    table.Create(ItemType::Integer, ItemType::Integer);
    table.Set(Int(2), Int(0));
    table.Set(Int(1), Int(0));
    // Here the keys lie in different buckets, so bucket order decides and the later insert of 1
    // has no part in it.
    EXPECT_EQ(IntKeys(table), (std::vector<std::intptr_t>{1, 2}));
}

TEST(TypedHashTable, TextKeysHashOverTheirBytes)
{
    EXPECT_EQ(HashTableCore::Hash(ItemType::Text, Txt("a")), 97);
    EXPECT_EQ(HashTableCore::BucketOf(97, 11), 9);
    // Each step multiplies by 31 and adds the next byte: 97 * 31 + 98 = 3105, and 3105 leaves 3
    // when divided by 11.
    EXPECT_EQ(HashTableCore::Hash(ItemType::Text, Txt("ab")), 3105);
    EXPECT_EQ(HashTableCore::BucketOf(3105, 11), 3);
}

TEST(TypedHashTable, SetGetRemoveAndContains)
{
    TypedHashTable table;
    // Set has three answers: -1 without a store, 0 for a new key and 1 when it replaces the value
    // of a key already there.
    EXPECT_EQ(table.Set(Txt("a"), Bytes({1})), -1);
    ASSERT_EQ(table.Create(ItemType::Text, ItemType::ByteArray), 1);
    EXPECT_EQ(table.Set(Txt("a"), Bytes({1})), 0);
    EXPECT_EQ(table.Set(Txt("a"), Bytes({2, 3})), 1);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Get(Txt("a")).bytes, "\x02\x03");
    EXPECT_EQ(table.Get(Txt("b")).bytes, "");
    EXPECT_EQ(table.ContainsKey(Txt("a")), 1);
    EXPECT_EQ(table.ContainsValue(Bytes({2, 3})), 1);
    EXPECT_EQ(table.ContainsValue(Bytes({2})), 0);
    // An empty value equals the null byte array.
    table.Set(Txt("e"), HashItemRef::Null());
    EXPECT_EQ(table.ContainsValue(Bytes({})), 1);
    EXPECT_EQ(table.Remove(Txt("a")), 1);
    EXPECT_EQ(table.Remove(Txt("a")), 0);
    // Only "e" is left; the second Remove of "a" found nothing and must not lower the count.
    EXPECT_EQ(table.Count(), 1);
}

TEST(TypedHashTable, WithoutStoreEveryOperationAnswersEmpty)
{
    TypedHashTable table;
    std::vector<HashItem> keys(3);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Get(Int(1)).number, 0);
    EXPECT_EQ(table.ContainsKey(Int(1)), 0);
    EXPECT_EQ(table.ContainsValue(Int(1)), 0);
    EXPECT_EQ(table.Remove(Int(1)), 0);
    EXPECT_EQ(table.Keys(keys), 0);
    // Without a store Keys leaves the caller's vector as it was. A table that exists but is empty
    // clears it instead, as ClearKeepsGrownBuckets checks.
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_TRUE(table.Save().empty());
    table.Clear();
    table.Free();
}

TEST(TypedHashTable, CreateRefusesAndKeepsCurrentTable)
{
    TypedHashTable table = IntTable(3);
    EXPECT_EQ(table.Create(ItemType::Integer, ItemType::Integer, -1), 0);
    EXPECT_EQ(table.Create(ItemType::Integer, ItemType::Integer, 11, 0.0f), 0);
    EXPECT_EQ(table.Create(ItemType::Integer, ItemType::WideText), 0);
    // A bucket array of 0x40000001 pointers does not fit a block (4 bytes at 32 bits).
    EXPECT_EQ(table.Create(ItemType::Integer, ItemType::Integer, 0x40000001), 0);
    EXPECT_EQ(table.Count(), 3);
    // Zero buckets is a valid request, unlike -1, and the new table must still take and find an
    // entry. This successful create also replaces the three entries the refusals had kept.
    ASSERT_EQ(table.Create(ItemType::Integer, ItemType::Integer, 0), 1);
    table.Set(Int(5), Int(6));
    EXPECT_EQ(table.Get(Int(5)).number, 6);
}

TEST(TypedHashTable, CopiesShareTheStore)
{
    TypedHashTable table = IntTable(1);
    TypedHashTable copy = table;
    copy.Set(Int(7), Int(70));
    EXPECT_EQ(table.Get(Int(7)).number, 70);
    // Free lets go of this object's hold only; the copy still sees both keys, 0 and 7.
    table.Free();
    EXPECT_EQ(copy.Count(), 2);
}

TEST(TypedHashTable, ClearKeepsGrownBuckets)
{
    TypedHashTable table = IntTable(9);
    ASSERT_EQ(table.BucketCount(), 23);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.BucketCount(), 23);
    std::vector<HashItem> keys(2);
    EXPECT_EQ(table.Keys(keys), 0);
    EXPECT_TRUE(keys.empty());
}

TEST(TypedHashTable, SavesTheExactBlob)
{
    TypedHashTable table;
    table.Create(ItemType::Text, ItemType::ByteArray);
    table.Set(Txt("a"), Bytes({1, 2}));
    // After the 16 header bytes comes one pair of offsets, counted from the start of the blob: key
    // at 24, value at 26. The key is "a" with its NUL; the value is a word of 1, the length 2 and
    // then the two bytes.
    const ByteArray expected = {0x68, 0x61, 0x73, 0x68, 0x0a, 0, 0, 0, 0x0b, 0, 0, 0, 0x01, 0, 0, 0, 0x18, 0, 0,
                                0,    0x1a, 0,    0,    0,    0x61, 0, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0x02};
    EXPECT_EQ(table.Save(), expected);
}

TEST(TypedHashTable, EmptyTableSavesHeaderAndLoadsWithElevenBuckets)
{
    TypedHashTable table = IntTable(0);
    ByteArray blob = table.Save();
    EXPECT_EQ(blob, Blob().Header(3, 3, 0).bytes);
    TypedHashTable loaded;
    ASSERT_EQ(loaded.Load(blob), 1);
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_EQ(loaded.BucketCount(), 11);
}

class TypedHashTableRoundTrip : public testing::TestWithParam<std::tuple<ItemType, ItemType>> {};

// The text lives in the caller's string and the next call overwrites it, so key and value need a
// string each within one Set. Integers start at -50 to cover negative ones, and texts end in up to
// four bytes above 0x7F.
HashItemRef ItemFor(ItemType type, int i, std::string& storage)
{
    storage = "item" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 5), '\xB0');
    return type == ItemType::Integer ? Int(i * 7 - 50) : Txt(storage);
}

TEST_P(TypedHashTableRoundTrip, SaveThenLoadGivesTheSameEntries)
{
    auto [keyType, valueType] = GetParam();
    TypedHashTable table;
    ASSERT_EQ(table.Create(keyType, valueType), 1);
    std::string key, value;
    for (int i = 0; i < 40; ++i)
        table.Set(ItemFor(keyType, i, key), ItemFor(valueType, i + 100, value));
    // Index 41 is unused by the loop, so this adds a 41st entry, whose null value must come back
    // as zero or empty.
    table.Set(ItemFor(keyType, 41, key), HashItemRef::Null());

    ByteArray blob = table.Save();
    TypedHashTable loaded;
    ASSERT_EQ(loaded.Load(blob), 1);
    ASSERT_EQ(loaded.Count(), table.Count());
    std::vector<HashItem> keys;
    table.Keys(keys);
    for (const HashItem& k : keys) {
        HashItem want = table.Get(k.Ref());
        HashItem got = loaded.Get(k.Ref());
        EXPECT_EQ(got.number, want.number);
        EXPECT_EQ(got.bytes, want.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, TypedHashTableRoundTrip,
                         testing::Combine(testing::Values(ItemType::Integer, ItemType::Text, ItemType::ByteArray),
                                          testing::Values(ItemType::Integer, ItemType::Text, ItemType::ByteArray)));

Blob IntBlob(int entries)
{
    Blob blob;
    blob.Header(3, 3, entries);
    for (int i = 0; i < entries; ++i)
        blob.Word(i).Word(i);
    return blob;
}

// Loading starts with the entry count plus 11 buckets and then inserts under the usual growth
// rule. 33 entries get 44 buckets, which hold exactly 33. 34 get 45, which also hold only 33, so
// the last insert grows them to 91.
TEST(TypedHashTable, LoadSizesBucketsFromTheEntryCount)
{
    TypedHashTable table;
    ASSERT_EQ(table.Load(IntBlob(33).bytes), 1);
    EXPECT_EQ(table.BucketCount(), 44);
    ASSERT_EQ(table.Load(IntBlob(34).bytes), 1);
    EXPECT_EQ(table.BucketCount(), 91);
    EXPECT_EQ(table.Count(), 34);
}

TEST(TypedHashTable, LaterDuplicateEntryWins)
{
    Blob blob;
    // Two entries end the table at byte 32, and each "k" takes two bytes with its NUL. The keys
    // are equal but stored apart, which is allowed; sharing one stored text is refused.
    blob.Header(10, 3, 2).Word(32).Word(5).Word(34).Word(6).Raw(std::string("k\0k\0", 4));
    TypedHashTable table;
    ASSERT_EQ(table.Load(blob.bytes), 1);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Get(Txt("k")).number, 6);
}

struct BadBlob {
    const char* name;
    ByteArray bytes;
};

class TypedHashTableRefusedBlob : public testing::TestWithParam<BadBlob> {};

TEST_P(TypedHashTableRefusedBlob, LoadAnswersZeroAndKeepsTable)
{
    TypedHashTable table = IntTable(2);
    EXPECT_EQ(table.Load(GetParam().bytes), 0);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Get(Int(1)).number, 10);
}

ByteArray Cut(ByteArray bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// An icon cache whose `entries` keys all name one stored icon of `iconBytes` bytes: read entry
// by entry it asks for entries x iconBytes.
ByteArray SharedIconCache(int entries, std::size_t iconBytes)
{
    Blob blob;
    blob.Header(10, 11, entries);
    // Two offsets per entry follow the header, then six bytes per key, then the icon. With one
    // entry the key is at 24 and the icon at 30.
    std::size_t keys = 16 + 8 * static_cast<std::size_t>(entries);
    std::size_t icon = keys + 6 * static_cast<std::size_t>(entries);
    for (int i = 0; i < entries; ++i)
        blob.Word(static_cast<std::int64_t>(keys + 6 * static_cast<std::size_t>(i))).Word(static_cast<std::int64_t>(icon));
    for (int i = 0; i < entries; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "%05d", i % 100000);
        // Six bytes take in the NUL after the five digits; the fixed size is what the offsets
        // above count on.
        blob.Raw(std::string(key, 6));
    }
    blob.Word(1).Word(static_cast<std::int64_t>(iconBytes));
    blob.bytes.resize(blob.bytes.size() + iconBytes, 0x89);
    return blob.bytes;
}

// Most cases break one rule in an otherwise well-formed blob. With one entry the data begins at
// byte 24, with two at 32. KeyInsideItsValue puts its key at 32, inside the two data bytes of the
// array that starts at 24; KeysShareOneText starts its second key at 33, within the first.
const BadBlob kBadBlobs[] = {
    {"Empty", {}},
    {"FifteenBytes", Cut(IntBlob(0).bytes, 15)},
    {"UpperCaseMarker", Blob().Raw("HASH").Word(3).Word(3).Word(0).bytes},
    {"ValueTypeFour", Blob().Header(3, 4, 0).bytes},
    {"KeyTypeTwenty", Blob().Header(20, 3, 0).bytes},
    {"NegativeCount", Blob().Header(3, 3, -1).bytes},
    {"CountBelowMinusEleven", Blob().Header(3, 3, -12).bytes},
    {"EntryTablePastEnd", Cut(IntBlob(2).bytes, 16 + 8 + 7)},
    {"HugeCount", Blob().Header(3, 3, 0x7FFFFFFF).Word(1).Word(1).bytes},
    {"OffsetPastEnd", Blob().Header(10, 3, 1).Word(24).Word(1).bytes},
    {"NegativeOffset", Blob().Header(10, 3, 1).Word(-4).Word(1).Raw(std::string("a\0", 2)).bytes},
    {"TextWithoutNul", Blob().Header(10, 3, 1).Word(24).Word(1).Raw("abc").bytes},
    {"ArrayHeaderCut", Blob().Header(3, 11, 1).Word(1).Word(24).Word(1).bytes},
    {"ArrayLengthNegative", Blob().Header(3, 11, 1).Word(1).Word(24).Word(1).Word(-1).bytes},
    {"ArrayLengthPastEnd", Blob().Header(3, 11, 1).Word(1).Word(24).Word(1).Word(3).Raw("ab").bytes},
    // Each stored text and byte array belongs to one entry.
    {"ValuesShareOneArray",
     Blob().Header(10, 11, 2).Word(32).Word(36).Word(34).Word(36).Raw(std::string("a\0b\0", 4)).Word(1).Word(2).Raw("xy").bytes},
    {"KeyInsideItsValue", Blob().Header(10, 11, 1).Word(32).Word(24).Word(1).Word(2).Raw(std::string("k\0", 2)).bytes},
    {"KeysShareOneText", Blob().Header(10, 3, 2).Word(32).Word(1).Word(33).Word(2).Raw(std::string("ab\0", 3)).bytes},
    // 540 KB that would ask for 4 GiB.
    {"OneIconForEveryKey", SharedIconCache(8000, 500000)},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Malformed, TypedHashTableRefusedBlob, testing::ValuesIn(kBadBlobs),
                         [](const testing::TestParamInfo<BadBlob>& info) { return info.param.name; });

TEST(TypedHashTable, RunningOutOfMemoryWhileLoadingIsARefusal)
{
    TypedHashTable table = IntTable(2);
    ByteArray icons = SharedIconCache(1, 1 << 20);
    {
        AllocationLimit limit(256 * 1024);
        EXPECT_EQ(table.Load(icons), 0);
        // Shows that the load failed for lack of memory and not for the blob's form; the same blob
        // loads below once the limit's scope has ended.
        EXPECT_GT(limit.Refused(), 0u);
    }
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Get(Int(1)).number, 10);
    ASSERT_EQ(table.Load(icons), 1);
    EXPECT_EQ(table.Get(Txt("00000")).bytes.size(), 1u << 20);
}

// Blobs of `count` entries whose keys were chosen to share a chain, beside blobs of as many
// ordinary keys of the same shape.
struct ChainCase {
    const char* name;
    Blob (*make)(int count, bool colliding);
};

// Text keys of sixteen two-letter blocks: "Aa" and "BB" share their h * 31 + b hash, "Aa" and
// "Ab" do not.
Blob TextKeys(int count, bool colliding)
{
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        std::string key;
        // Each of the low 16 bits of i picks one block, so keys differ for up to 65536 entries.
        // "Aa" and "BB" both hash to 2112, "Ab" to 2113. A key is 32 letters and a NUL, the 33
        // bytes used for the offsets.
        for (int b = 0; b < 16; ++b)
            key += (i >> b) & 1 ? (colliding ? "BB" : "Ab") : "Aa";
        keys.push_back(key + '\0');
    }
    Blob blob;
    blob.Header(10, 3, count);
    std::size_t offset = 16 + 8 * static_cast<std::size_t>(count);
    for (int i = 0; i < count; ++i)
        blob.Word(static_cast<std::int64_t>(offset + 33 * static_cast<std::size_t>(i))).Word(i);
    for (const std::string& key : keys)
        blob.Raw(key);
    return blob;
}

// Integer keys that all lie in the fewest buckets of the table the blob loads into: n + 11
// buckets grown once to 2(n + 11) + 1. A masked hash has room for about 2^31 / buckets of them
// per bucket, each also with its sign bit set.
Blob IntegerKeys(int count, bool colliding)
{
    const std::int64_t buckets = 2 * (static_cast<std::int64_t>(count) + 11) + 1;
    std::vector<std::int64_t> keys;
    // Fills one bucket before going on to the next. At 64000 keys there are 128023 buckets, and
    // one bucket has room for 33550 keys, so two are used; at 16000 and 32000 a single one is
    // enough.
    for (std::int64_t residue = 0; colliding && static_cast<int>(keys.size()) < count; ++residue)
        for (std::int64_t masked = residue; masked <= 0x7FFFFFFF && static_cast<int>(keys.size()) < count; masked += buckets) {
            keys.push_back(masked);
            keys.push_back(masked | 0x80000000);
        }
    for (int i = 0; !colliding && i < count; ++i)
        keys.push_back(i);
    // Keys are added in pairs, so an odd count would end up with one too many.
    keys.resize(static_cast<std::size_t>(count));
    Blob blob;
    blob.Header(3, 3, count);
    for (std::int64_t key : keys)
        blob.Word(key).Word(1);
    return blob;
}

// The blob is captured by reference and must outlive the returned function. Each run loads into a
// new table, and the count check shows that no two keys were equal.
std::function<void()> Loading(const ByteArray& blob, int count)
{
    return [&blob, count] {
        TypedHashTable table;
        EXPECT_EQ(table.Load(blob), 1);
        EXPECT_EQ(table.Count(), count);
    };
}

class TypedHashTableLongChains : public testing::TestWithParam<std::tuple<ChainCase, int>> {};

TEST_P(TypedHashTableLongChains, LoadInNearlyTheTimeOfOrdinaryKeys)
{
    auto [keys, count] = GetParam();
    ByteArray colliding = keys.make(count, true).bytes;
    ByteArray plain = keys.make(count, false).bytes;
    auto [chained, ordinary] = BestSecondsOfEach(Loading(colliding, count), Loading(plain, count));
    RecordProperty("colliding_ms", std::to_string(chained * 1000));
    RecordProperty("ordinary_ms", std::to_string(ordinary * 1000));
    // One chain walked per key would take hundreds of times as long at these counts.
    EXPECT_LT(chained, 4 * ordinary + 0.1) << chained << " s against " << ordinary << " s";
}

// The largest count stays below the 65536 distinct keys that TextKeys can make.
INSTANTIATE_TEST_SUITE_P(Collisions, TypedHashTableLongChains,
                         testing::Combine(testing::Values(ChainCase{"TextKeys", TextKeys},
                                                          ChainCase{"IntegerKeys", IntegerKeys}),
                                          testing::Values(16000, 32000, 64000)),
                         [](const testing::TestParamInfo<std::tuple<ChainCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
