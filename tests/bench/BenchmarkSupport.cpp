#include "BenchmarkSupport.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

// The benchmark program's own allocation functions: they forward to the C library's and, while
// a peak is being measured, count the usable size of every block. The JSON module's heap,
// RapidJSON, nlohmann/json, pugixml and the standard library all allocate through them.
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long long> g_held{0};
std::atomic<long long> g_peak{0};

void Count(std::size_t bytes)
{
    long long held = g_held += static_cast<long long>(bytes);
    long long peak = g_peak.load(std::memory_order_relaxed);
    while (held > peak && !g_peak.compare_exchange_weak(peak, held))
        ;
}

void Held(void* block)
{
    if (block && g_counting.load(std::memory_order_relaxed))
        Count(malloc_usable_size(block));
}

void Released(void* block)
{
    if (block && g_counting.load(std::memory_order_relaxed))
        g_held -= static_cast<long long>(malloc_usable_size(block));
}

}  // namespace

extern "C" {

void* malloc(std::size_t size)
{
    void* block = __libc_malloc(size);
    Held(block);
    return block;
}

void free(void* block)
{
    Released(block);
    __libc_free(block);
}

void* calloc(std::size_t count, std::size_t size)
{
    void* block = __libc_calloc(count, size);
    Held(block);
    return block;
}

void* realloc(void* block, std::size_t size)
{
    // Counted as a free of the old block and a new one, which is what it may be.
    std::size_t old = block && g_counting.load(std::memory_order_relaxed) ? malloc_usable_size(block) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved || size == 0)
        g_held -= static_cast<long long>(old);
    Held(moved);
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size)
{
    void* block = __libc_memalign(alignment, size);
    Held(block);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    void* block = memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *out = block;
    return 0;
}

}  // extern "C"

namespace bench {

std::size_t PeakBytes(const std::function<void()>& work)
{
    g_held = 0;
    g_peak = 0;
    g_counting = true;
    work();
    g_counting = false;
    return static_cast<std::size_t>(std::max(0LL, g_peak.load()));
}

namespace {

// Benchmark `name` at the state's scale.
std::string KeyOf(const benchmark::State& state, const char* name)
{
    return std::string(name) + "/" + std::to_string(state.range(0));
}

// Whether benchmark `name` at the state's scale comes here for the first time.
bool FirstTime(const benchmark::State& state, const char* name)
{
    static std::set<std::string> seen;
    return seen.insert(KeyOf(state, name)).second;
}

}  // namespace

void Prepare(benchmark::State& state, const char* name, std::size_t inputBytes, const std::function<void()>& work,
             const std::function<void()>& beforePeak)
{
    // Repetitions would measure the same peak again.
    static std::map<std::string, double> peaks;
    double& peak = peaks[KeyOf(state, name)];
    if (FirstTime(state, name)) {
        if (beforePeak)
            beforePeak();
        peak = static_cast<double>(PeakBytes(work));
        work();
    }
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_x"] = peak / static_cast<double>(inputBytes);
}

void WarmUp(benchmark::State& state, const char* name, const std::function<void()>& work)
{
    if (FirstTime(state, name))
        work();
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void CountRun(benchmark::State& state, std::size_t inputBytes, long faults)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * inputBytes));
    state.counters["input_MB"] = static_cast<double>(inputBytes) / 1e6;
    state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

namespace {

double UnitsPerSecond(benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond: return 1e9;
    case benchmark::kMicrosecond: return 1e6;
    case benchmark::kMillisecond: return 1e3;
    default: return 1;
    }
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

double CounterOf(const benchmark::BenchmarkReporter::Run& run, const char* name)
{
    auto found = run.counters.find(name);
    return found == run.counters.end() ? 0 : found->second.value;
}

// How many of the fastest and of the slowest repetitions the table shows beside the median.
constexpr std::size_t kSpread = 3;

// One benchmark at one scale: the CPU seconds and page faults per run of each repetition, or
// the median the library computed when only aggregates were reported.
struct Measured {
    std::vector<double> seconds;
    std::vector<double> faults;
    double medianAggregate = 0;
    double inputBytes = 0;
    double peakBytes = 0;

    double MedianSeconds() const { return seconds.empty() ? medianAggregate : Median(seconds); }

    // The fastest and the slowest repetitions, in percent of the median above or below it;
    // empty when there are too few to leave the median out of both.
    std::string Spread() const
    {
        if (seconds.size() < 2 * kSpread + 1)
            return "";
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const double median = Median(sorted);
        std::string text;
        char piece[16];
        auto add = [&](std::size_t i) {
            std::snprintf(piece, sizeof piece, " %+6.1f", 100 * (sorted[i] / median - 1));
            text += piece;
        };
        for (std::size_t i = 0; i < kSpread; ++i)
            add(i);
        text += "  |";
        for (std::size_t i = sorted.size() - kSpread; i < sorted.size(); ++i)
            add(i);
        return text + " %";
    }
};

// Keeps what the tables need of every repetition, while the console shows only the
// aggregates of each benchmark.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1)
                shown.push_back(run);
            if (run.error_occurred)
                continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
                continue;
            Measured& m = results_[run.run_name.function_name][Scale(run)];
            double seconds = run.GetAdjustedCPUTime() / UnitsPerSecond(run.time_unit);
            if (aggregate) {
                m.medianAggregate = seconds;
            } else {
                m.seconds.push_back(seconds);
                m.faults.push_back(CounterOf(run, "faults"));
            }
            m.inputBytes = CounterOf(run, "input_MB") * 1e6;
            m.peakBytes = CounterOf(run, "peak_MB") * 1e6;
            repetitions_ = std::max<long long>(repetitions_, run.repetitions);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    void PrintTables(const std::string& inputNote, const std::vector<Ratio>& ratios) const
    {
        std::printf("\ninputs: %s\n", inputNote.c_str());
        std::printf("median CPU time of %lld repetitions run in random order; scales 1x, 4x, 16x of the input;\n"
                    "every side on one setting of the C library's heap (freed memory kept, no block mapped for\n"
                    "itself), warmed up by one run before it is timed\n",
                    repetitions_);
        std::printf("\nms per MB of input (input MB), minor page faults per run (median), and how far the %zu\n"
                    "fastest | %zu slowest repetitions lie from the median\n",
                    kSpread, kSpread);
        for (const auto& [name, scales] : results_) {
            for (const auto& [scale, m] : scales)
                std::printf("  %-30s %2dx %7.2f (%5.1f)  faults %8.0f %s\n", name.c_str(), scale,
                            1e3 * m.MedianSeconds() / (m.inputBytes / 1e6), m.inputBytes / 1e6, Median(m.faults),
                            m.Spread().c_str());
        }
        std::printf("\nratios of the medians, this module / peer: CPU time, and peak memory (x input in brackets)\n");
        for (const Ratio& ratio : ratios)
            PrintRatio(ratio);
    }

private:
    static int Scale(const Run& run)
    {
        return run.run_name.args.empty() ? 1 : std::atoi(run.run_name.args.c_str());
    }

    void PrintRatio(const Ratio& ratio) const
    {
        std::printf("  %-20s / %-30s", ratio.ours.c_str(), ratio.theirs.c_str());
        auto ours = results_.find(ratio.ours);
        auto theirs = results_.find(ratio.theirs);
        std::map<int, double> times;
        if (ours != results_.end() && theirs != results_.end()) {
            for (const auto& [scale, m] : ours->second) {
                auto peer = theirs->second.find(scale);
                if (peer == theirs->second.end() || peer->second.MedianSeconds() <= 0)
                    continue;
                times[scale] = m.MedianSeconds() / peer->second.MedianSeconds();
                std::printf("  %2dx time %5.2f", scale, times[scale]);
                if (m.peakBytes > 0 && peer->second.peakBytes > 0)
                    std::printf(" memory %5.2f (%.2f/%.2f)", m.peakBytes / peer->second.peakBytes,
                                m.peakBytes / m.inputBytes, peer->second.peakBytes / peer->second.inputBytes);
            }
        }
        std::printf(times.empty() ? "  not measured: one side did not run\n" : "\n");
        for (const auto& [scale, time] : times) {
            if (ratio.goal > 0)
                std::printf("benchmark: goal: %s / %s at %dx, time: %.2f (goal <= %g): %s\n", ratio.ours.c_str(),
                            ratio.theirs.c_str(), scale, time, ratio.goal, time <= ratio.goal ? "met" : "missed");
        }
    }

    std::map<std::string, std::map<int, Measured>> results_;
    long long repetitions_ = 1;
};

bool Given(const std::vector<char*>& args, const char* flag)
{
    for (char* arg : args)
        if (std::strncmp(arg, flag, std::strlen(flag)) == 0)
            return true;
    return false;
}

// One setting for every side, so that no figure depends on how the C library happens to treat
// one side's blocks: none is mapped for itself, and freed memory stays with the process. By
// default the library maps blocks above a threshold that moves with what was freed before and
// trims the heap after large frees, so a side's page faults would follow the order the
// benchmarks ran in. Once every side has run, the timed runs reuse memory they have touched.
void SetUpAllocator()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

}  // namespace

int RunAndReport(int argc, char** argv, const std::vector<Ratio>& ratios,
                 const std::function<std::string()>& describeInputs)
{
    SetUpAllocator();
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    for (char* flag : {repetitions, interleaving}) {
        std::string name(flag, std::strchr(flag, '=') - flag);
        if (!Given(args, name.c_str()))
            args.push_back(flag);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTables(describeInputs(), ratios);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
