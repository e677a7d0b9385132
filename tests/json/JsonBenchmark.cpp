// Parses and writes a generated panel data file (groups of items with Chinese names, paths and
// parameters, about 5 MB, and four and sixteen times that) with this module, RapidJSON's DOM,
// simdjson's DOM and nlohmann/json, then prints the module's median CPU time over each of
// theirs (below 1 is faster) and the peak memory of each parse.
#include "../bench/BenchmarkSupport.h"
#include "core/TextConvert.h"
#include "json/JsonDocument.h"
#include "json/JsonText.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using Utf16 = rapidjson::UTF16<char16_t>;
using RapidUtf16Document = rapidjson::GenericDocument<Utf16>;
using RapidUtf16Buffer = rapidjson::GenericStringBuffer<Utf16>;

constexpr std::size_t kBaseBytes = 5 * 1024 * 1024;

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
    explicit Inputs(int scale) : utf8(MakeDataFile(kBaseBytes * static_cast<std::size_t>(scale))) {}

    // The UTF-16 text with its NUL, as LoadW takes it and RapidJSON reads it.
    const char16_t* Utf16() const { return reinterpret_cast<const char16_t*>(wide.data()); }
    const simdjson::padded_string& Padded() const
    {
        if (!padded)
            padded = std::make_unique<simdjson::padded_string>(utf8);
        return *padded;
    }

    std::string utf8;
    ByteArray wide = TextToWide(utf8, codepage::kUtf8);
    std::string gbk = codepage::FromUtf16(WideView(wide));
    mutable std::unique_ptr<simdjson::padded_string> padded;
};

bench::ScaledInputs<Inputs> g_inputs;

const Inputs& Data(const benchmark::State& state)
{
    return g_inputs.Of(state);
}

std::string DescribeInputs()
{
    return g_inputs.Describe("generated panel data file:", [](int scale, const Inputs& inputs) {
        char line[160];
        std::snprintf(line, sizeof line, " %dx %.1f MB UTF-8 (%.1f MB UTF-16, %.1f MB code page 936);", scale,
                      inputs.utf8.size() / 1e6, inputs.wide.size() / 1e6, inputs.gbk.size() / 1e6);
        return std::string(line);
    });
}

// Every benchmark counts the UTF-8 size as its input, so their times per MB compare.
template <class Work>
void Measure(benchmark::State& state, const char* name, Work work)
{
    const Inputs& data = Data(state);
    bench::CountPeak(state, name, data.utf8.size(), [&] { work(data); });
    for (auto _ : state)
        work(data);
    bench::CountInput(state, data.utf8.size());
}

void ParseJson(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        JsonDocument doc;
        benchmark::DoNotOptimize(doc.LoadW(data.wide));
    });
}

void ParseJsonCodePage936(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        JsonDocument doc;
        benchmark::DoNotOptimize(doc.Load(data.gbk));
    });
}

void ParseRapidJson(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        rapidjson::Document doc;
        doc.Parse(data.utf8.c_str());
        benchmark::DoNotOptimize(doc.HasParseError());
    });
}

void ParseRapidJsonUtf16(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        RapidUtf16Document doc;
        doc.Parse(data.Utf16());
        benchmark::DoNotOptimize(doc.HasParseError());
    });
}

// simdjson's DOM parser keeps its buffers from one document to the next, as it is meant to be
// used; the peak is that of a fresh parser.
void ParseSimdjson(benchmark::State& state)
{
    const Inputs& data = Data(state);
    bench::CountPeak(state, __func__, data.utf8.size(), [&] {
        simdjson::dom::parser parser;
        benchmark::DoNotOptimize(parser.parse(data.Padded()).error());
    });
    simdjson::dom::parser parser;
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.parse(data.Padded()).error());
    bench::CountInput(state, data.utf8.size());
}

void ParseNlohmann(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        nlohmann::json doc = nlohmann::json::parse(data.utf8);
        benchmark::DoNotOptimize(doc.size());
    });
}

// The writers write a tree made before the timed loop; the peak is that of the write alone.
template <class Tree, class Write>
void MeasureWrite(benchmark::State& state, const char* name, const Tree& tree, Write write)
{
    const std::size_t input = Data(state).utf8.size();
    bench::CountPeak(state, name, input, [&] { write(tree); });
    for (auto _ : state)
        write(tree);
    bench::CountInput(state, input);
}

void WriteJson(benchmark::State& state)
{
    JsonDocument doc;
    doc.LoadW(Data(state).wide);
    MeasureWrite(state, __func__, doc, [](const JsonDocument& tree) {
        benchmark::DoNotOptimize(tree.ToTextW(ByteArray()).size());
    });
}

void WriteRapidJson(benchmark::State& state)
{
    rapidjson::Document doc;
    doc.Parse(Data(state).utf8.c_str());
    MeasureWrite(state, __func__, doc, [](const rapidjson::Document& tree) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        tree.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetSize());
    });
}

void WriteRapidJsonUtf16(benchmark::State& state)
{
    RapidUtf16Document doc;
    doc.Parse(Data(state).Utf16());
    MeasureWrite(state, __func__, doc, [](const RapidUtf16Document& tree) {
        RapidUtf16Buffer buffer;
        rapidjson::Writer<RapidUtf16Buffer, Utf16, Utf16> writer(buffer);
        tree.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetSize());
    });
}

void WriteNlohmann(benchmark::State& state)
{
    nlohmann::json doc = nlohmann::json::parse(Data(state).utf8);
    MeasureWrite(state, __func__, doc, [](const nlohmann::json& tree) {
        benchmark::DoNotOptimize(tree.dump().size());
    });
}

BENCHMARK(ParseJson)->Apply(bench::AtEveryScale);
BENCHMARK(ParseJsonCodePage936)->Apply(bench::AtEveryScale);
BENCHMARK(ParseRapidJsonUtf16)->Apply(bench::AtEveryScale);
BENCHMARK(ParseRapidJson)->Apply(bench::AtBaseScale);
BENCHMARK(ParseSimdjson)->Apply(bench::AtBaseScale);
BENCHMARK(ParseNlohmann)->Apply(bench::AtBaseScale);
BENCHMARK(WriteJson)->Apply(bench::AtEveryScale);
BENCHMARK(WriteRapidJsonUtf16)->Apply(bench::AtEveryScale);
BENCHMARK(WriteRapidJson)->Apply(bench::AtBaseScale);
BENCHMARK(WriteNlohmann)->Apply(bench::AtBaseScale);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv,
                               {
                                   {"ParseJson", "ParseRapidJsonUtf16"},
                                   {"ParseJson", "ParseRapidJson"},
                                   {"ParseJson", "ParseSimdjson"},
                                   {"ParseJson", "ParseNlohmann"},
                                   {"ParseJsonCodePage936", "ParseRapidJson"},
                                   {"WriteJson", "WriteRapidJsonUtf16"},
                                   {"WriteJson", "WriteRapidJson"},
                                   {"WriteJson", "WriteNlohmann"},
                               },
                               DescribeInputs);
}
