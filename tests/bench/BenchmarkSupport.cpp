#include "BenchmarkSupport.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

// The benchmark program's own allocation functions: they forward to the C library's and, while
// a peak is being measured, count the usable size of every block. The JSON module's heap,
// RapidJSON, simdjson, pugixml and the standard library all allocate through them.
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

// Memory mapped straight from the system is counted as well, by the bytes mapped: a module may
// take its large blocks so. The C library's own mappings do not come through here.
static_assert(sizeof(void*) == 8, "the mapping calls below are those of 64-bit Linux");

void* mmap(void* at, std::size_t length, int protection, int flags, int file, off_t offset)
{
    auto mapped = reinterpret_cast<void*>(syscall(SYS_mmap, at, length, protection, flags, file, offset));
    if (mapped != MAP_FAILED && g_counting.load(std::memory_order_relaxed))
        Count(length);
    return mapped;
}

int munmap(void* at, std::size_t length)
{
    const int result = static_cast<int>(syscall(SYS_munmap, at, length));
    if (result == 0 && g_counting.load(std::memory_order_relaxed))
        g_held -= static_cast<long long>(length);
    return result;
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

void CountInput(benchmark::State& state, std::size_t inputBytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * inputBytes));
    state.counters["input_MB"] = static_cast<double>(inputBytes) / 1e6;
}

void CountPeak(benchmark::State& state, const char* name, std::size_t inputBytes, const std::function<void()>& work)
{
    // Once per benchmark and scale: repetitions would measure the same again.
    static std::map<std::string, double> measured;
    std::string key = std::string(name) + "/" + std::to_string(state.range(0));
    auto found = measured.find(key);
    if (found == measured.end())
        found = measured.emplace(key, static_cast<double>(PeakBytes(work))).first;
    state.counters["peak_MB"] = found->second / 1e6;
    state.counters["peak_x"] = found->second / static_cast<double>(inputBytes);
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

// One benchmark at one scale: the CPU seconds of each repetition, or the median the library
// computed when only aggregates were reported.
struct Measured {
    std::vector<double> seconds;
    double medianAggregate = 0;
    double inputBytes = 0;
    double peakBytes = 0;

    double MedianSeconds() const { return seconds.empty() ? medianAggregate : Median(seconds); }
};

// Keeps what the tables need while the console shows the runs as usual.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median")
                continue;
            Measured& m = results_[run.run_name.function_name][Scale(run)];
            double seconds = run.GetAdjustedCPUTime() / UnitsPerSecond(run.time_unit);
            if (aggregate)
                m.medianAggregate = seconds;
            else
                m.seconds.push_back(seconds);
            m.inputBytes = CounterOf(run, "input_MB") * 1e6;
            m.peakBytes = CounterOf(run, "peak_MB") * 1e6;
            repetitions_ = std::max<long long>(repetitions_, run.repetitions);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintTables(const std::string& inputNote, const std::vector<Ratio>& ratios) const
    {
        std::printf("\ninputs: %s\n", inputNote.c_str());
        std::printf("median CPU time of %lld repetitions run in random order; scales 1x, 4x, 16x of the input\n",
                    repetitions_);
        std::printf("\nms per MB of input (input MB in brackets)\n");
        for (const auto& [name, scales] : results_) {
            std::printf("  %-26s", name.c_str());
            for (const auto& [scale, m] : scales)
                std::printf("  %2dx %7.2f (%5.1f)", scale, 1e3 * m.MedianSeconds() / (m.inputBytes / 1e6),
                            m.inputBytes / 1e6);
            std::printf("\n");
        }
        std::printf("\nratios, this module / peer: CPU time, and peak memory (x input in brackets)\n");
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
        std::printf("  %-22s / %-24s", ratio.ours.c_str(), ratio.theirs.c_str());
        auto ours = results_.find(ratio.ours);
        auto theirs = results_.find(ratio.theirs);
        bool any = false;
        if (ours != results_.end() && theirs != results_.end()) {
            for (const auto& [scale, m] : ours->second) {
                auto peer = theirs->second.find(scale);
                if (peer == theirs->second.end() || peer->second.MedianSeconds() <= 0)
                    continue;
                any = true;
                std::printf("  %2dx time %5.2f", scale, m.MedianSeconds() / peer->second.MedianSeconds());
                if (m.peakBytes > 0 && peer->second.peakBytes > 0)
                    std::printf(" memory %5.2f (%.2f/%.2f)", m.peakBytes / peer->second.peakBytes,
                                m.peakBytes / m.inputBytes, peer->second.peakBytes / peer->second.inputBytes);
            }
        }
        std::printf(any ? "\n" : "  not measured: one side did not run\n");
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

}  // namespace

int RunAndReport(int argc, char** argv, const std::vector<Ratio>& ratios,
                 const std::function<std::string()>& describeInputs)
{
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    for (char* flag : {repetitions, interleaving, aggregates}) {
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
