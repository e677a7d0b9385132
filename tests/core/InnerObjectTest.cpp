/*
 * Exercises a reference-counted object that dispatches its behaviour through a table of numbered,
 * replaceable slots. The routines defined here are either put into such a table or called
 * directly, and they leave what they saw in file-level variables that the tests read afterwards. A
 * test that creates an object also gives up its references, since creation hands out the first
 * one.
 */
#include "core/InnerObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::intptr_t> g_seen;

// A slot routine gets the object first and then eight values. The sum it returns differs from the
// 0 that an empty slot gives.
std::intptr_t RecordSlot(InnerObject*, std::intptr_t a1, std::intptr_t a2, std::intptr_t a3,
                         std::intptr_t a4, std::intptr_t a5, std::intptr_t a6, std::intptr_t a7,
                         std::intptr_t a8)
{
    g_seen = {a1, a2, a3, a4, a5, a6, a7, a8};
    return a1 + a2;
}

std::intptr_t AddTwo(std::intptr_t a1, std::intptr_t a2, std::intptr_t, std::intptr_t, std::intptr_t,
                     std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    return a1 + a2;
}

std::intptr_t SumNine(std::intptr_t a1, std::intptr_t a2, std::intptr_t a3, std::intptr_t a4,
                      std::intptr_t a5, std::intptr_t a6, std::intptr_t a7, std::intptr_t a8,
                      std::intptr_t a9)
{
    return a1 + a2 + a3 + a4 + a5 + a6 + a7 + a8 + a9;
}

int g_dataFreed = 0;

// An owner whose data must go first replaces slot 2 and chains to the base release.
SlotRoutine g_baseRelease = nullptr;
// The count is read before the base release lowers it, so 1 means this call drops the last
// reference. The data must be an int made with new, and g_baseRelease must be set before the first
// release.
std::intptr_t ReleaseWithData(InnerObject* self, std::intptr_t, std::intptr_t, std::intptr_t,
                              std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    if (self->RefCount() == 1) {
        delete static_cast<int*>(self->Data());
        self->SetData(nullptr);
        ++g_dataFreed;
    }
    return g_baseRelease(self, 0, 0, 0, 0, 0, 0, 0, 0);
}

TEST(InnerObject, CountsReferences)
{
    InnerObject* holder = nullptr;
    InnerObject* object = InnerObject::Create(nullptr, 0, nullptr, &holder);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(InnerObjectOf(holder), object);
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_EQ(AddRefObject(object), 2);
    EXPECT_EQ(ReleaseObject(object), 1);
    EXPECT_EQ(ReleaseObject(object), 0);  // freed; ASan reports any later use
    EXPECT_EQ(AddRefObject(nullptr), 0);
    EXPECT_EQ(ReleaseObject(nullptr), 0);
}

TEST(InnerObject, QueryHandsOutNothing)
{
    InnerObject* object = InnerObject::Create(nullptr, 0, nullptr);
    // Starts non-null, so the null found afterwards must have been written by the query.
    void* out = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(CallSlot(object, InnerObject::kQuerySlot, 42, reinterpret_cast<std::intptr_t>(&out)),
              InnerObject::kNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CallSlot(object, InnerObject::kQuerySlot, 42, 0), InnerObject::kNoInterface);
    ReleaseObject(object);
}

TEST(InnerObject, SlotsAreCalledWithTheFullArgumentList)
{
    SlotRoutine routines[] = {RecordSlot, nullptr};
    InnerObject* object = InnerObject::Create(routines, 2, nullptr);
    // Three slots of the object's own come before the two given, so RecordSlot lands in slot 3 and
    // the null in slot 4.
    ASSERT_EQ(object->SlotCount(), 5u);
    EXPECT_EQ(CallSlot(object, 3, 5, 6, 7), 11);
    EXPECT_EQ(g_seen, (std::vector<std::intptr_t>{5, 6, 7, 0, 0, 0, 0, 0}));
    g_seen.clear();
    EXPECT_EQ(CallSlot(object, 4, 1, 2), 0);  // empty slot: nothing is called
    EXPECT_EQ(CallSlot(object, 99, 1, 2), 0);  // beyond the table
    EXPECT_TRUE(g_seen.empty());

    // SetSlot returns the routine it replaces. Null therefore means either an empty slot or a
    // number beyond the table.
    EXPECT_EQ(object->SetSlot(4, RecordSlot), nullptr);
    EXPECT_EQ(object->SetSlot(4, nullptr), RecordSlot);
    EXPECT_EQ(object->SetSlot(99, RecordSlot), nullptr);
    ReleaseObject(object);
}

TEST(InnerObject, RoutinesSeeTheLeadingValues)
{
    EXPECT_EQ(CallRoutine(nullptr, 1, 2), 0);
    EXPECT_EQ(CallRoutine(AddTwo, 1, 2, 3, 4, 5), 3);
    EXPECT_EQ(CallRoutine(SumNine, 1, 2, 3, 4, 5, 6, 7, 8, 9), 45);
    // Arguments left out arrive as zero: 1 plus eight zeros.
    EXPECT_EQ(CallRoutine(SumNine, 1), 1);
}

TEST(InnerObject, ReplacedReleaseFreesDataFirst)
{
    g_dataFreed = 0;
    InnerObject* object = InnerObject::Create(nullptr, 0, new int(5));
    g_baseRelease = object->SetSlot(InnerObject::kReleaseSlot, ReleaseWithData);
    AddRefObject(object);
    // The count is 2 on entry, so the data stays for the remaining holder.
    EXPECT_EQ(ReleaseObject(object), 1);
    EXPECT_EQ(g_dataFreed, 0);
    EXPECT_EQ(ReleaseObject(object), 0);
    EXPECT_EQ(g_dataFreed, 1);
}

}  // namespace
