// The object model every graphics class shares: an object is a light handle on one
// reference-counted block whose data is a HandleBlock of native handles. Copies share the
// block; the last release, from whichever holder, runs the class's disposer kept in the block.
#pragma once

#include "core/InnerObject.h"
#include "core/SharedInner.h"

#include <cstddef>
#include <cstdint>

// Word 0 is the native object; the meaning of the others is the owning class's. Words 8 and 9
// may hold process-heap blocks, freed with the HandleBlock.
struct HandleBlock {
    static constexpr std::size_t kWords = 16;
    static constexpr std::size_t kFirstHeapWord = 8;
    static constexpr std::size_t kSecondHeapWord = 9;
    std::uintptr_t words[kWords] = {};
};

class GdipBase {
public:
    // The class-routine slot that holds the disposer.
    static constexpr std::size_t kDisposerSlot = InnerObject::kFirstClassSlot;

    GdipBase(const GdipBase& other) = default;
    GdipBase& operator=(const GdipBase& other) = default;
    virtual ~GdipBase();

    // No reference is taken; null when there is none.
    InnerObject* GetInnerObject() const { return inner_; }
    InnerObject* PeekInnerObject() const { return inner_; }
    // Shares `inner` from now on (taking a reference, releasing the old block); false and no
    // change when either block is missing.
    bool AttachInnerObject(InnerObject* inner);

    HandleBlock* GetHandleBlock() const;
    // Word `index` (0 to 15); 0 when there is no block.
    std::uintptr_t GetHandle(std::size_t index = 0) const;
    std::uintptr_t* GetHandleAddress(std::size_t index = 0) const;
    // Does nothing when there is no block.
    void SetHandle(std::uintptr_t value, std::size_t index = 0);

    // The block's release slot: the last release runs the disposer, then frees the block.
    static std::intptr_t ReleaseInner(InnerObject* inner, std::intptr_t, std::intptr_t,
                                      std::intptr_t, std::intptr_t, std::intptr_t,
                                      std::intptr_t, std::intptr_t, std::intptr_t);
    // The disposer until a class installs its own: frees words 8 and 9's blocks and the
    // HandleBlock, never the native handles.
    static std::intptr_t FreeHandleBlock(InnerObject* inner, std::intptr_t, std::intptr_t,
                                         std::intptr_t, std::intptr_t, std::intptr_t,
                                         std::intptr_t, std::intptr_t, std::intptr_t);

    static HandleBlock* BlockOf(const InnerObject* inner);

    // A class's destroy step for a block whose word 0 is set.
    using NativeDestroyer = void (*)(HandleBlock& block);

    // A class disposer: destroys the native object when word 0 holds one, then always frees
    // the block.
    template <NativeDestroyer destroy>
    static std::intptr_t Disposer(InnerObject* inner, std::intptr_t, std::intptr_t,
                                  std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t,
                                  std::intptr_t, std::intptr_t)
    {
        if (HandleBlock* block = BlockOf(inner); block && block->words[0])
            destroy(*block);
        return FreeHandleBlock(inner, 0, 0, 0, 0, 0, 0, 0, 0);
    }

protected:
    // Gives the object its block; a failed allocation leaves the reference null.
    GdipBase();
    // The class initialiser's step: the disposer for the last release. Nothing without a block.
    void InstallDisposer(SlotRoutine disposer);

    template <class T>
    T HandleAs(std::size_t index = 0) const
    {
        return reinterpret_cast<T>(GetHandle(index));
    }

private:
    SharedInner<InnerObject> inner_;
};
