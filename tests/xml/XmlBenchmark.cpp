// Parses, queries and writes a generated document of about 5 MB with this module and with
// pugixml in the same run, then prints the ratios of their CPU times (ours / pugixml; below 1
// is faster). Each runs warm first: a cold run mostly measures the first touch of new memory.
#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "xml/XmlDocument.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kTargetBytes = 5 << 20;

// UTF-8, with attributes, entities, Chinese text and some nesting, like a large manifest.
const std::string& Utf8Document()
{
    static const std::string text = [] {
        std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalog version=\"2\">\n";
        for (int group = 0; out.size() < kTargetBytes; ++group) {
            out += "  <group id=\"g" + std::to_string(group) + "\" name=\"Group &amp; " + std::to_string(group) +
                   "\">\n";
            for (int item = 0; item < 20; ++item) {
                std::string n = std::to_string(group * 20 + item);
                out += "    <item id=\"i" + n + "\" priority=\"" + std::to_string(item % 5) +
                       "\" path=\"C:\\Program Files\\App" + n + "\\app.exe\">\n";
                out += "      <name>\xE5\xBA\x94\xE7\x94\xA8 " + n + " &lt;beta&gt;</name>\n";
                out += "      <note><![CDATA[raw <text> " + n + "]]></note>\n";
                out += "    </item>\n";
            }
            out += "  </group>\n";
        }
        out += "</catalog>\n";
        return out;
    }();
    return text;
}

// The same document as UTF-16 with its NUL, as ParseTextW takes it.
const ByteArray& Utf16Document()
{
    static const ByteArray bytes = TextToWide(Utf8Document(), codepage::kUtf8);
    return bytes;
}

const char* const kQuery = "/catalog/group/item[@priority='3']";

void ParseUtf16Xml(benchmark::State& state)
{
    for (auto _ : state) {
        XmlDocument document;
        document.New();
        if (!document.ParseTextW(Utf16Document()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.GetRecord());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Document().size()));
}

void ParseUtf16Pugi(benchmark::State& state)
{
    const ByteArray& text = Utf16Document();
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_buffer(text.data(), text.size() - 2, pugi::parse_default, pugi::encoding_utf16_le))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Document().size()));
}

void ParseUtf8Xml(benchmark::State& state)
{
    for (auto _ : state) {
        XmlDocument document;
        document.New();
        if (!document.ParseText(Utf8Document()))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.GetRecord());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Document().size()));
}

void ParseUtf8Pugi(benchmark::State& state)
{
    const std::string& text = Utf8Document();
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Document().size()));
}

void QueryXml(benchmark::State& state)
{
    XmlDocument document;
    document.New();
    document.ParseTextW(Utf16Document());
    XmlNodeRef top = document.GetDocumentNode();
    std::vector<XmlNodeRef> found;
    for (auto _ : state)
        benchmark::DoNotOptimize(top.SelectNodes(kQuery, found));
    state.counters["matches"] = static_cast<double>(found.size());
}

void QueryPugi(benchmark::State& state)
{
    pugi::xml_document document;
    document.load_buffer(Utf8Document().data(), Utf8Document().size());
    pugi::xpath_query query(kQuery);
    std::size_t matches = 0;
    for (auto _ : state) {
        pugi::xpath_node_set found = query.evaluate_node_set(document);
        matches = found.size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = static_cast<double>(matches);
}

void WriteUtf16Xml(benchmark::State& state)
{
    XmlDocument document;
    document.New();
    document.ParseTextW(Utf16Document());
    for (auto _ : state) {
        ByteArray text = document.ToTextW(true);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Document().size()));
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

void WriteUtf16Pugi(benchmark::State& state)
{
    pugi::xml_document document;
    document.load_buffer(Utf8Document().data(), Utf8Document().size());
    for (auto _ : state) {
        StringWriter writer;
        document.save(writer, "  ", pugi::format_default, pugi::encoding_utf16_le);
        benchmark::DoNotOptimize(writer.text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Document().size()));
}

void WriteUtf8Xml(benchmark::State& state)
{
    XmlDocument document;
    document.New();
    document.ParseText(Utf8Document());
    for (auto _ : state) {
        std::string text = document.ToText(true);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Document().size()));
}

void WriteUtf8Pugi(benchmark::State& state)
{
    pugi::xml_document document;
    document.load_buffer(Utf8Document().data(), Utf8Document().size());
    for (auto _ : state) {
        StringWriter writer;
        document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
        benchmark::DoNotOptimize(writer.text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Utf8Document().size()));
}

BENCHMARK(ParseUtf16Xml)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(ParseUtf16Pugi)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(ParseUtf8Xml)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(ParseUtf8Pugi)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(QueryXml)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(QueryPugi)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(WriteUtf16Xml)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(WriteUtf16Pugi)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(WriteUtf8Xml)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);
BENCHMARK(WriteUtf8Pugi)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.3);

// Keeps each benchmark's median CPU time per iteration for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("\nratios of CPU time (this module / pugixml):\n");
        for (const char* task : {"ParseUtf16", "ParseUtf8", "Query", "WriteUtf16", "WriteUtf8"}) {
            auto ours = times_.find(std::string(task) + "Xml");
            auto theirs = times_.find(std::string(task) + "Pugi");
            if (ours != times_.end() && theirs != times_.end() && theirs->second > 0)
                std::printf("  %-10s %.2f\n", task, ours->second / theirs->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    // Repetitions in random order, so a busy machine weighs on both sides alike.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=3";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleaving, aggregatesOnly});
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
