// Parses and writes a generated panel data file (groups of items with Chinese names, paths and
// parameters, about 5 MB, and four and sixteen times that) with this module, RapidJSON's DOM
// and nlohmann/json, each side from and to the same form of the text (UTF-16, or code page 936
// on our side), then prints the module's median CPU time over each of theirs (below 1 is
// faster) and the peak memory of each run.
#include "../bench/BenchmarkSupport.h"
#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "json/JsonDocument.h"
#include "json/JsonText.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

    std::string utf8;
    ByteArray wide = TextToWide(utf8, codepage::kUtf8);
    std::string gbk = codepage::FromUtf16(WideView(wide));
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
    bench::Prepare(state, name, data.utf8.size(), [&] { work(data); });
    bench::Time(state, data.utf8.size(), [&] { work(data); });
}

void ParseJson(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        JsonDocument doc;
        benchmark::DoNotOptimize(doc.LoadW(data.wide));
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

void ParseNlohmannUtf16(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        nlohmann::json doc = nlohmann::json::parse(data.Utf16(), data.Utf16() + data.wide.size() / 2 - 1);
        benchmark::DoNotOptimize(doc.size());
    });
}

// The code-page-936 text, which Load converts through the code-page seam before it parses.
void ParseJsonCodePage936(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        JsonDocument doc;
        benchmark::DoNotOptimize(doc.Load(data.gbk));
    });
}

// Its peer: the same text converted to UTF-8 through the same seam (the way there is UTF-16,
// as on Windows), then parsed by RapidJSON; the conversion is timed, as it is in ours.
void ParseRapidJson936ViaSeamToUtf8(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        std::string utf8 = codepage::FromUtf16(codepage::ToUtf16(data.gbk, codepage::kGbk), codepage::kUtf8);
        rapidjson::Document doc;
        doc.Parse(utf8.c_str());
        benchmark::DoNotOptimize(doc.HasParseError());
    });
}

// The writers write a tree made before the timed loop; the peak is that of the write alone.
template <class Tree, class Write>
void MeasureWrite(benchmark::State& state, const char* name, const Tree& tree, Write write)
{
    const std::size_t input = Data(state).utf8.size();
    bench::Prepare(state, name, input, [&] { write(tree); });
    bench::Time(state, input, [&] { write(tree); });
}

// The UTF-16 text with its NUL, as the byte array ToTextW answers.
void WriteJson(benchmark::State& state)
{
    JsonDocument doc;
    doc.LoadW(Data(state).wide);
    MeasureWrite(state, __func__, doc, [](const JsonDocument& tree) {
        benchmark::DoNotOptimize(tree.ToTextW(ByteArray()).size());
    });
}

// Into a buffer that starts as large as ours does (ToTextW's initial size, 1024 units and the
// NUL) and grows as RapidJSON grows it.
void WriteRapidJsonUtf16(benchmark::State& state)
{
    RapidUtf16Document doc;
    doc.Parse(Data(state).Utf16());
    MeasureWrite(state, __func__, doc, [](const RapidUtf16Document& tree) {
        RapidUtf16Buffer buffer(nullptr, 1025 * sizeof(char16_t));
        rapidjson::Writer<RapidUtf16Buffer, Utf16, Utf16> writer(buffer);
        tree.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    });
}

BENCHMARK(ParseJson)->Apply(bench::AtEveryScale);
BENCHMARK(ParseRapidJsonUtf16)->Apply(bench::AtEveryScale);
BENCHMARK(ParseNlohmannUtf16)->Apply(bench::AtBaseScale);
BENCHMARK(ParseJsonCodePage936)->Apply(bench::AtEveryScale);
BENCHMARK(ParseRapidJson936ViaSeamToUtf8)->Apply(bench::AtBaseScale);
BENCHMARK(WriteJson)->Apply(bench::AtEveryScale);
BENCHMARK(WriteRapidJsonUtf16)->Apply(bench::AtEveryScale);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv,
                               {
                                   {"ParseJson", "ParseRapidJsonUtf16"},
                                   {"ParseJson", "ParseNlohmannUtf16"},
                                   {"ParseJsonCodePage936", "ParseRapidJson936ViaSeamToUtf8"},
                                   {"WriteJson", "WriteRapidJsonUtf16"},
                               },
                               DescribeInputs);
}
