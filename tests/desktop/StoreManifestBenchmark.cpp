// Reads a Store app's package manifest (about 6 KB) as the Store-app list does, with this
// program's reader and with pugixml in the same run: the same bytes parsed, the same queries
// answered, each side keeping its document and its three fixed queries from one manifest to
// the next and compiling those of each application position for each manifest, as a list
// build does. Prints the median CPU time of ours over pugixml's.
#include "../bench/BenchmarkSupport.h"
#include "StoreManifestFixture.h"
#include "desktop/StoreManifest.h"
#include "xml/XmlArena.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

void ReadOurs(benchmark::State& state)
{
    StoreManifestReader reader;
    std::size_t applications = 0;
    auto read = [&] {
        const std::optional<ManifestApps> manifest = reader.Read(kStoreManifest);
        applications = manifest ? manifest->applications.size() : 0;
        benchmark::DoNotOptimize(applications);
    };
    bench::Prepare(state, __func__, kStoreManifest.size(), read, [] { XmlArena::ReleaseSpareBlocks(); });
    bench::Time(state, kStoreManifest.size(), read);
    state.counters["applications"] = static_cast<double>(applications);
}

// What the list's reader answers, in pugixml's terms: its positions count from 1.
struct PugiManifest {
    std::string displayName;
    std::string packageLogo;
    std::vector<std::pair<std::string, std::string>> applications;  // id, logo
};

class PugiReader {
public:
    bool Read(std::string_view bytes, PugiManifest& manifest)
    {
        if (!document_.load_buffer(bytes.data(), bytes.size()))
            return false;
        manifest.displayName = displayName_.evaluate_node(document_).node().first_child().value();
        manifest.packageLogo = logo_.evaluate_node(document_).node().first_child().value();
        const pugi::xml_node list = applications_.evaluate_node(document_).node();
        const std::size_t count = static_cast<std::size_t>(std::distance(list.begin(), list.end()));
        manifest.applications.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string application = "/Package/Applications/Application[" + std::to_string(i + 1) + "]";
            std::string id =
                pugi::xpath_query(application.c_str()).evaluate_node(document_).node().attribute("Id").value();
            const pugi::xml_node visuals =
                pugi::xpath_query((application + "/uap:VisualElements").c_str()).evaluate_node(document_).node();
            std::string logo;
            for (const char* name : {"Square44x44Logo", "Square30x30Logo", "Square150x150Logo", "Square310x310Logo",
                                     "Square70x70Logo", "Square71x71Logo"})
                if (logo.empty())
                    logo = visuals.attribute(name).value();
            manifest.applications.emplace_back(std::move(id), logo.empty() ? manifest.packageLogo : logo);
        }
        return true;
    }

private:
    pugi::xml_document document_;
    pugi::xpath_query displayName_{"/Package/Properties/DisplayName"};
    pugi::xpath_query logo_{"/Package/Properties/Logo"};
    pugi::xpath_query applications_{"/Package/Applications"};
};

void ReadPugi(benchmark::State& state)
{
    PugiReader reader;
    PugiManifest manifest;
    auto read = [&] { benchmark::DoNotOptimize(reader.Read(kStoreManifest, manifest)); };
    bench::Prepare(state, __func__, kStoreManifest.size(), read);
    bench::Time(state, kStoreManifest.size(), read);
    state.counters["applications"] = static_cast<double>(manifest.applications.size());
}

BENCHMARK(ReadOurs)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadPugi)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunAndReport(argc, argv, {{"ReadOurs", "ReadPugi"}}, [] {
        return "one Store app's package manifest, " + std::to_string(kStoreManifest.size()) +
               " bytes of UTF-8, read by the Store-app list's reader and by pugixml;";
    });
}
