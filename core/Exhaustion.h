// Loads of outside data: when memory runs out part-way (a container that cannot grow, a copy
// that cannot be had), the load answers its refusal, as for a malformed input, instead of
// ending the program with an uncaught exception.
#pragma once

#include <new>
#include <stdexcept>
#include <utility>

template <class Load, class Refusal>
auto RefuseOnExhaustion(Load&& load, Refusal refusal) -> decltype(load())
{
    try {
        return std::forward<Load>(load)();
    } catch (const std::bad_alloc&) {
        return refusal;
    } catch (const std::length_error&) {
        // A size beyond what a container can hold, which a 32-bit build reaches first.
        return refusal;
    }
}
