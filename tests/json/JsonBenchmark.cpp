// Parses and writes a generated panel data file (groups of items with Chinese names, paths and
// parameters, about 5 MB) with this module, RapidJSON's DOM and nlohmann/json, then prints the
// module's time over each of theirs (below 1 is faster).
#include "core/TextConvert.h"
#include "json/JsonDocument.h"
#include "json/JsonText.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using Utf16 = rapidjson::UTF16<char16_t>;
using RapidUtf16Document = rapidjson::GenericDocument<Utf16>;
using RapidUtf16Buffer = rapidjson::GenericStringBuffer<Utf16>;

// UTF-8 of the panel's data file: {"CI":..,"DI":..,"data":{group id:{order,fixed,name,item:{..}}}}.
std::string MakeDataFile(std::size_t wantedBytes)
{
    static const char* const names[] = {"记事本", "计算器", "画图", "命令提示符", "资源管理器", "浏览器", "微信", "音乐播放器"};
    static const char* const folders[] = {"C:\\\\Program Files\\\\应用", "D:\\\\工具\\\\便携", "%qd%\\\\软件", "E:\\\\游戏"};
    std::string text = "{\"CI\":1100,\"DI\":99999,\"data\":{";
    long item = 1000;
    for (int group = 0; text.size() < wantedBytes; ++group) {
        text += (group ? ",\"" : "\"") + std::to_string(1000 + group) + "\":{\"order\":" + std::to_string(group) +
                ",\"fixed\":false,\"name\":\"分组-" + std::to_string(group + 1) + "\",\"item\":{";
        for (int i = 0; i < 60; ++i, ++item) {
            const char* name = names[item % 8];
            const char* folder = folders[item % 4];
            text += (i ? ",\"" : "\"") + std::to_string(item) + "\":{\"o\":" + std::to_string(1700000000000 + item) +
                    ",\"oc\":0,\"ar\":" + (item % 7 ? "false" : "true") + ",\"n\":\"" + name + " " +
                    std::to_string(item) + "\",\"u\":\"" + folder + "\\\\程序" + std::to_string(item) +
                    ".exe\",\"p\":\"--profile \\\"默认\\\" -n " + std::to_string(i) + "\",\"d\":\"" + folder +
                    "\",\"pc\":" + (item % 3 ? "0" : "\"2\"") + ",\"t\":\"备注：第一行\\n第二行\",\"ico\":\"" +
                    (item % 5 ? "" : "C:\\\\Windows\\\\system32\\\\shell32.dll,3") + "\",\"key\":\"" +
                    (item % 9 ? "" : "Ctrl+Alt+F1") + "\"}";
        }
        text += "}}";
    }
    return text + "}}";
}

struct Inputs {
    std::string utf8 = MakeDataFile(5 * 1024 * 1024);
    std::u16string utf16 = codepage::ToUtf16(utf8, codepage::kUtf8);
    ByteArray wide = WideBytes(utf16);
    std::string gbk = codepage::FromUtf16(utf16);
};

const Inputs& Data()
{
    static const Inputs inputs;
    return inputs;
}

void Bytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Data().utf8.size()));
}

void ParseJson(benchmark::State& state)
{
    for (auto _ : state) {
        JsonDocument doc;
        benchmark::DoNotOptimize(doc.LoadW(Data().wide));
    }
    Bytes(state);
}

void ParseJsonCodePage936(benchmark::State& state)
{
    for (auto _ : state) {
        JsonDocument doc;
        benchmark::DoNotOptimize(doc.Load(Data().gbk));
    }
    Bytes(state);
}

void ParseRapidJson(benchmark::State& state)
{
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(Data().utf8.c_str());
        benchmark::DoNotOptimize(doc.HasParseError());
    }
    Bytes(state);
}

void ParseRapidJsonUtf16(benchmark::State& state)
{
    for (auto _ : state) {
        RapidUtf16Document doc;
        doc.Parse(Data().utf16.c_str());
        benchmark::DoNotOptimize(doc.HasParseError());
    }
    Bytes(state);
}

void ParseNlohmann(benchmark::State& state)
{
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(Data().utf8);
        benchmark::DoNotOptimize(doc.size());
    }
    Bytes(state);
}

void WriteJson(benchmark::State& state)
{
    JsonDocument doc;
    doc.LoadW(Data().wide);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.ToTextW(ByteArray()).size());
    Bytes(state);
}

void WriteRapidJson(benchmark::State& state)
{
    rapidjson::Document doc;
    doc.Parse(Data().utf8.c_str());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetSize());
    }
    Bytes(state);
}

void WriteRapidJsonUtf16(benchmark::State& state)
{
    RapidUtf16Document doc;
    doc.Parse(Data().utf16.c_str());
    for (auto _ : state) {
        RapidUtf16Buffer buffer;
        rapidjson::Writer<RapidUtf16Buffer, Utf16, Utf16> writer(buffer);
        doc.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetSize());
    }
    Bytes(state);
}

void WriteNlohmann(benchmark::State& state)
{
    nlohmann::json doc = nlohmann::json::parse(Data().utf8);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.dump().size());
    Bytes(state);
}

BENCHMARK(ParseJson)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseJsonCodePage936)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRapidJsonUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseNlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteJson)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteRapidJsonUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteNlohmann)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void PrintRatio(const RatioReporter& reporter, const char* ours, const char* theirs)
{
    auto a = reporter.times.find(ours);
    auto b = reporter.times.find(theirs);
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
        std::printf("%-22s / %-22s %6.2f\n", ours, theirs, a->second / b->second);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("data file: %zu bytes UTF-8, %zu UTF-16 units\n", Data().utf8.size(), Data().utf16.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("time ratios (this module over the other):\n");
    PrintRatio(reporter, "ParseJson", "ParseNlohmann");
    PrintRatio(reporter, "ParseJson", "ParseRapidJson");
    PrintRatio(reporter, "ParseJson", "ParseRapidJsonUtf16");
    PrintRatio(reporter, "WriteJson", "WriteNlohmann");
    PrintRatio(reporter, "WriteJson", "WriteRapidJson");
    PrintRatio(reporter, "WriteJson", "WriteRapidJsonUtf16");
    benchmark::Shutdown();
    return 0;
}
