// One reference to a COM object, released with the holder.
#pragma once

#include <utility>

// Owns one interface pointer and calls Release on it at destruction. It never calls AddRef, so a
// pointer written through Out or OutVoid brings its own reference.
template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (pointer_)
            pointer_->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    // Swaps, so the reference held before lives on in `other` until that holder is destroyed.
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    Interface* operator->() const { return pointer_; }
    Interface* Get() const { return pointer_; }
    // For an empty holder: overwriting a held pointer skips its Release.
    Interface** Out() { return &pointer_; }
    void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    Interface* pointer_ = nullptr;
};
