#include "core/TypedHashTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

HashItemRef Int(std::intptr_t v) { return HashItemRef::Integer(v); }
HashItemRef Txt(std::string_view t) { return HashItemRef::Text(t); }
HashItemRef Bytes(const ByteArray& b) { return HashItemRef::Bytes(b.data(), b.size()); }

// A blob written word by word: words are 32-bit little-endian, texts go in as they are.
struct Blob {
    ByteArray bytes;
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

TypedHashTable IntTable(int entries)
{
    TypedHashTable table;
    table.Create(ItemType::Integer, ItemType::Integer);
    for (int i = 0; i < entries; ++i)
        table.Set(Int(i), Int(i * 10));
    return table;
}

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
    EXPECT_EQ(IntKeys(table), (std::vector<std::intptr_t>{1, 12}));
    table.Create(ItemType::Integer, ItemType::Integer);
    table.Set(Int(2), Int(0));
    table.Set(Int(1), Int(0));
    EXPECT_EQ(IntKeys(table), (std::vector<std::intptr_t>{1, 2}));
}

TEST(TypedHashTable, TextKeysHashOverTheirBytes)
{
    EXPECT_EQ(HashTableCore::Hash(ItemType::Text, Txt("a")), 97);
    EXPECT_EQ(HashTableCore::BucketOf(97, 11), 9);
    EXPECT_EQ(HashTableCore::Hash(ItemType::Text, Txt("ab")), 3105);
    EXPECT_EQ(HashTableCore::BucketOf(3105, 11), 3);
}

TEST(TypedHashTable, SetGetRemoveAndContains)
{
    TypedHashTable table;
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
    EXPECT_EQ(table.Count(), 3);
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
};

INSTANTIATE_TEST_SUITE_P(Malformed, TypedHashTableRefusedBlob, testing::ValuesIn(kBadBlobs),
                         [](const testing::TestParamInfo<BadBlob>& info) { return info.param.name; });

}  // namespace
