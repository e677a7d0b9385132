// A reference-counted block of state shared by every holder of one window or graphics object.
// Its slot table starts like a COM interface (query, add reference, release) and goes on with
// the owning class's routines, all of one typed signature so that a routine can be called with
// the full argument list whatever it uses of it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class InnerObject;

using SlotRoutine = std::intptr_t (*)(InnerObject* self, std::intptr_t a1, std::intptr_t a2,
                                      std::intptr_t a3, std::intptr_t a4, std::intptr_t a5,
                                      std::intptr_t a6, std::intptr_t a7, std::intptr_t a8);

using PlainRoutine = std::intptr_t (*)(std::intptr_t a1, std::intptr_t a2, std::intptr_t a3,
                                       std::intptr_t a4, std::intptr_t a5, std::intptr_t a6,
                                       std::intptr_t a7, std::intptr_t a8, std::intptr_t a9);

class InnerObject {
public:
    static constexpr std::size_t kQuerySlot = 0;
    static constexpr std::size_t kAddRefSlot = 1;
    static constexpr std::size_t kReleaseSlot = 2;
    static constexpr std::size_t kFirstClassSlot = 3;

    // The answer of the query stub: no interface is ever handed out.
    static constexpr std::intptr_t kNoInterface = static_cast<std::int32_t>(0x80004002);

    // A new block with a count of 1, the given class routines in slots 3.., and `data`;
    // stored into `*holder` when one is given. Null when it cannot be allocated.
    static InnerObject* Create(const SlotRoutine* routines, std::size_t count, void* data,
                               InnerObject** holder = nullptr);

    InnerObject(const InnerObject&) = delete;
    InnerObject& operator=(const InnerObject&) = delete;

    // Stores `routine` at `index` and gives the routine that was there, so a caller can chain.
    // Indices beyond the table give null and change nothing.
    SlotRoutine SetSlot(std::size_t index, SlotRoutine routine);
    SlotRoutine Slot(std::size_t index) const;
    std::size_t SlotCount() const { return slots_.size(); }

    void* Data() const { return data_; }
    void SetData(void* data) { data_ = data; }

    long RefCount() const { return refs_.load(); }

    // The base routines of slots 1 and 2; an owner that replaces slot 2 calls these from its own.
    long IncrementRef() { return ++refs_; }
    long DecrementRef() { return --refs_; }

protected:
    InnerObject(const SlotRoutine* routines, std::size_t count, void* data);
    // Derived blocks free what they own here; the base never frees its data.
    virtual ~InnerObject() = default;

    friend void FreeInnerObject(InnerObject* object);

private:
    std::vector<SlotRoutine> slots_;
    std::atomic<long> refs_{1};
    void* data_ = nullptr;
};

// Frees the block and its slot table (never its data); null is ignored.
void FreeInnerObject(InnerObject* object);

// Calls slot `index` with the object and eight values (0 for the ones not given);
// an empty or out-of-range slot gives 0 and calls nothing. The object must not be null.
std::intptr_t CallSlot(InnerObject* object, std::size_t index, std::intptr_t a1 = 0,
                       std::intptr_t a2 = 0, std::intptr_t a3 = 0, std::intptr_t a4 = 0,
                       std::intptr_t a5 = 0, std::intptr_t a6 = 0, std::intptr_t a7 = 0,
                       std::intptr_t a8 = 0);

// Calls a stored routine with nine values (0 for the ones not given); null gives 0.
std::intptr_t CallRoutine(PlainRoutine routine, std::intptr_t a1 = 0, std::intptr_t a2 = 0,
                          std::intptr_t a3 = 0, std::intptr_t a4 = 0, std::intptr_t a5 = 0,
                          std::intptr_t a6 = 0, std::intptr_t a7 = 0, std::intptr_t a8 = 0,
                          std::intptr_t a9 = 0);

// Slots 1 and 2 of the object; 0 for null.
long AddRefObject(InnerObject* object);
long ReleaseObject(InnerObject* object);

inline InnerObject* InnerObjectOf(InnerObject* const& holder)
{
    return holder;
}
