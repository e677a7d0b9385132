/*
 * Builds reference-counted blocks and routes calls on them through a table of routines held by
 * each block. Create fills the three base slots and copies the class's routines in after them;
 * CallSlot looks the routine up at every call, so a change made by SetSlot counts from the next
 * call on. AddRefObject and ReleaseObject go through the same table, so an owner's replacement
 * routine sees those calls too. With the base release routine in place, the release that brings
 * the count to 0 frees the block.
 */
#include "core/InnerObject.h"

#include <new>

namespace {

std::intptr_t QueryStub(InnerObject*, std::intptr_t, std::intptr_t out, std::intptr_t,
                        std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    // A caller that tests the pointer instead of the answer finds null here.
    if (out)
        *reinterpret_cast<void**>(out) = nullptr;
    return InnerObject::kNoInterface;
}

std::intptr_t BaseAddRef(InnerObject* self, std::intptr_t, std::intptr_t, std::intptr_t,
                         std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    return self->IncrementRef();
}

std::intptr_t BaseRelease(InnerObject* self, std::intptr_t, std::intptr_t, std::intptr_t,
                          std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    // The count is kept in a local because `self` may be freed before the return.
    long count = self->DecrementRef();
    if (count == 0)
        FreeInnerObject(self);
    return count;
}

class PlainInnerObject final : public InnerObject {
public:
    PlainInnerObject(const SlotRoutine* routines, std::size_t count, void* data)
        : InnerObject(routines, count, data)
    {
    }
};

}  // namespace

// With null `routines`, `count` is ignored and the table has 3 slots; 4 routines make 7, the first
// at index 3.
InnerObject::InnerObject(const SlotRoutine* routines, std::size_t count, void* data)
    : slots_(kFirstClassSlot + (routines ? count : 0), nullptr), data_(data)
{
    slots_[kQuerySlot] = QueryStub;
    slots_[kAddRefSlot] = BaseAddRef;
    slots_[kReleaseSlot] = BaseRelease;
    if (routines)
        for (std::size_t i = 0; i < count; ++i)
            slots_[kFirstClassSlot + i] = routines[i];
}

InnerObject* InnerObject::Create(const SlotRoutine* routines, std::size_t count, void* data,
                                 InnerObject** holder)
{
    InnerObject* object = new (std::nothrow) PlainInnerObject(routines, count, data);
    // On failure `*holder` keeps its old value.
    if (object && holder)
        *holder = object;
    return object;
}

SlotRoutine InnerObject::SetSlot(std::size_t index, SlotRoutine routine)
{
    if (index >= slots_.size())
        return nullptr;
    SlotRoutine previous = slots_[index];
    slots_[index] = routine;
    return previous;
}

SlotRoutine InnerObject::Slot(std::size_t index) const
{
    return index < slots_.size() ? slots_[index] : nullptr;
}

void FreeInnerObject(InnerObject* object)
{
    // The destructor is virtual, so a derived block's own cleanup runs as well.
    delete object;
}

std::intptr_t CallSlot(InnerObject* object, std::size_t index, std::intptr_t a1, std::intptr_t a2,
                       std::intptr_t a3, std::intptr_t a4, std::intptr_t a5, std::intptr_t a6,
                       std::intptr_t a7, std::intptr_t a8)
{
    SlotRoutine routine = object->Slot(index);
    return routine ? routine(object, a1, a2, a3, a4, a5, a6, a7, a8) : 0;
}

std::intptr_t CallRoutine(PlainRoutine routine, std::intptr_t a1, std::intptr_t a2, std::intptr_t a3,
                          std::intptr_t a4, std::intptr_t a5, std::intptr_t a6, std::intptr_t a7,
                          std::intptr_t a8, std::intptr_t a9)
{
    return routine ? routine(a1, a2, a3, a4, a5, a6, a7, a8, a9) : 0;
}

long AddRefObject(InnerObject* object)
{
    return object ? static_cast<long>(CallSlot(object, InnerObject::kAddRefSlot)) : 0;
}

long ReleaseObject(InnerObject* object)
{
    // An emptied release slot gives 0 too, so 0 alone does not prove that the block was freed.
    return object ? static_cast<long>(CallSlot(object, InnerObject::kReleaseSlot)) : 0;
}
