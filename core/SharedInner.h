// One counted hold on an InnerObject for the light objects that share it: copies hold it
// again, and the last holder's release frees it through the object's own slot 2.
#pragma once

#include "core/InnerObject.h"

template <class T>
class SharedInner {
public:
    SharedInner() = default;
    // Takes over the reference its creator holds.
    explicit SharedInner(T* adopted) noexcept : object_(adopted) {}
    SharedInner(const SharedInner& other) noexcept : object_(other.object_) { AddRefObject(object_); }
    SharedInner& operator=(const SharedInner& other) noexcept
    {
        Hold(other.object_);
        return *this;
    }
    ~SharedInner() { ReleaseObject(object_); }

    T* Get() const { return object_; }
    operator T*() const { return object_; }
    T* operator->() const { return object_; }
    T** Cell() { return &object_; }

    // Holds `other` (one more reference on it) in place of the current object.
    void Hold(T* other) noexcept
    {
        if (other == object_)
            return;
        AddRefObject(other);
        ReleaseObject(object_);
        object_ = other;
    }
    // Hold, refused (false, no change) when either object is missing.
    bool Share(T* other) noexcept
    {
        if (!object_ || !other)
            return false;
        Hold(other);
        return true;
    }

private:
    T* object_ = nullptr;
};
