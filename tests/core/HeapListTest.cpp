/*
 * Checks how HeapList grows, which sizes it refuses to create and what it stores for text, integer
 * and block elements. Append returns the index of the new element, and ToArray returns the count
 * while copying the elements out.
 */
#include "core/HeapList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HeapList, NineTextsGrowToSeventeenAndCopyOut)
{
    auto list = HeapList::Create(ItemType::Text);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Capacity(), 8);
    std::vector<std::string> texts;
    for (int i = 0; i < 9; ++i) {
        texts.push_back("text" + std::to_string(i));
        EXPECT_EQ(list->Append(HashItemRef::Text(texts.back())), i);
    }
    EXPECT_EQ(list->Count(), 9);
    // The ninth append finds all 8 places taken, and the capacity becomes 2 x 8 + 1 = 17.
    EXPECT_EQ(list->Capacity(), 17);
    std::vector<HashItem> out;
    ASSERT_EQ(list->ToArray(out), 9);
    ASSERT_EQ(out.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out[static_cast<std::size_t>(i)].bytes, texts[static_cast<std::size_t>(i)]);
}

TEST(HeapList, GrowthRunsTwoCPlusOne)
{
    // Starting from capacity 0 shows why the rule adds one: doubling alone would stay at 0. The
    // appends give 1 and then 3, and Grow(4) gives 11, which is 2 x 3 + 1 + 4.
    auto list = HeapList::Create(ItemType::Integer, 0, 0);
    ASSERT_TRUE(list);
    list->Append(HashItemRef::Integer(7));
    EXPECT_EQ(list->Capacity(), 1);
    list->Append(HashItemRef::Integer(8));
    EXPECT_EQ(list->Capacity(), 3);
    list->Grow(4);
    EXPECT_EQ(list->Capacity(), 11);
    EXPECT_EQ(list->At(0).number, 7);
    EXPECT_EQ(list->At(1).number, 8);
}

TEST(HeapList, InitialCountReadsAsZero)
{
    // Two elements exist before the first append, so that append lands at index 2 and the list
    // holds three.
    auto list = HeapList::Create(ItemType::Integer, 2, 4);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Append(HashItemRef::Integer(-5)), 2);
    std::vector<HashItem> out;
    ASSERT_EQ(list->ToArray(out), 3);
    EXPECT_EQ(out[0].number, 0);
    EXPECT_FALSE(out[0].null);
    EXPECT_EQ(out[2].number, -5);
}

TEST(HeapList, CreateRefusals)
{
    EXPECT_FALSE(HeapList::Create(ItemType::Text, -1));
    EXPECT_FALSE(HeapList::Create(ItemType::Text, 0, -1));
    // A count may equal the capacity, as 8 and 8 below, but not exceed it.
    EXPECT_FALSE(HeapList::Create(ItemType::Text, 9, 8));
    EXPECT_FALSE(HeapList::Create(ItemType::Text, 0, 0x40000001));
    EXPECT_TRUE(HeapList::Create(ItemType::Text, 8, 8));
}

TEST(HeapList, ElementsAreCopiesByType)
{
    auto texts = HeapList::Create(ItemType::Text);
    // The explicit length keeps the embedded zero in the source string; the stored text ends
    // before it, as "ab".
    std::string text("ab\0cd", 5);
    texts->Append(HashItemRef::Text(text));
    texts->Append(HashItemRef::Null());
    // Changing the source after the append shows that the list holds its own copy.
    text = "changed";
    EXPECT_EQ(texts->At(0).bytes, "ab");
    EXPECT_TRUE(texts->At(1).null);
    EXPECT_EQ(texts->Count(), 2);

    auto blocks = HeapList::Create(ItemType::Block);
    // Unlike text, a block keeps its zero bytes, because its length comes with it.
    const unsigned char record[6] = {1, 0, 2, 0, 0, 3};
    blocks->Append(HashItemRef::Bytes(record, sizeof record));
    EXPECT_EQ(blocks->At(0).bytes, std::string("\x01\x00\x02\x00\x00\x03", 6));
}

}  // namespace
