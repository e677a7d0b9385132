/*
 * Checks the life of a reference-counted HeapRecord, from a count of 1 at creation to disposal at
 * the last release, along with the allocation and character helpers that come with it.
 */
#include "core/HeapRecord.h"

#include <gtest/gtest.h>

namespace {

// A record kind that counts its disposals in a cell outside the record.
struct CountingRecord : HeapRecord {
    // The base gets Dispose as a plain function pointer and passes it a HeapRecord, hence the cast
    // back. The counter belongs to the test, so it can be read after the last release without
    // touching the record.
    CountingRecord(HeapHandle heap, int* disposed) : HeapRecord(heap, Dispose), disposed(disposed) {}
    static void Dispose(HeapRecord* record) { ++*static_cast<CountingRecord*>(record)->disposed; }
    int* disposed;
};

TEST(HeapRecord, LastReleaseDisposesOnce)
{
    int disposed = 0;
    auto* record = NewHeapRecord<CountingRecord>(nullptr, &disposed);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->RefCount(), 1);
    EXPECT_EQ(record->Heap(), nullptr);
    EXPECT_EQ(record->Calls().addRef(record), 2);
    EXPECT_EQ(record->Calls().release(record), 1);
    // The count went 1, 2, 1, so one reference is left and disposal must not have run yet.
    EXPECT_EQ(disposed, 0);
    EXPECT_EQ(HeapRecordRelease(record), 0);
    EXPECT_EQ(disposed, 1);
}

TEST(HeapRecord, QueryAnswersOneAndWritesNothing)
{
    int disposed = 0;
    auto* record = NewHeapRecord<CountingRecord>(nullptr, &disposed);
    // Starts as a known non-null address, so that even a write of null would be noticed.
    void* out = &disposed;
    EXPECT_EQ(record->Calls().query(record, nullptr, &out), 1);
    EXPECT_EQ(out, &disposed);
    HeapRecordRelease(record);
}

TEST(HeapRecord, AllocZeroFillsAndFillsTheCell)
{
    void* cell = nullptr;
    auto* block = static_cast<unsigned char*>(HeapRecordAlloc(nullptr, 64, &cell));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(cell, block);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(block[i], 0);
    HeapFreeBlock(block);
    // Freeing null must be harmless.
    HeapRecordFree(nullptr);
}

TEST(HeapRecord, PeekWideCharIsUnsigned)
{
    const char16_t units[] = {0xFFFF, 0x4E2D};
    // Read as a signed 16-bit value, 0xFFFF would come back as -1.
    EXPECT_EQ(PeekWideChar(&units[0]), 65535);
    EXPECT_EQ(PeekWideChar(&units[1]), 0x4E2D);
}

}  // namespace
