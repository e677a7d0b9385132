// What the JSON and XML benchmarks share: inputs at several sizes, one setting of the C
// library's allocator for every side, the peak memory and the page faults of a run, and a main
// that reports each benchmark's median CPU time over repetitions run in random order, with how
// far the fastest and slowest repetitions lie from it, and the ratios of this module's times
// to its peers' and the sizes they were taken on.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// The input scales: the base input and four and sixteen times its size, so that the time per MB
// shows whether a cost grows faster than the input.
constexpr int kScales[] = {1, 4, 16};

// Registration of a module's benchmark and its nearest peer's at every scale, in milliseconds.
inline void AtEveryScale(benchmark::internal::Benchmark* b)
{
    for (int scale : kScales)
        b->Arg(scale);
    b->Unit(benchmark::kMillisecond);
}

// The other peers' at the base size only.
inline void AtBaseScale(benchmark::internal::Benchmark* b)
{
    b->Arg(1)->Unit(benchmark::kMillisecond);
}

// The inputs of each scale, made on first use from the scale alone (`Inputs(int scale)`), so
// that a filtered run makes only the sizes it measures.
template <class Inputs>
class ScaledInputs {
public:
    // The inputs of the state's scale (its argument).
    const Inputs& Of(const benchmark::State& state)
    {
        int scale = static_cast<int>(state.range(0));
        std::unique_ptr<Inputs>& inputs = made_[scale];
        if (!inputs)
            inputs = std::make_unique<Inputs>(scale);
        return *inputs;
    }

    // `title`, then what `line` says of each scale that was made, then the unit of the times.
    template <class Line>
    std::string Describe(const char* title, Line line) const
    {
        std::string note = title;
        for (const auto& [scale, inputs] : made_)
            note += line(scale, *inputs);
        return note + " times per MB are per MB of UTF-8";
    }

private:
    std::map<int, std::unique_ptr<Inputs>> made_;
};

// The most bytes the process's allocations held above their level at the start while `work`
// ran; everything `work` freed again counts only while it was held.
std::size_t PeakBytes(const std::function<void()>& work);

// Before the first timed run of benchmark `name` at the state's scale (its argument): one run
// of `work` with its peak memory counted, after `beforePeak` (when given), then one more run,
// so that every side is timed on memory it has used before. Each call sets the state's peak
// counters. For writers, `work` writes a tree made before and the peak is that of the write.
void Prepare(benchmark::State& state, const char* name, std::size_t inputBytes, const std::function<void()>& work,
             const std::function<void()>& beforePeak = nullptr);
// The same without the peak, for the benchmarks that report none.
void WarmUp(benchmark::State& state, const char* name, const std::function<void()>& work);

// The minor page faults the process has taken so far.
long MinorFaults();
// Counters of a timed loop over an input of `inputBytes` that took `faults` minor page faults.
void CountRun(benchmark::State& state, std::size_t inputBytes, long faults);

// The timed loop: `work` once per iteration, counted by CountRun.
template <class Work>
void Time(benchmark::State& state, std::size_t inputBytes, Work work)
{
    const long faults = MinorFaults();
    for (auto _ : state)
        work();
    CountRun(state, inputBytes, MinorFaults() - faults);
}

// One ratio of the table: this module's benchmark over a peer's, at every scale both ran.
// Both take their input in the same form and write into the same kind of sink.
struct Ratio {
    std::string ours;
    std::string theirs;
    // Above 0: the most the time ratio is to be at every scale, printed as a line of its own
    // for each, "benchmark: goal: ... met" or "... missed", which fails nothing.
    double goal = 0;
};

// Sets the allocator alike for every side, runs the registered benchmarks and prints the
// tables, headed by what `describeInputs` says of the inputs that were made.
// Unless the command line says otherwise, each benchmark runs 7 repetitions, interleaved in
// random order, and the console shows only their aggregates.
int RunAndReport(int argc, char** argv, const std::vector<Ratio>& ratios,
                 const std::function<std::string()>& describeInputs);

}  // namespace bench
