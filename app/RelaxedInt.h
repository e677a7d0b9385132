// A 32-bit setting or flag that another thread (the mouse hook) may read while the UI thread
// writes it: each read sees a whole old or new value, and no ordering is implied.
#pragma once

#include <atomic>
#include <cstdint>

class RelaxedInt {
public:
    constexpr RelaxedInt(std::int32_t value = 0) : value_(value) {}
    RelaxedInt(const RelaxedInt& other) : value_(other) {}
    RelaxedInt& operator=(const RelaxedInt& other)
    {
        value_.store(other, std::memory_order_relaxed);
        return *this;
    }
    RelaxedInt& operator=(std::int32_t value)
    {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator std::int32_t() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int32_t> value_;
};
