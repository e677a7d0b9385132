// Makes the program's operator new fail, as it does when memory runs out, for every request
// above a size while a limit is in scope on the current thread. Tests of loads of outside
// data use it to show that exhaustion is a refusal, not the end of the program.
#pragma once

#include <cstddef>

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t largestRequest);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

    // Requests refused while this limit was in scope.
    std::size_t Refused() const;

private:
    std::size_t previous_;
};
