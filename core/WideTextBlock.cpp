/*
 * Makes, empties and extends the counted heap record that keeps a text's buffer, its size in bytes
 * and its length in units. Growth is left to WideTextBuilder::MakeRoom, so appending only asks for
 * room, copies and moves the length.
 */
#include "core/WideTextBlock.h"

#include "core/WideTextBuilder.h"

#include <cstring>

WideTextBlock::WideTextBlock(HeapHandle heap) : HeapRecord(heap, WideTextBlockDispose) {}

WideTextBlock* WideTextBlockNew(std::int32_t capacity)
{
    if (capacity == 0)
        capacity = 12;
    auto* block = NewHeapRecord<WideTextBlock>(nullptr);
    if (!block)
        return nullptr;
    if (capacity > 0)
        block->buffer_ = static_cast<wchar_t*>(ProcessHeapAlloc(static_cast<std::size_t>(capacity)));
    block->capacity_ = capacity;
    return block;
}

void WideTextBlockDispose(HeapRecord* record)
{
    auto* block = static_cast<WideTextBlock*>(record);
    if (block->buffer_)
        ProcessHeapFree(block->buffer_);
    block->buffer_ = nullptr;
    block->capacity_ = 0;
    block->length_ = 0;
}

int WideTextBlockAppend(WideTextBlock* block, const wchar_t* units, std::int32_t count)
{
    if (!block || count < 0)
        return 0;
    if (count == 0)
        return 1;
    // The last 2 bytes keep the closing NUL: 5 units plus 3 need 18 bytes. The 64-bit sum cannot
    // overflow.
    if (!WideTextBuilder::MakeRoom(block, 2 * (static_cast<std::int64_t>(block->length_) + count) + 2, count))
        return 0;
    std::memcpy(block->buffer_ + block->length_, units, static_cast<std::size_t>(count) * 2);
    block->length_ += count;
    return 1;
}
