// The program itself under Wine: copies of it in folders of their own, each with the stand-in
// engine and a "cfg.ini" that starts the panel hidden and leaves the Startup folder alone.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The longest wait for a condition, 30 seconds. The polling loops count their sleeps of 100 ms
// against it, so they try up to 300 times and return as soon as the condition holds.
constexpr DWORD kWaitMs = 30000;

// Taken from the running test's own path, not the current directory: the program and "mb.dll" must
// lie beside the test executable.
fs::path TestProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

// The search's input and result in one: the caller fills in processId, and window stays null
// unless a match is found.
struct Found {
    DWORD processId;
    HWND window;
};

// Returning FALSE ends the enumeration at the match. The process id is what tells two running
// copies apart, since their windows share the class and the title.
BOOL CALLBACK FindOwnMainWindow(HWND window, LPARAM parameter)
{
    auto* found = reinterpret_cast<Found*>(parameter);
    wchar_t className[64] = {};
    wchar_t title[64] = {};
    DWORD processId = 0;
    GetClassNameW(window, className, 64);
    GetWindowTextW(window, title, 64);
    GetWindowThreadProcessId(window, &processId);
    if (processId == found->processId && std::wstring(className) == L"OrviLauncher" && std::wstring(title) == L"Orvi") {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// Owns one started process and its two handles. A copy would end the process and close the handles
// a second time, so copying is deleted.
class Launcher {
public:
    Launcher() = default;
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;
    ~Launcher()
    {
        // Still null when Start was not called, so there is nothing to end.
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 0);
            // TerminateProcess returns before the process is gone. Without the wait its program
            // file could still be in use when a later run's Install empties the folder.
            WaitForSingleObject(process_.hProcess, kWaitMs);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }

    // Call it once per object, as the handles of a second start would replace the first's. The
    // caller quotes paths within the arguments.
    bool Start(const fs::path& program, const std::wstring& arguments)
    {
        std::wstring commandLine = L"\"" + program.wstring() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a literal.
        return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              program.parent_path().c_str(), &startup, &process_) != FALSE;
    }

    // The exit code once the process has ended; STILL_ACTIVE when it runs on.
    DWORD ExitCode(DWORD waitMs = kWaitMs) const
    {
        // The wait's result is not needed: on a timeout the code read below is still STILL_ACTIVE.
        // A wait of 0 just looks at the present state.
        WaitForSingleObject(process_.hProcess, waitMs);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    // The process's main window once it exists; null when it does not come.
    HWND MainWindow() const
    {
        // CreateProcessW returns before the new process has made its window, so the search is
        // repeated.
        for (DWORD waited = 0; waited < kWaitMs; waited += 100) {
            Found found{process_.dwProcessId, nullptr};
            EnumWindows(FindOwnMainWindow, reinterpret_cast<LPARAM>(&found));
            if (found.window)
                return found.window;
            Sleep(100);
        }
        return nullptr;
    }

private:
    PROCESS_INFORMATION process_{};
};

// Polled because the window belongs to another process, which shows it in its own time.
bool BecomesVisible(HWND window)
{
    for (DWORD waited = 0; waited < kWaitMs; waited += 100) {
        if (IsWindowVisible(window))
            return true;
        Sleep(100);
    }
    return false;
}

class LauncherProcess : public ::testing::Test {
protected:
    // A program folder with the program, the engine and a settings file of its own.
    fs::path Install(const std::string& name) const
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path folder = fs::current_path() / "launcher-process" / test->name() / name;
        // Files left by an earlier run, such as an "icon.png", would otherwise satisfy a check.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const wchar_t* file : {L"OrvaLauncher.exe", L"mb.dll"})
            fs::copy_file(TestProgramFolder() / file, folder / file);
        // The temporary stream closes at the end of the statement, so the settings are on disk
        // before a process starts. Binary mode keeps the line ends as written.
        std::ofstream(folder / "cfg.ini", std::ios::binary) << "[cfg]\r\nautoStart=0\r\nhidePanelStart=1\r\n";
        return folder / "OrvaLauncher.exe";
    }
};

TEST_F(LauncherProcess, ASecondStartFromTheSameFolderShowsTheFirstsPanelAndEnds)
{
    const fs::path program = Install("a");
    Launcher first;
    ASSERT_TRUE(first.Start(program, L""));
    const HWND panel = first.MainWindow();
    ASSERT_NE(panel, nullptr);
    // Hidden by hidePanelStart, so a visible panel later on can be put down to the second start.
    EXPECT_FALSE(IsWindowVisible(panel));

    Launcher second;
    ASSERT_TRUE(second.Start(program, L""));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_TRUE(BecomesVisible(panel));
    EXPECT_EQ(first.ExitCode(0), static_cast<DWORD>(STILL_ACTIVE));
}

TEST_F(LauncherProcess, ACopyInAnotherFolderRunsBesideIt)
{
    Launcher first;
    ASSERT_TRUE(first.Start(Install("a"), L""));
    ASSERT_NE(first.MainWindow(), nullptr);
    Launcher other;
    ASSERT_TRUE(other.Start(Install("b"), L""));
    const HWND otherPanel = other.MainWindow();
    ASSERT_NE(otherPanel, nullptr);
    // The second copy has its own window and still runs, where a second start from the same folder
    // would have ended.
    EXPECT_EQ(other.ExitCode(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_FALSE(IsWindowVisible(otherPanel));
}

TEST_F(LauncherProcess, TheIconCommandRunsBeforeTheSingleInstanceRule)
{
    const fs::path program = Install("a");
    Launcher running;
    ASSERT_TRUE(running.Start(program, L""));
    const HWND panel = running.MainWindow();
    ASSERT_NE(panel, nullptr);

    // It writes the program's own icon and ends; a second start would have shown the panel.
    const fs::path png = program.parent_path() / "icon.png";
    Launcher icon;
    ASSERT_TRUE(icon.Start(program, L"createCacheIcon \"" + program.wstring() + L"\" \"" + png.wstring() + L"\""));
    EXPECT_EQ(icon.ExitCode(), 0u);
    std::ifstream written(png, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
    // A PNG file starts with the byte 0x89 and then these three letters. With an empty file substr
    // throws, which fails the test too.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_FALSE(IsWindowVisible(panel));

    // A source without a picture writes nothing and says so with its exit code.
    const fs::path none = program.parent_path() / "none.png";
    Launcher missing;
    ASSERT_TRUE(missing.Start(program, L"createCacheIcon \"" + (program.parent_path() / "missing.exe").wstring() +
                                           L"\" \"" + none.wstring() + L"\""));
    EXPECT_EQ(missing.ExitCode(), 1u);
    EXPECT_FALSE(fs::exists(none));
    EXPECT_FALSE(IsWindowVisible(panel));
}

TEST_F(LauncherProcess, TheIconCommandWithTooFewArgumentsIsAnOrdinaryStart)
{
    const fs::path program = Install("a");
    Launcher running;
    ASSERT_TRUE(running.Start(program, L""));
    const HWND panel = running.MainWindow();
    ASSERT_NE(panel, nullptr);
    Launcher second;
    // One path instead of two: the command is not taken, and the start falls under the
    // single-instance rule.
    ASSERT_TRUE(second.Start(program, L"createCacheIcon \"" + program.wstring() + L"\""));
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_TRUE(BecomesVisible(panel));
}

}  // namespace
