// The data load's bridge call as the rig answers it: the data file of 5,000 items (and four and
// sixteen times that) converted to the page's UTF-16, written as the bound call's JSON reply and
// as the command that fulfils the page's request with it, beside the conversion of the same
// text alone, which is what the answer cannot do without. Names in Latin letters, as
// scripts/run writes them, and in Chinese, as the panel's users have them.
#include "../bench/BenchmarkSupport.h"
#include "core/CodePage.h"
#include "engine/chromium/BridgeAnswer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kBaseItems = 5000;

// A store as the page saves it: one group of `count` items.
std::string MakeStore(int count, bool chinese)
{
    std::string out = "{\"CI\":1002,\"DI\":" + std::to_string(1000 + count) + ",\"data\":{\"1000\":{\"order\":0,\"fixed\":false,"
                      "\"name\":\"Many\",\"item\":{";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        out += (i ? ",\"" : "\"") + std::to_string(1000 + i) + "\":{\"o\":" + n + ",\"oc\":0,\"ar\":false,\"n\":\"" +
               (chinese ? "\xE8\xAE\xB0\xE4\xBA\x8B\xE6\x9C\xAC " : "Item ") + n +
               "\",\"u\":\"%qd%\\\\OrvaLauncher.exe\",\"p\":\"\",\"d\":\"\",\"pc\":0,\"t\":\"\",\"ico\":\"\"}";
    }
    return out + "}},\"1001\":{\"order\":1,\"name\":\"Other\",\"item\":{}}}}";
}

struct Inputs {
    explicit Inputs(int scale) : latin(MakeStore(kBaseItems * scale, false)), chinese(MakeStore(kBaseItems * scale, true)) {}

    std::string latin;
    std::string chinese;
};

bench::ScaledInputs<Inputs> g_inputs;

std::string DescribeInputs()
{
    return g_inputs.Describe("data files of one group:", [](int scale, const Inputs& inputs) {
        char line[120];
        std::snprintf(line, sizeof line, " %d items, %.2f MB Latin names, %.2f MB Chinese;", kBaseItems * scale,
                      inputs.latin.size() / 1e6, inputs.chinese.size() / 1e6);
        return std::string(line);
    });
}

// The page's text of the file, as the program hands it to the engine.
std::u16string Converted(const std::string& file)
{
    return codepage::ToUtf16(file, codepage::kUtf8);
}

// What the rig sends for the answer: the reply's JSON, the params with its base64, the command.
std::string Answered(const std::string& file)
{
    const std::string reply = rig::ValueJson('s', Converted(file));
    rig::ProtocolMessage answer;
    answer.SetJson("params", rig::FulfilParams("interception-job-12.0", reply, "application/json; charset=utf-8").ToJson());
    answer.SetNumber("id", 42).SetText("method", "Fetch.fulfillRequest").SetText("sessionId", "0123456789ABCDEF0123456789ABCDEF");
    return answer.ToJson();
}

template <class Work>
void Measure(benchmark::State& state, const char* name, const std::string& (*pick)(const Inputs&), Work work)
{
    const std::string& file = pick(g_inputs.Of(state));
    bench::Prepare(state, name, file.size(), [&] { benchmark::DoNotOptimize(work(file)); });
    bench::Time(state, file.size(), [&] { benchmark::DoNotOptimize(work(file)); });
}

const std::string& Latin(const Inputs& inputs)
{
    return inputs.latin;
}

const std::string& Chinese(const Inputs& inputs)
{
    return inputs.chinese;
}

void AnswerLatin(benchmark::State& state)
{
    Measure(state, __func__, Latin, Answered);
}

void ConvertLatin(benchmark::State& state)
{
    Measure(state, __func__, Latin, Converted);
}

void AnswerChinese(benchmark::State& state)
{
    Measure(state, __func__, Chinese, Answered);
}

void ConvertChinese(benchmark::State& state)
{
    Measure(state, __func__, Chinese, Converted);
}

BENCHMARK(AnswerLatin)->Apply(bench::AtEveryScale);
BENCHMARK(ConvertLatin)->Apply(bench::AtEveryScale);
BENCHMARK(AnswerChinese)->Apply(bench::AtEveryScale);
BENCHMARK(ConvertChinese)->Apply(bench::AtEveryScale);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, {{"AnswerLatin", "ConvertLatin"}, {"AnswerChinese", "ConvertChinese"}}, DescribeInputs);
}
