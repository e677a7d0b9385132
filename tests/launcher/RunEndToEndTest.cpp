// The whole road of a run: the page's "sendMessage" through the stand-in engine, the bridge,
// the run queue and the shell to a real program of ours, which reports how it was started.
#include "../app/TestText.h"
#include "LauncherFixture.h"
#include "app/Folders.h"
#include "app/WideText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// The probe opens the event by this name, which it gets through ORVA_RUN_PROBE_GO. The event must
// exist before a run starts: a probe that cannot open it reports at once, perhaps before its
// priority is set.
constexpr wchar_t kGoEvent[] = L"OrvaRunProbeGo";

// What the probe wrote, split into its three lines. It stays empty when the report is missing or
// has another number of lines, so the expectations fail instead of reading past the end.
struct Report {
    std::vector<std::wstring> arguments;  // after the program
    std::wstring folder;
    std::wstring priority;
};

class RunEndToEnd : public LauncherFixture, public ::testing::WithParamInterface<bool> {
protected:
    // The members report and go are initialised before this body runs, so the path and the event
    // are ready here. A child process inherits the environment of the test process, which is how
    // both names reach the probe through the launcher's own start code. The parameter picks the
    // threaded or the direct way of running.
    RunEndToEnd()
    {
        SetCfg("autoStart", "0");
        SetCfg("hidePanelStart", "1");
        SetCfg("ThreadRun", GetParam() ? "1" : "0");
        SetEnvironmentVariableW(L"ORVA_RUN_PROBE_REPORT", ToWide(report).c_str());
        SetEnvironmentVariableW(L"ORVA_RUN_PROBE_GO", kGoEvent);
        system.realStarts = true;
        CreatePanel();
    }
    // The variables belong to the whole test process, so they are removed here, or programs
    // started by later tests would inherit them.
    ~RunEndToEnd() override
    {
        CloseHandle(go);
        SetEnvironmentVariableW(L"ORVA_RUN_PROBE_REPORT", nullptr);
        SetEnvironmentVariableW(L"ORVA_RUN_PROBE_GO", nullptr);
    }

    static std::string Probe()
    {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring folder(path);
        folder.resize(folder.rfind(L'\\') + 1);
        return FromWide(folder + L"RunProbe.exe");
    }
    // Calls the page's function as a script would. The pointers refer to the caller's strings,
    // which outlive the call. A reply counts as success when it is a boolean and reads "true"; an
    // undefined reply gives false.
    static bool Run(const std::vector<std::wstring>& arguments)
    {
        std::vector<const wchar_t*> pointers;
        for (const std::wstring& argument : arguments)
            pointers.push_back(argument.c_str());
        const ScriptValue reply =
            mbtestCallBound(Globals().mainWebView.GetHandle(), "sendMessage", static_cast<int>(pointers.size()),
                            pointers.data());
        return mbtestValueKind(reply) == kMbBoolean && std::wstring(mbtestValueText(reply)) == L"true";
    }
    // Lets the probe report, then reads what it wrote.
    Report Read()
    {
        // The event is a manual-reset one, so it stays set and a probe that opens it later still
        // passes.
        SetEvent(go);
        std::wstring text;
        // Looks up to 1000 times, 20 ms apart. A file that is not there yet gives no bytes and the
        // loop goes on; one that is there is complete, because the probe writes a .part file and
        // renames it when done.
        for (int waited = 0; waited < 20000 && text.empty(); waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::ifstream file(std::filesystem::path(ToWide(report)), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
        }
        std::vector<std::wstring> lines;
        for (std::size_t from = 0, at; (at = text.find(L'\n', from)) != std::wstring::npos; from = at + 1)
            lines.push_back(text.substr(from, at - from));
        Report result;
        if (lines.size() != 3)
            return result;
        int count = 0;
        // The system's own splitting shows the arguments as a program would see them. Item 0 is
        // the program and is skipped; the array is one block, freed by a single LocalFree.
        LPWSTR* argv = CommandLineToArgvW(lines[0].c_str(), &count);
        for (int i = 1; i < count; ++i)
            result.arguments.push_back(argv[i]);
        LocalFree(argv);
        result.folder = lines[1];
        result.priority = lines[2];
        return result;
    }

    const std::string report = folder + "report.txt";
    const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, kGoEvent);
};

TEST_P(RunEndToEnd, ThePagesRunStartsTheProgramWithItsArgumentsFolderAndPriority)
{
    EnsureDirectory(folder + "work");
    const std::wstring probe = ToWide(Probe());
    EXPECT_TRUE(Run({L"listIcon", L"RUN", L"null|noHide|pc-2", probe, L"one \"two words\" \u4e2d",
                     ToWide(folder + "work")}));
    EXPECT_EQ(Globals().pendingRuns.GetCount(""), 0);
    // The priority is set once the start has returned, on the worker when runs are threaded.
    ASSERT_TRUE(system.WaitForLine("SetProcessPriorityClass 0x80"));
    const Report started = Read();
    EXPECT_EQ(started.arguments, (std::vector<std::wstring>{L"one", L"two words", L"\u4e2d"}));
    EXPECT_EQ(started.folder, ToWide(folder + "work"));
    EXPECT_EQ(started.priority, L"0x80");
}

// A page's missing values arrive as the text "undefined". Here that must mean no arguments and the
// program's own folder, not a word handed to the program or a folder of that name.
TEST_P(RunEndToEnd, AnIdleRunInTheProgramsOwnFolder)
{
    const std::wstring probe = ToWide(Probe());
    EXPECT_TRUE(Run({L"listIcon", L"RUN", L"admin|PC-5", probe, L"undefined", L"undefined"}));
    ASSERT_TRUE(system.WaitForLine("SetProcessPriorityClass 0x40"));
    const Report started = Read();
    EXPECT_TRUE(started.arguments.empty());
    // The reported folder has no backslash at its end, so adding the file name must give back the
    // probe's full path.
    EXPECT_EQ(started.folder + L"\\RunProbe.exe", probe);
    EXPECT_EQ(started.priority, L"0x40");
}

// Each test runs twice, with ThreadRun off as "Directly" and on as "OnAWorker", and both must give
// the same result.
INSTANTIATE_TEST_SUITE_P(ThreadRun, RunEndToEnd, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnAWorker" : "Directly"; });

}  // namespace
