// Timing for tests that compare two ways of doing the same amount of work: the runs alternate,
// so that a burst of load on the machine slows both alike, and each keeps its best time.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

inline std::pair<double, double> BestSecondsOfEach(const std::function<void()>& first,
                                                   const std::function<void()>& second, int runs = 3)
{
    auto seconds = [](const std::function<void()>& run) {
        auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::pair<double, double> best{1e9, 1e9};
    for (int i = 0; i < runs; ++i) {
        best.first = std::min(best.first, seconds(first));
        best.second = std::min(best.second, seconds(second));
    }
    return best;
}
