// The lightweight reference-counted record: a block on a given heap whose call table
// (query, add reference, release, dispose) lets object variables hold it like an interface.
// A record kind derives from HeapRecord, adds its fields and gives the dispose routine that
// frees what those fields own; records are made with NewHeapRecord and end at the last release.
#pragma once

#include "core/Heap.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

class HeapRecord;

struct HeapRecordCalls {
    using Query = int (*)(HeapRecord* record, const void* interfaceId, void** out);
    using AddRef = std::int32_t (*)(HeapRecord* record);
    using Release = std::int32_t (*)(HeapRecord* record);
    using Dispose = void (*)(HeapRecord* record);

    Query query;
    AddRef addRef;
    Release release;
    Dispose dispose;
};

// A zero-filled block from `heap` (the process heap when null); its address also goes to
// `*cell` when a cell is given. Null when it cannot be allocated.
void* HeapRecordAlloc(HeapHandle heap, std::size_t size, void** cell = nullptr);

// Always 1; hands out no interface and leaves `*out` alone.
int HeapRecordQuery(HeapRecord* record, const void* interfaceId, void** out);
std::int32_t HeapRecordAddRef(HeapRecord* record);
// The new count; at 0 the record has been disposed of and freed.
std::int32_t HeapRecordRelease(HeapRecord* record);
// Frees the record from its own heap without disposing of it; null is ignored.
void HeapRecordFree(HeapRecord* record);

// The UTF-16 unit at `address`, unsigned.
inline std::uint16_t PeekWideChar(const void* address)
{
    std::uint16_t unit;
    std::memcpy(&unit, address, sizeof unit);
    return unit;
}

class HeapRecord {
public:
    HeapRecord(const HeapRecord&) = delete;
    HeapRecord& operator=(const HeapRecord&) = delete;

    // The record's own call table.
    const HeapRecordCalls& Calls() const { return calls_; }
    std::int32_t RefCount() const { return refs_.load(); }
    HeapHandle Heap() const { return heap_; }

protected:
    HeapRecord(HeapHandle heap, HeapRecordCalls::Dispose dispose)
        : calls_{HeapRecordQuery, HeapRecordAddRef, HeapRecordRelease, dispose}, heap_(heap)
    {
    }
    ~HeapRecord() = default;

private:
    friend std::int32_t HeapRecordAddRef(HeapRecord* record);
    friend std::int32_t HeapRecordRelease(HeapRecord* record);

    HeapRecordCalls calls_;
    std::atomic<std::int32_t> refs_{1};
    HeapHandle heap_;
};

// A new record of `Kind` (a HeapRecord whose fields need no destructor) on `heap`, count 1,
// built from `args`; null when it cannot be allocated.
template <class Kind, class... Args>
Kind* NewHeapRecord(HeapHandle heap, Args&&... args)
{
    static_assert(std::is_base_of_v<HeapRecord, Kind> && std::is_trivially_destructible_v<Kind>,
                  "a record frees what it owns in its dispose routine, not in a destructor");
    void* block = HeapRecordAlloc(heap, sizeof(Kind));
    return block ? new (block) Kind(heap, std::forward<Args>(args)...) : nullptr;
}
