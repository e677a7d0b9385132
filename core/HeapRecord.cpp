/*
 * Counts the references to a record and ends it with the last one: its dispose routine runs first,
 * while the fields can still be read, then the block goes back to its own heap.
 */
#include "core/HeapRecord.h"

void* HeapRecordAlloc(HeapHandle heap, std::size_t size, void** cell)
{
    void* block = HeapAllocBlock(size, heap);
    if (cell)
        *cell = block;
    return block;
}

int HeapRecordQuery(HeapRecord*, const void*, void**)
{
    return 1;
}

std::int32_t HeapRecordAddRef(HeapRecord* record)
{
    return ++record->refs_;
}

std::int32_t HeapRecordRelease(HeapRecord* record)
{
    // The result of the decrement itself is tested, so of several threads releasing at once just
    // one sees 0.
    std::int32_t count = --record->refs_;
    if (count != 0)
        return count;
    if (record->Calls().dispose)
        record->Calls().dispose(record);
    HeapRecordFree(record);
    return 0;
}

void HeapRecordFree(HeapRecord* record)
{
    if (record)
        HeapFreeBlock(record, record->Heap());
}
