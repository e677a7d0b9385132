// The storage of a WideTextBuilder: a heap record on the process heap holding a zero-filled
// buffer of UTF-16 units. The text fills units 0 to length - 1 and every unit after it is 0,
// so the buffer is always NUL-terminated at the length.
#pragma once

#include "core/HeapRecord.h"

#include <cstdint>

class WideTextBuilder;

class WideTextBlock : public HeapRecord {
public:
    WideTextBlock(HeapHandle heap);

    wchar_t* Buffer() const { return buffer_; }
    // In bytes.
    std::int32_t Capacity() const { return capacity_; }
    // In units.
    std::int32_t Length() const { return length_; }

private:
    friend class WideTextBuilder;
    friend void WideTextBlockDispose(HeapRecord* record);
    friend WideTextBlock* WideTextBlockNew(std::int32_t capacity);
    friend int WideTextBlockAppend(WideTextBlock* block, const wchar_t* units, std::int32_t count);

    wchar_t* buffer_ = nullptr;
    std::int32_t capacity_ = 0;
    std::int32_t length_ = 0;
};

// A new block with a zero-filled buffer of `capacity` bytes (0 becomes 12) and count 1; null
// when no block can be made. A buffer that cannot be made leaves it null, the capacity kept.
WideTextBlock* WideTextBlockNew(std::int32_t capacity);
// Frees the buffer and zeroes the fields; the record itself goes with its last release.
void WideTextBlockDispose(HeapRecord* record);
// Appends `count` units; 1, or 0 when no room could be made (the text is then unchanged).
int WideTextBlockAppend(WideTextBlock* block, const wchar_t* units, std::int32_t count);
