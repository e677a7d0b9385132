// Parses, queries and writes a generated document (about 5 MB, and four and sixteen times that)
// with this module, pugixml and RapidXML in the same run, each side from and to the same form
// of the text, then prints the module's median CPU time over each of theirs (below 1 is
// faster) and the peak memory of each run.
#include "../bench/BenchmarkSupport.h"
#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "xml/XmlDocument.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBaseBytes = 5 << 20;

// UTF-8, with attributes, entities, Chinese text and some nesting, like a large manifest.
std::string MakeDocument(std::size_t wantedBytes)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<catalog version=\"2\">\n";
    for (int group = 0; out.size() < wantedBytes; ++group) {
        out += "  <group id=\"g" + std::to_string(group) + "\" name=\"Group &amp; " + std::to_string(group) + "\">\n";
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
    return out + "</catalog>\n";
}

struct Inputs {
    explicit Inputs(int scale) : utf8(MakeDocument(kBaseBytes * static_cast<std::size_t>(scale))) {}

    std::string utf8;
    // UTF-16 with its NUL, as ParseTextW takes it.
    ByteArray wide = TextToWide(utf8, codepage::kUtf8);
};

bench::ScaledInputs<Inputs> g_inputs;

const Inputs& Data(const benchmark::State& state)
{
    return g_inputs.Of(state);
}

std::string DescribeInputs()
{
    return g_inputs.Describe("generated manifest-like document:", [](int scale, const Inputs& inputs) {
        char line[120];
        std::snprintf(line, sizeof line, " %dx %.1f MB UTF-8 (%.1f MB UTF-16);", scale, inputs.utf8.size() / 1e6,
                      inputs.wide.size() / 1e6);
        return std::string(line);
    });
}

// Every benchmark counts the UTF-8 size as its input, so their times per MB compare. The
// document is made, filled and freed inside the loop: freeing a tree is part of its cost.
template <class Work>
void Measure(benchmark::State& state, const char* name, Work work)
{
    const Inputs& data = Data(state);
    bench::Prepare(
        state, name, data.utf8.size(),
        [&] {
            if (!work(data))
                state.SkipWithError("parse failed");
        },
        // Blocks kept from earlier runs would hide the memory this run takes.
        [] { XmlArena::ReleaseSpareBlocks(); });
    bench::Time(state, data.utf8.size(), [&] { benchmark::DoNotOptimize(work(data)); });
}

void ParseUtf16Xml(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        XmlDocument document;
        document.New();
        return document.ParseTextW(data.wide);
    });
}

void ParseUtf16Pugi(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        pugi::xml_document document;
        return bool(document.load_buffer(data.wide.data(), data.wide.size() - 2, pugi::parse_default,
                                         pugi::encoding_utf16_le));
    });
}

void ParseUtf8Xml(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        XmlDocument document;
        document.New();
        return document.ParseText(data.utf8);
    });
}

void ParseUtf8Pugi(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        pugi::xml_document document;
        return bool(document.load_buffer(data.utf8.data(), data.utf8.size(), pugi::parse_default,
                                         pugi::encoding_utf8));
    });
}

// RapidXML parses in place, so each run parses a fresh copy of the text, as a caller would.
void ParseUtf8RapidXml(benchmark::State& state)
{
    Measure(state, __func__, [](const Inputs& data) {
        std::vector<char> text(data.utf8.begin(), data.utf8.end());
        text.push_back('\0');
        rapidxml::xml_document<> document;
        document.parse<rapidxml::parse_default>(text.data());
        return document.first_node() != nullptr;
    });
}

const char* const kQuery = "/catalog/group/item[@priority='3']";

void QueryXml(benchmark::State& state)
{
    XmlDocument document;
    document.New();
    document.ParseTextW(Data(state).wide);
    XmlNodeRef top = document.GetDocumentNode();
    std::vector<XmlNodeRef> found;
    auto query = [&] { benchmark::DoNotOptimize(top.SelectNodes(kQuery, found)); };
    bench::WarmUp(state, __func__, query);
    bench::Time(state, Data(state).utf8.size(), query);
    state.counters["matches"] = static_cast<double>(found.size());
}

void QueryPugi(benchmark::State& state)
{
    pugi::xml_document document;
    document.load_buffer(Data(state).utf8.data(), Data(state).utf8.size());
    pugi::xpath_query query(kQuery);
    std::size_t matches = 0;
    auto evaluate = [&] {
        matches = query.evaluate_node_set(document).size();
        benchmark::DoNotOptimize(matches);
    };
    bench::WarmUp(state, __func__, evaluate);
    bench::Time(state, Data(state).utf8.size(), evaluate);
    state.counters["matches"] = static_cast<double>(matches);
}

// The writers write a tree made before the timed loop; the peak is that of the write alone.
template <class Write>
void MeasureWrite(benchmark::State& state, const char* name, Write write)
{
    const std::size_t input = Data(state).utf8.size();
    bench::Prepare(state, name, input, write);
    bench::Time(state, input, write);
}

void WriteUtf16Xml(benchmark::State& state)
{
    XmlDocument document;
    document.New();
    document.ParseTextW(Data(state).wide);
    MeasureWrite(state, __func__, [&] { benchmark::DoNotOptimize(document.ToTextW(true).size()); });
}

void WriteUtf8Xml(benchmark::State& state)
{
    XmlDocument document;
    document.New();
    document.ParseText(Data(state).utf8);
    MeasureWrite(state, __func__, [&] { benchmark::DoNotOptimize(document.ToText(true).size()); });
}

// A string that pugixml's writer appends to, reserved for the whole text before the write
// starts, as our writers size theirs: the UTF-16 one from a count of the text, the UTF-8 one
// once it is written.
struct StringWriter : pugi::xml_writer {
    explicit StringWriter(std::size_t expected) { text.reserve(expected); }
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }

    std::string text;
};

void WritePugi(benchmark::State& state, const char* name, pugi::xml_encoding encoding)
{
    pugi::xml_document document;
    document.load_buffer(Data(state).utf8.data(), Data(state).utf8.size());
    StringWriter probe(0);
    document.save(probe, "  ", pugi::format_default, encoding);
    const std::size_t expected = probe.text.size();
    MeasureWrite(state, name, [&] {
        StringWriter writer(expected);
        document.save(writer, "  ", pugi::format_default, encoding);
        benchmark::DoNotOptimize(writer.text.data());
    });
}

void WriteUtf16Pugi(benchmark::State& state)
{
    WritePugi(state, __func__, pugi::encoding_utf16_le);
}

void WriteUtf8Pugi(benchmark::State& state)
{
    WritePugi(state, __func__, pugi::encoding_utf8);
}

BENCHMARK(ParseUtf16Xml)->Apply(bench::AtEveryScale);
BENCHMARK(ParseUtf16Pugi)->Apply(bench::AtEveryScale);
BENCHMARK(ParseUtf8Xml)->Apply(bench::AtEveryScale);
BENCHMARK(ParseUtf8Pugi)->Apply(bench::AtEveryScale);
BENCHMARK(ParseUtf8RapidXml)->Apply(bench::AtBaseScale);
BENCHMARK(QueryXml)->Apply(bench::AtBaseScale);
BENCHMARK(QueryPugi)->Apply(bench::AtBaseScale);
BENCHMARK(WriteUtf16Xml)->Apply(bench::AtEveryScale);
BENCHMARK(WriteUtf16Pugi)->Apply(bench::AtEveryScale);
BENCHMARK(WriteUtf8Xml)->Apply(bench::AtEveryScale);
BENCHMARK(WriteUtf8Pugi)->Apply(bench::AtEveryScale);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv,
                               {
                                   {"ParseUtf16Xml", "ParseUtf16Pugi"},
                                   {"ParseUtf8Xml", "ParseUtf8Pugi"},
                                   {"ParseUtf8Xml", "ParseUtf8RapidXml"},
                                   {"QueryXml", "QueryPugi"},
                                   {"WriteUtf16Xml", "WriteUtf16Pugi"},
                                   {"WriteUtf8Xml", "WriteUtf8Pugi"},
                               },
                               DescribeInputs);
}
