// The data load's bridge call as the rig answers it: the data file of 5,000 items (and four and
// sixteen times that) converted to the page's UTF-16, written as the bound call's JSON reply and
// as the command that fulfils the page's request with it; and the page's save as the rig reads
// it: the browser's event of the paused request, whose body is the call's JSON, to the
// arguments' texts in UTF-16. Each beside the conversion of the same text alone, which is what
// neither can do without. Names in Latin letters, as scripts/run writes them, and in Chinese,
// as the panel's users have them.
#include "../bench/BenchmarkSupport.h"
#include "core/CodePage.h"
#include "engine/chromium/Base64.h"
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

// The page's call sendMsg('JDB', 'save', file) as the browser tells of its request: the body,
// the call's JSON, both as text and as base64.
std::string SaveEvent(const std::string& file)
{
    const auto quoted = [](const std::string& text) { return rig::QuotedText(codepage::ToUtf16(text, codepage::kUtf8)); };
    std::string body = "{\"name\":\"sendMessage\",\"args\":[{\"k\":\"s\",\"s\":\"JDB\"},{\"k\":\"s\",\"s\":\"save\"},"
                       "{\"k\":\"s\",\"s\":" + quoted(file) + "}";
    for (int i = 0; i < 3; ++i)
        body += ",{\"k\":\"u\",\"s\":\"undefined\"}";
    body += "]}";
    return "{\"method\":\"Fetch.requestPaused\",\"params\":{\"requestId\":\"interception-job-12.0\",\"request\":{"
           "\"url\":\"file:///mb-bound-0123456789abcdef0123456789abcdef/call\",\"method\":\"POST\",\"headers\":{"
           "\"Content-Type\":\"text/plain;charset=UTF-8\"},\"postData\":" + quoted(body) + ",\"hasPostData\":true,"
           "\"postDataEntries\":[{\"bytes\":" + rig::Base64Quoted(body.data(), body.size()) + "}],\"initialPriority\":\"High\","
           "\"referrerPolicy\":\"strict-origin-when-cross-origin\"},\"frameId\":\"0123456789ABCDEF0123456789ABCDEF\","
           "\"resourceType\":\"XHR\"},\"sessionId\":\"0123456789ABCDEF0123456789ABCDEF\"}";
}

struct Inputs {
    explicit Inputs(int scale)
        : latin(MakeStore(kBaseItems * scale, false)), chinese(MakeStore(kBaseItems * scale, true)), latinSave(SaveEvent(latin)),
          chineseSave(SaveEvent(chinese))
    {
    }

    std::string latin;
    std::string chinese;
    std::string latinSave;
    std::string chineseSave;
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

// What the rig reads of the save: the event, the body its request carries (whose calling
// document it reads on the call's arrival and again when it serves it), and each argument's
// kind and text in UTF-16, as the rig's bound call holds them.
std::size_t Called(const std::string& event)
{
    const std::optional<rig::ProtocolMessage> paused = rig::ProtocolMessage::Parse(event);
    const std::string body = paused->Text("params.request.postData");
    std::size_t units = 0;
    for (int check = 0; check < 2; ++check)
        units += rig::ProtocolMessage::Parse(body)->Text("d").size();
    const std::optional<rig::ProtocolMessage> call = rig::ProtocolMessage::Parse(body);
    for (int i = 0; i < call->Count("args"); ++i) {
        const std::string at = "args[" + std::to_string(i) + "]";
        units += call->Text(at + ".k").size() + codepage::ToUtf16(call->Text(at + ".s"), codepage::kUtf8).size();
    }
    return units;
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

// The call's time is per MB of the file it carries, as the conversion's is.
template <class Work>
void MeasureCall(benchmark::State& state, const char* name, const std::string& (*pick)(const Inputs&),
                 const std::string& (*file)(const Inputs&), Work work)
{
    const Inputs& inputs = g_inputs.Of(state);
    const std::string& event = pick(inputs);
    bench::Prepare(state, name, file(inputs).size(), [&] { benchmark::DoNotOptimize(work(event)); });
    bench::Time(state, file(inputs).size(), [&] { benchmark::DoNotOptimize(work(event)); });
}

const std::string& LatinSave(const Inputs& inputs)
{
    return inputs.latinSave;
}

const std::string& ChineseSave(const Inputs& inputs)
{
    return inputs.chineseSave;
}

void CallLatin(benchmark::State& state)
{
    MeasureCall(state, __func__, LatinSave, Latin, Called);
}

void CallChinese(benchmark::State& state)
{
    MeasureCall(state, __func__, ChineseSave, Chinese, Called);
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
BENCHMARK(CallLatin)->Apply(bench::AtEveryScale);
BENCHMARK(CallChinese)->Apply(bench::AtEveryScale);

}  // namespace

int main(int argc, char** argv)
{
    // A few times the conversion, for the answer and for the call alike; and the call at about
    // the answer's cost.
    constexpr double kConversionGoal = 4;
    constexpr double kAnswerGoal = 1.5;
    return bench::RunAndReport(argc, argv,
                               {{"AnswerLatin", "ConvertLatin", kConversionGoal},
                                {"AnswerChinese", "ConvertChinese", kConversionGoal},
                                {"CallLatin", "ConvertLatin", kConversionGoal},
                                {"CallChinese", "ConvertChinese", kConversionGoal},
                                {"CallLatin", "AnswerLatin", kAnswerGoal},
                                {"CallChinese", "AnswerChinese", kAnswerGoal}},
                               DescribeInputs);
}
