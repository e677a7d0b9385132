// The steps that every graphics class repeats on word 0 of its HandleBlock.
#pragma once

#include "graphics/GdipBase.h"
#include "graphics/GdiplusFlat.h"

// Dispose: destroys the native object when word 0 holds one, then empties the word.
template <GdipBase::NativeDestroyer destroy>
void DisposeNative(GdipBase& object)
{
    if (object.GetHandle()) {
        destroy(*object.GetHandleBlock());
        object.SetHandle(0);
    }
}

// A create method's last step: the new native object, or none after a failure.
template <class Native>
bool StoreCreated(GdipBase& object, gdip::GpStatus status, Native* native)
{
    object.SetHandle(reinterpret_cast<std::uintptr_t>(status == gdip::Ok ? native : nullptr));
    return status == gdip::Ok;
}
