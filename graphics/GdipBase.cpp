/*
 * Builds the reference-counted block behind a graphics object and gives access to its handle
 * words. The constructor attaches a zeroed HandleBlock and routes the release slot to
 * ReleaseInner, and a derived class then installs its disposer. Without a block, reads give 0 or
 * null and writes do nothing, so a failed allocation needs no special care in the accessors.
 */
#include "graphics/GdipBase.h"

#include "core/Heap.h"

#include <new>

GdipBase::GdipBase()
{
    auto* block = new (std::nothrow) HandleBlock{};
    if (!block)
        return;
    static constexpr SlotRoutine kRoutines[] = {&GdipBase::FreeHandleBlock};
    if (!InnerObject::Create(kRoutines, 1, block, inner_.Cell())) {
        // Nothing has taken over the HandleBlock when Create fails, so it is deleted here.
        delete block;
        return;
    }
    inner_->SetSlot(InnerObject::kReleaseSlot, &GdipBase::ReleaseInner);
}

GdipBase::~GdipBase() = default;

bool GdipBase::AttachInnerObject(InnerObject* inner)
{
    return inner_.Share(inner);
}

HandleBlock* GdipBase::BlockOf(const InnerObject* inner)
{
    return inner ? static_cast<HandleBlock*>(inner->Data()) : nullptr;
}

HandleBlock* GdipBase::GetHandleBlock() const
{
    return BlockOf(inner_);
}

std::uintptr_t GdipBase::GetHandle(std::size_t index) const
{
    const std::uintptr_t* word = GetHandleAddress(index);
    return word ? *word : 0;
}

std::uintptr_t* GdipBase::GetHandleAddress(std::size_t index) const
{
    HandleBlock* block = GetHandleBlock();
    // Index 15 is the last valid word; 16 gives null, which GetHandle turns into 0 and SetHandle
    // ignores.
    return block && index < HandleBlock::kWords ? &block->words[index] : nullptr;
}

void GdipBase::SetHandle(std::uintptr_t value, std::size_t index)
{
    if (std::uintptr_t* word = GetHandleAddress(index))
        *word = value;
}

void GdipBase::InstallDisposer(SlotRoutine disposer)
{
    if (inner_)
        inner_->SetSlot(kDisposerSlot, disposer);
}

std::intptr_t GdipBase::ReleaseInner(InnerObject* inner, std::intptr_t, std::intptr_t,
                                     std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t,
                                     std::intptr_t, std::intptr_t)
{
    long count = inner->DecrementRef();
    if (count == 0) {
        // The disposer reads the HandleBlock through the inner object, so it must run before that
        // object is freed.
        CallSlot(inner, kDisposerSlot);
        FreeInnerObject(inner);
    }
    return count;
}

std::intptr_t GdipBase::FreeHandleBlock(InnerObject* inner, std::intptr_t, std::intptr_t,
                                        std::intptr_t, std::intptr_t, std::intptr_t,
                                        std::intptr_t, std::intptr_t, std::intptr_t)
{
    HandleBlock* block = BlockOf(inner);
    if (!block)
        return 0;
    // The heap blocks go first, as their addresses are stored in the HandleBlock deleted next.
    for (std::size_t word : {HandleBlock::kFirstHeapWord, HandleBlock::kSecondHeapWord})
        if (block->words[word])
            ProcessHeapFree(reinterpret_cast<void*>(block->words[word]));
    delete block;
    // With the pointer cleared, a further call finds no block and returns at once.
    inner->SetData(nullptr);
    return 0;
}
