/*
 * Runs launcher items through RunItem, RunSystemCommand and ShellExecuteItem and compares the
 * system calls they cause with expected log lines. The fixture turns ThreadRun off, makes the
 * panel and clears the log, so a test begins with runs on its own thread and sees only its own
 * lines. Tables cover the modes, the "$$" commands and the failure codes; single tests cover start
 * folders, the run counter and the thread that does the work. Where a program start goes to a
 * worker, the test waits for its log line before it relies on what the worker did.
 */
#include "../app/TestText.h"
#include "DesktopFixture.h"
#include "app/Folders.h"
#include "desktop/ItemRuns.h"
#include "desktop/ShellExecute.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class ItemRuns : public DesktopFixture {
protected:
    ItemRuns()
    {
        // Stored before the panel is made, while the log is cleared after it, so that nothing
        // logged during creation mixes with a test's own lines.
        SetCfg("ThreadRun", "0");
        CreatePanel();
        system.log.clear();
    }

    // The log lines of the runs in their order, the tools' folder written as "<sys>".
    std::vector<std::string> RunLines() const
    {
        // Only lines that begin with one of these count as part of a run. Calls of another kind
        // are dropped without failing a test, so a new kind of run needs its prefix here.
        static const std::vector<std::string> kPrefixes{"ShellExecute", "SetProcessPriorityClass", "StartProgram",
                                                        "SuspendSystem", "LockSession", "TurnOffDisplay",
                                                        "SetExecutionState", "PressKey", "MessageBox"};
        const std::string tools = SystemFolder();
        std::vector<std::string> lines;
        for (std::string line : system.log) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test.
            const bool isRun = std::any_of(kPrefixes.begin(), kPrefixes.end(),
                                           [&](const std::string& prefix) { return line.rfind(prefix, 0) == 0; });
            if (!isRun)
                continue;
            // The folder differs between machines, so it is replaced before comparing. Each search
            // starts again at the front and ends because "<sys>" does not contain the folder; the
            // folder must not be empty, as an empty text is found at 0 every time.
            for (std::size_t at = line.find(tools); at != std::string::npos; at = line.find(tools))
                line.replace(at, tools.size(), "<sys>");
            lines.push_back(line);
        }
        return lines;
    }
};

// One row holds RunItem's four arguments in their order and the log lines they must produce, also
// in order. Empty lines demand that nothing is started. The name becomes part of the test's name,
// so it must be unique and made of letters, digits or underscores.
struct RunCase {
    const char* name;
    std::string mode;
    std::string path;
    std::string parameter;
    std::string directory;
    std::vector<std::string> lines;
};

class RunModes : public ItemRuns, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunModes, StartThroughTheShellWithTheModesVerbShowAndPriority)
{
    // The answer carries the test's own process, which gives the priority step a process to act
    // on.
    AnswerWithOwnProcess();
    const RunCase& run = GetParam();
    EXPECT_TRUE(RunItem(run.mode, run.path, run.parameter, run.directory));
    EXPECT_THAT(RunLines(), ElementsAreArray(run.lines));
}

// A ShellExecute line gives the mask, then verb, file, parameters and directory in brackets, then
// the show value: 2 for "mini", otherwise 10. Parts of a mode are separated by "|":
// "admin|noHide|pc-5" starts with the verb "runas" and then sets class 0x40, while "|pc-3" names a
// priority but no way to start, so nothing happens. With "null|pc-3|pc-1" both classes are set in
// turn and 0x100 is the one that remains. The texts "undefined" and "null" as a parameter count as
// empty.
INSTANTIATE_TEST_SUITE_P(
    Modes, RunModes,
    ::testing::Values(
        RunCase{"NullWithHighPriority", "NULL|PC-2", "C:\\Apps\\x.exe", "-a", "",
                {"ShellExecute 0x440 [] [C:\\Apps\\x.exe] [-a] [C:\\Apps\\] 10", "SetProcessPriorityClass 0x80"}},
        RunCase{"AdminIdle", "admin|noHide|pc-5", "C:\\Apps\\x.exe", "", "",
                {"ShellExecute 0x440 [runas] [C:\\Apps\\x.exe] [] [C:\\Apps\\] 10", "SetProcessPriorityClass 0x40"}},
        RunCase{"Minimised", "mini", "C:\\Apps\\x.exe", "", "", {"ShellExecute 0x440 [] [C:\\Apps\\x.exe] [] [C:\\Apps\\] 2"}},
        RunCase{"OnlyAPriorityStartsNothing", "|pc-3", "C:\\Apps\\x.exe", "", "", {}},
        RunCase{"OpenWithThroughTheSystemsRundll32", "free|pc-2", "C:\\t\\a.txt", "-a", "",
                {"ShellExecute 0x440 [] [<sys>\\rundll32.exe] [shell32,OpenAs_RunDLL C:\\t\\a.txt] [C:\\t\\] 10"}},
        RunCase{"WebAddressWithoutItsPrefix", "null", "URL:http://example.org/a", "undefined", "",
                {"ShellExecute 0x440 [] [http://example.org/a] [] [] 10"}},
        RunCase{"SmallLetterPrefixIsKept", "null", "url:http://example.org/", "null", "",
                {"ShellExecute 0x440 [] [url:http://example.org/] [] [] 10"}},
        RunCase{"ShellFolder", "null|pc-2", "$computer", "", "", {"ShellExecute 0x404 [open] [] [] [] 10 folder"}},
        RunCase{"EveryPriorityInRisingOrder", "null|pc-3|pc-1", "C:\\Apps\\x.exe", "", "C:\\Work\\",
                {"ShellExecute 0x440 [] [C:\\Apps\\x.exe] [] [C:\\Work\\] 10", "SetProcessPriorityClass 0x8000",
                 "SetProcessPriorityClass 0x100"}},
        RunCase{"MissingDirectoryIsTheTargetsFolder", "null", "C:\\Apps\\x.exe", "", "undefined",
                {"ShellExecute 0x440 [] [C:\\Apps\\x.exe] [] [C:\\Apps\\] 10"}},
        RunCase{"CommandWindow", "null", "@cmd", "dir", "C:\\Work\\",
                {"StartProgram [<sys>\\cmd.exe] [cmd /k dir] 1"}},
        RunCase{"CommandWindowOfAWebItem", "null", "URL:@cmd", "undefined", "",
                {"StartProgram [<sys>\\cmd.exe] [cmd /k ] 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The name is both the path handed to RunItem and, without its first two characters, the test's
// name. It therefore has to begin with "$$", which a test name may not contain.
struct CommandCase {
    const char* name;
    std::vector<std::string> lines;
};

class SystemCommands : public ItemRuns, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(SystemCommands, GoThroughTheirSystemCalls)
{
    // True is expected for the unknown commands as well, so the return value does not tell whether
    // anything was done; only the log does.
    EXPECT_TRUE(RunItem("null", GetParam().name, "", ""));
    EXPECT_THAT(RunLines(), ElementsAreArray(GetParam().lines));
}

// Commands are matched with their letter case: "$$shutdown" starts shutdown.exe, "$$SHUTDOWN" does
// nothing. Of the execution states, 0x80000003 is ES_CONTINUOUS with the system and display flags
// (1 and 2), and 0x80000000 is ES_CONTINUOUS alone, which gives both up again.
INSTANTIATE_TEST_SUITE_P(
    Commands, SystemCommands,
    ::testing::Values(CommandCase{"$$shutdown", {"StartProgram [<sys>\\shutdown.exe] [shutdown.exe -s -t 0] 0"}},
                      CommandCase{"$$reboot", {"StartProgram [<sys>\\shutdown.exe] [shutdown.exe -r -t 0] 0"}},
                      CommandCase{"$$dormancy", {"StartProgram [<sys>\\shutdown.exe] [shutdown.exe -h] 0"}},
                      CommandCase{"$$cancellation", {"StartProgram [<sys>\\shutdown.exe] [shutdown.exe -l] 0"}},
                      CommandCase{"$$sleep", {"SuspendSystem"}},
                      CommandCase{"$$lockscreen", {"LockSession"}},
                      CommandCase{"$$closescreen", {"TurnOffDisplay main"}},
                      CommandCase{"$$disableCloseScreen", {"SetExecutionState 0x80000003"}},
                      CommandCase{"$$enableCloseScreen", {"SetExecutionState 0x80000000"}},
                      CommandCase{"$$volumeMute", {"PressKey 0xAD"}},
                      CommandCase{"$$mediaPlay", {"PressKey 0xB3"}},
                      CommandCase{"$$SHUTDOWN", {}},
                      CommandCase{"$$unknown", {}}),
    [](const auto& info) { return std::string(info.param.name).substr(2); });

TEST_F(ItemRuns, AFailedExecutionStateIsReported)
{
    // SetThreadExecutionState reports failure by returning zero, so this answer leads to the
    // message box.
    system.executionStateAnswer = 0;
    RunItem("null", "$$disableCloseScreen", "", "");
    EXPECT_THAT(system.Lines("MessageBox"), ElementsAre("MessageBox main [执行失败] [ ] 0x40000"));
}

// The execution state belongs to the thread that sets it: a worker would end at once and take
// it along, and its box would read the language tables off the UI thread.
TEST_F(ItemRuns, ExecutionStateCommandsOfWebItemsRunOnTheCallingThreadWithThreadRun)
{
    Config().ThreadRun = 1;
    system.executionStateAnswer = 0;
    for (const char* path : {"URL:$$disableCloseScreen", "URL:$$enableCloseScreen"}) {
        // Cleared before each command, so that the id left by the first cannot satisfy the check
        // for the second.
        system.executionStateThread = 0;
        EXPECT_TRUE(RunItem("null", path, "", ""));
        EXPECT_EQ(system.executionStateThread, GetCurrentThreadId()) << path;
    }
    EXPECT_THAT(system.Lines("SetExecutionState"), ElementsAre("SetExecutionState 0x80000003", "SetExecutionState 0x80000000"));
    EXPECT_THAT(system.Lines("MessageBox"), ElementsAre("MessageBox main [执行失败] [ ] 0x40000",
                                                         "MessageBox main [执行失败] [ ] 0x40000"));
}

TEST_F(ItemRuns, AFailedExecutionStateOffTheUiThreadIsShownByTheMainWindow)
{
    system.executionStateAnswer = 0;
    // The thread has ended before the log is read, so an empty list means that it left the box to
    // the main window. The box appears only once PumpMessages handles that window's messages.
    std::thread([] { RunSystemCommand("$$disableCloseScreen"); }).join();
    EXPECT_THAT(system.Lines("MessageBox"), IsEmpty());
    PumpMessages();
    EXPECT_THAT(system.Lines("MessageBox"), ElementsAre("MessageBox main [执行失败] [ ] 0x40000"));
}

TEST_F(ItemRuns, ExistingStartFoldersGetTheirBackslash)
{
    // The folder must exist, or the "sub/" run would not show that an existing folder already
    // ending in a slash gets no second separator. "missing" is deliberately not created and stays
    // as given. The last run has neither a directory nor a folder in "x.exe" to take one from, so
    // its directory stays empty.
    EnsureDirectory(folder + "sub");
    const std::string own = Utf8(folder);
    // Cuts off the folder's closing backslash, which the first expected line has back.
    RunItem("null", "x.exe", "", folder.substr(0, folder.size() - 1));
    RunItem("null", "x.exe", "", folder + "sub/");
    RunItem("null", "x.exe", "", folder + "missing");
    RunItem("null", "x.exe", "", "");
    EXPECT_THAT(system.Lines("ShellExecute"),
                ElementsAre("ShellExecute 0x440 [] [x.exe] [] [" + own + "] 10",
                            "ShellExecute 0x440 [] [x.exe] [] [" + own + "sub/] 10",
                            "ShellExecute 0x440 [] [x.exe] [] [" + own + "missing] 10",
                            "ShellExecute 0x440 [] [x.exe] [] [] 10"));
}

TEST_F(ItemRuns, RunsAreNumberedFromOneAndNeverStayFiled)
{
    RunItem("null", "C:\\a.exe", "", "");
    EXPECT_EQ(Globals().runCounter, 1);
    EXPECT_EQ(Globals().pendingRuns.GetCount(""), 0);
    RunItem("null", "$computer", "", "");
    // The third run goes to a worker, yet the counter and the empty list are checked before
    // waiting for it: both must be settled when RunItem returns.
    Config().ThreadRun = 1;
    RunItem("null", "C:\\b.exe", "", "");
    EXPECT_EQ(Globals().runCounter, 3);
    EXPECT_EQ(Globals().pendingRuns.GetCount(""), 0);
    EXPECT_TRUE(system.WaitForLine("ShellExecute 0x440 [] [C:\\b.exe]"));
}

TEST_F(ItemRuns, WithThreadRunProgramsStartOnAWorkerAndShellPlacesAtOnce)
{
    Config().ThreadRun = 1;
    // Atomic because the worker writes it while the test's thread may read it.
    std::atomic<DWORD> startThread = 0;
    system.onShellExecute = [&](SHELLEXECUTEINFOW& info) {
        startThread = GetCurrentThreadId();
        // ShellExecute's convention is that values above 32 mean success, so 42 keeps the failure
        // report out of this test.
        info.hInstApp = reinterpret_cast<HINSTANCE>(42);
        return true;
    };
    EXPECT_TRUE(RunItem("null", "$computer", "", ""));
    EXPECT_EQ(startThread, GetCurrentThreadId());
    EXPECT_TRUE(RunItem("null", "@cmd", "", ""));
    // Read without waiting: the command window has to be started before RunItem returns, even with
    // ThreadRun on.
    EXPECT_THAT(system.Lines("StartProgram"), ::testing::SizeIs(1));
    // Cleared so that a value other than zero below can come only from the program's start.
    startThread = 0;
    EXPECT_TRUE(RunItem("null", "C:\\Apps\\x.exe", "", ""));
    // The "$computer" run logged mask 0x404, so this text cannot be met by the earlier line.
    ASSERT_TRUE(system.WaitForLine("ShellExecute 0x440"));
    EXPECT_NE(startThread, 0u);
    EXPECT_NE(startThread, GetCurrentThreadId());
}

TEST_F(ItemRuns, AWorkersFailureIsShownByTheMainWindow)
{
    Config().ThreadRun = 1;
    // Values up to 32 are failures; 2 is the code for a file that was not found.
    system.shellInstApp = 2;
    RunItem("null", "C:\\Apps\\missing.exe", "", "");
    ASSERT_TRUE(system.WaitForLine("ShellExecute"));
    // Once the worker has handed its report to the main window, it has done all it does; the
    // report waits, unhandled, for the main window's messages.
    MSG handed;
    const UINT failure = ShellFailureMessage();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // PM_NOREMOVE leaves the report queued, so that PumpUntil can still deliver it after the check
    // that no box has appeared. The deadline turns a lost report into a failed test instead of an
    // endless loop.
    while (!PeekMessageW(&handed, State().mainWindow, failure, failure, PM_NOREMOVE) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_THAT(system.Lines("MessageBox"), IsEmpty());
    EXPECT_TRUE(PumpUntil([&] { return !system.Lines("MessageBox").empty(); }));
    EXPECT_THAT(system.Lines("MessageBox"),
                ElementsAre("MessageBox main [Code：2\r\nInfo：文件未找到\r\nPath：C:\\Apps\\missing.exe] [Orvi] 0x40010"));
}

TEST_F(ItemRuns, AMessageFromOutsideShowsNothing)
{
    // 0x1234 belongs to no report a worker has made, so the window must not act on it.
    // SendMessageW returns after the handler has run, so no pumping is needed.
    SendMessageW(State().mainWindow, ShellFailureMessage(), 0, 0x1234);
    EXPECT_THAT(system.Lines("MessageBox"), IsEmpty());
}

// The code is what the shell answers in place of an instance handle; boxes stays empty where the
// start must end without a message.
struct FailureCase {
    INT_PTR code;
    bool quiet;
    std::string file;
    std::vector<std::string> boxes;
};

class StartFailures : public ItemRuns, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartFailures, ShowTheReasonOfTheirCode)
{
    system.shellInstApp = GetParam().code;
    // Zero is expected in every row, even for the successful 33, because the recorder hands out no
    // process whose id could be returned. Zero alone is thus no sign of failure.
    EXPECT_EQ(ShellExecuteItem("", GetParam().file, std::nullopt, std::nullopt, SW_SHOWDEFAULT, false,
                               GetParam().quiet),
              0u);
    EXPECT_THAT(system.Lines("MessageBox"), ElementsAreArray(GetParam().boxes));
}

// Codes 2, 3 and 31 each have a text. Code 7 is a failure without a box, quiet suppresses the box
// of code 2, and 33 lies above the failure range.
INSTANTIATE_TEST_SUITE_P(
    Codes, StartFailures,
    ::testing::Values(
        FailureCase{2, false, "C:\\a b\\x.exe", {"MessageBox main [Code：2\r\nInfo：文件未找到\r\nPath：C:\\a b\\x.exe] [Orvi] 0x40010"}},
        FailureCase{3, false, "C:\\a b\\x.exe", {"MessageBox main [Code：3\r\nInfo：路径未找到\r\nPath：C:\\a b\\x.exe] [Orvi] 0x40010"}},
        FailureCase{31, false, "C:\\a b\\x.exe", {"MessageBox main [Code：31\r\nInfo：文件关联不可用\r\nPath：C:\\a b\\x.exe] [Orvi] 0x40010"}},
        // A built-in item's target, expanded: shown with the system's separators.
        FailureCase{2, false, "C:\\windows/System32/calc.exe",
                    {"MessageBox main [Code：2\r\nInfo：文件未找到\r\nPath：C:\\windows\\System32\\calc.exe] [Orvi] 0x40010"}},
        FailureCase{2, false, "https://example.org/a/b",
                    {"MessageBox main [Code：2\r\nInfo：文件未找到\r\nPath：https://example.org/a/b] [Orvi] 0x40010"}},
        FailureCase{7, false, "C:\\a b\\x.exe", {}}, FailureCase{2, true, "C:\\a b\\x.exe", {}},
        FailureCase{33, false, "C:\\a b\\x.exe", {}}));

TEST_F(ItemRuns, TheStartedProcessIdComesBackAndNoWaitWithoutAHandle)
{
    AnswerWithOwnProcess();
    EXPECT_EQ(ShellExecuteItem("runas", "C:\\a.exe", std::nullopt, std::nullopt), GetCurrentProcessId());
    // Without the handler the recorder gives its plain answer again, as the wait below needs.
    system.onShellExecute = nullptr;
    // The recorder hands out no process: the wait must not block.
    EXPECT_EQ(ShellExecuteItem("", "C:\\a.exe", std::nullopt, std::nullopt, SW_HIDE, true), 0u);
}

}  // namespace
