// What a user waits for in the whole program, on its Release build under Wine with the
// Chromium-backed engine: a click on an item until its process exists, beside a plain window
// whose click handler starts the same program with ShellExecuteEx, the two taking turns; and
// the page's save of the store at 10,000 and 50,000 items (the bridge call the panel waits for)
// beside the bare conversion of the same text from UTF-8 to UTF-16 by the system. Each
// figure is the median of its runs and goes on a line beginning "benchmark: "; each goal has a
// line of its own ending in "met" or "missed", which fails nothing: only a program that cannot
// be measured fails.
//   ProgramBenchmark PROGRAM_FOLDER    (OrvaLauncher.exe, mb.dll and skin\ of the build to time)
#include "ProgramWindow.h"
#include "engine/chromium/PageSession.h"

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The panel page's name in the browser, after the program's folder, which the engine joins the
// page's files to.
constexpr std::string_view kPanelPage = "orva:Index.html";
constexpr wchar_t kProbe[] = L"RunProbe.exe";
constexpr int kClickRounds = 9;
// A started program has this long to exist; a start that never comes is a failure.
constexpr auto kProcessWait = std::chrono::seconds(30);
constexpr auto kStartWait = std::chrono::seconds(60);
constexpr double kClickGoal = 2;
constexpr int kSaveRuns = 5;
constexpr double kSaveGoal = 4;

bool Until(Clock::duration wait, const std::function<bool()>& condition, DWORD everyMs = 20)
{
    const auto deadline = Clock::now() + wait;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        Sleep(everyMs);
    }
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string Runs(const std::vector<double>& values)
{
    char line[64];
    std::snprintf(line, sizeof line, "median %.1f ms (runs", Median(values));
    std::string text = line;
    for (const double value : values) {
        std::snprintf(line, sizeof line, " %.1f", value);
        text += line;
    }
    return text + ")";
}

// The run's mark for the program that starts this one (scripts/test-program), as GoogleTest
// keeps it: "0" in the file while the run goes on, the file gone once it has ended, so that a run
// that never began or ended halfway is told from one that ended.
class RunMark {
public:
    RunMark()
    {
        wchar_t path[MAX_PATH] = {};
        const DWORD size = GetEnvironmentVariableW(L"TEST_PREMATURE_EXIT_FILE", path, MAX_PATH);
        if (size > 0 && size < MAX_PATH)
            path_ = path;
        if (!path_.empty())
            std::ofstream(fs::path(path_)) << "0";
    }
    ~RunMark()
    {
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }
    RunMark(const RunMark&) = delete;
    RunMark& operator=(const RunMark&) = delete;

private:
    std::wstring path_;
};

void Goal(const std::string& what, double figure, double limit)
{
    std::printf("benchmark: goal: %s: %.2f (goal <= %g): %s\n", what.c_str(), figure, limit, figure <= limit ? "met" : "missed");
}

double Ms(const FILETIME& time)
{
    return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e4;
}

double NowMs()
{
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return Ms(now);
}

std::wstring Beside(const wchar_t* file)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return (fs::path(path).parent_path() / file).wstring();
}

// The processes of the probe program now running.
std::set<DWORD> Probes()
{
    std::set<DWORD> found;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, kProbe) == 0)
            found.insert(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

// Ends the process and waits until it is gone, so that its program file is free again.
void End(HANDLE process)
{
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
}

// Ends every probe still running, as one a run before may have left.
void EndProbes()
{
    for (const DWORD id : Probes()) {
        if (const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id))
            End(process);
    }
}

// When the first probe process that is not in `before` was created, in the clock of NowMs; the
// probe waits for the go event, which is never set, and is ended here. A creation time before
// `clicked` or after now is not yet the process's (Wine has been seen to give one while the
// process is being made) and is read again.
std::optional<double> NewProbeCreated(const std::set<DWORD>& before, double clicked)
{
    std::optional<double> created;
    Until(kProcessWait, [&] {
        for (const DWORD id : Probes()) {
            if (before.count(id))
                continue;
            const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
            if (!process)
                continue;
            FILETIME start, end, kernel, user;
            if (GetProcessTimes(process, &start, &end, &kernel, &user) && Ms(start) >= clicked && Ms(start) <= NowMs()) {
                created = Ms(start);
                End(process);
                return true;
            }
            CloseHandle(process);
        }
        return false;
    }, 1);
    return created;
}

void PostClick(HWND window, POINT at)
{
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, where);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(window, WM_LBUTTONUP, 0, where);
}

// Milliseconds from the click to the probe's process; nothing when none came.
std::optional<double> ClickToProcess(HWND window, POINT at)
{
    const std::set<DWORD> before = Probes();
    const double clicked = NowMs();
    PostClick(window, at);
    const std::optional<double> created = NewProbeCreated(before, clicked);
    return created ? std::optional<double>(*created - clicked) : std::nullopt;
}

// The peer: a plain top-level window on a thread of its own whose left release starts the
// probe with ShellExecuteEx, as a small launcher of its own would.
class PlainWindow {
public:
    explicit PlainWindow(std::wstring program) : program_(std::move(program))
    {
        thread_ = std::thread([this] { Run(); });
        Until(std::chrono::seconds(10), [this] { return window_ != nullptr; });
    }
    ~PlainWindow()
    {
        PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    HWND Window() const { return window_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<PlainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_LBUTTONUP && self) {
            SHELLEXECUTEINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
            info.lpFile = self->program_.c_str();
            info.nShow = SW_SHOWDEFAULT;
            if (ShellExecuteExW(&info) && info.hProcess)
                CloseHandle(info.hProcess);
            return 0;
        }
        if (message == WM_DESTROY)
            PostQuitMessage(0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    void Run()
    {
        WNDCLASSW type{};
        type.lpfnWndProc = Proc;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"OrvaBenchmarkPlainWindow";
        RegisterClassW(&type);
        const HWND window = CreateWindowExW(0, type.lpszClassName, L"Plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 100, 300, 200,
                                            nullptr, nullptr, type.hInstance, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        window_ = window;
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    std::wstring program_;
    std::thread thread_;
    HWND window_ = nullptr;
};

// The program in a folder of its own, started and its panel page usable.
class Program {
public:
    Program(const fs::path& from, const fs::path& folder, const std::string& store, const std::string& settings)
        : folder_(folder)
    {
        fs::remove_all(folder);
        fs::create_directories(folder / "skin");
        for (const char* file : {"OrvaLauncher.exe", "mb.dll"})
            fs::copy_file(from / file, folder / file);
        fs::copy_file(from / "skin" / "default.less", folder / "skin" / "default.less");
        fs::copy_file(Beside(kProbe), folder / kProbe);
        std::ofstream(folder / "JDB.json", std::ios::binary) << store;
        std::ofstream(folder / "cfg.ini", std::ios::binary) << "[cfg]\r\nautoStart=0\r\nhidePanelStart=0\r\n" << settings;
    }
    ~Program()
    {
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
    }

    bool Start()
    {
        const fs::path program = folder_ / "OrvaLauncher.exe";
        std::wstring commandLine = L"\"" + program.wstring() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder_.c_str(), &startup,
                            &process_))
            return false;
        if (!Until(kStartWait, [&] { return (panel_ = programwindow::VisibleWindow(process_.dwProcessId, false)) != nullptr; }))
            return false;
        char endpoint[1024] = {};
        GetEnvironmentVariableA("MB_DEVTOOLS", endpoint, sizeof endpoint);
        // The page of this program's own folder: the page of a program ended just before can
        // still be in the browser, ready as this one would be, and no longer served.
        const std::string page = "file:///" + folder_.generic_string() + "/" + std::string(kPanelPage);
        if (!Until(kStartWait, [&] { return page_.Attach(endpoint, page); }, 200))
            return false;
        return Until(kStartWait, [&] {
            return page_.Evaluate("document.readyState === 'complete' && !document.getElementById('styleInit') && "
                                  "document.querySelectorAll('#listIcon .list-icon-item').length > 0") == "true";
        });
    }

    HWND Panel() const { return panel_; }
    std::optional<std::string> Page(const std::string& expression) { return page_.Evaluate(expression); }

    // The middle of the element in the panel window's client area.
    std::optional<POINT> Middle(const std::string& selector)
    {
        const auto box = Page("(function () { var r = document.querySelector('" + selector +
                              "').getBoundingClientRect(); return Math.round((r.left + r.right) / 2) + ' ' + "
                              "Math.round((r.top + r.bottom) / 2); })()");
        POINT at{};
        if (!box || std::sscanf(box->c_str(), "%ld %ld", &at.x, &at.y) != 2)
            return std::nullopt;
        return at;
    }

private:
    fs::path folder_;
    PROCESS_INFORMATION process_{};
    HWND panel_ = nullptr;
    rig::PageSession page_{60000};
};

// One group "1000" of `count` items, every one the probe program.
std::string Store(int count)
{
    std::string items;
    for (int i = 0; i < count; ++i) {
        const std::string id = std::to_string(1000 + i);
        items += (i ? ",\"" : "\"") + id + "\":{\"o\":" + std::to_string(i) + ",\"oc\":0,\"ar\":false,\"n\":\"Item " + id +
                 "\",\"u\":\"%qd%\\\\RunProbe.exe\",\"p\":\"\",\"d\":\"\",\"pc\":0,\"t\":\"\",\"ico\":\"\"}";
    }
    return "{\"CI\":1001,\"DI\":" + std::to_string(1000 + count) + ",\"data\":{\"1000\":{\"order\":0,\"fixed\":false,"
           "\"name\":\"Group\",\"item\":{" + items + "}}}}";
}

// The click pair with the settings given; false when the program or a start could not be had.
bool ClickPair(const fs::path& from, const fs::path& folder, const char* label, const std::string& settings)
{
    EndProbes();
    Program program(from, folder, Store(1), settings);
    if (!program.Start()) {
        std::printf("the program at %s did not show its panel\n", from.string().c_str());
        return false;
    }
    const auto item = program.Middle("#listIcon .list-icon-item");
    PlainWindow peer((folder / kProbe).wstring());
    if (!item || !peer.Window())
        return false;
    std::vector<double> ours, theirs;
    // The sides take turns, each going first in every other round, so a change in the
    // machine's load meets both.
    for (int round = 0; round < kClickRounds; ++round) {
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (round % 2 == 0);
            const auto ms = oursNow ? ClickToProcess(program.Panel(), *item) : ClickToProcess(peer.Window(), POINT{150, 100});
            if (!ms) {
                std::printf("a click on %s started no process\n", oursNow ? "the item" : "the plain window");
                return false;
            }
            (oursNow ? ours : theirs).push_back(*ms);
            Sleep(300);
        }
    }
    std::printf("benchmark: click on an item to its process (%s), ours: %s\n", label, Runs(ours).c_str());
    std::printf("benchmark: click on a plain window to its process by ShellExecuteEx, peer: %s\n", Runs(theirs).c_str());
    Goal(std::string("click on an item to its process (") + label + "), ours / peer", Median(ours) / Median(theirs), kClickGoal);
    return true;
}

// The bare conversion of the text from UTF-8 to UTF-16, in milliseconds.
double ConversionMs(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    const auto start = Clock::now();
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The save pair at `count` items; false when the program could not be had.
bool SavePair(const fs::path& from, const fs::path& folder, int count)
{
    const std::string store = Store(count);
    Program program(from, folder, store, "");
    if (!program.Start()) {
        std::printf("the program at %s did not show its panel with %d items\n", from.string().c_str(), count);
        return false;
    }
    std::vector<double> saves, conversions;
    // Each save hands the page's own text of the store to the program, which writes it.
    for (int run = 0; run < kSaveRuns; ++run) {
        const auto ms = program.Page("(function () { var text = JSON.stringify(JDB), start = performance.now();"
                                     " return sendMsg('JDB', 'save', text) === true ? performance.now() - start : -1; })()");
        double value = -1;
        if (!ms || std::sscanf(ms->c_str(), "%lf", &value) != 1 || value < 0) {
            std::printf("the page's save at %d items did not succeed in run %d: %s\n", count, run + 1,
                        ms ? "the program answered other than true" : "the page gave no answer");
            return false;
        }
        saves.push_back(value);
        conversions.push_back(ConversionMs(store));
    }
    std::printf("benchmark: save at %d items (%.1f MB), ours: %s\n", count, store.size() / 1e6, Runs(saves).c_str());
    std::printf("benchmark: conversion of the same text, bare: %s\n", Runs(conversions).c_str());
    Goal("save at " + std::to_string(count) + " items, ours / bare conversion", Median(saves) / Median(conversions), kSaveGoal);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ProgramBenchmark PROGRAM_FOLDER\n");
        return 2;
    }
    const RunMark mark;
    const fs::path from = argv[1];
    const fs::path scratch = fs::current_path() / "program-benchmark";
    // The probe waits for this event, which nobody sets, until it is ended.
    SetEnvironmentVariableW(L"ORVA_RUN_PROBE_GO", L"OrvaProgramBenchmarkNeverGo");
    SetEnvironmentVariableW(L"ORVA_RUN_PROBE_REPORT", (scratch / "report.txt").c_str());
    const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, L"OrvaProgramBenchmarkNeverGo");
    // The browser's endpoint, for the program's engine and for looking into its page.
    char endpoint[1024] = {};
    if (!GetEnvironmentVariableA("MB_DEVTOOLS", endpoint, sizeof endpoint)) {
        char file[MAX_PATH] = {};
        GetEnvironmentVariableA("MB_DEVTOOLS_FILE", file, MAX_PATH);
        std::string line;
        std::getline(std::ifstream(file), line);
        SetEnvironmentVariableA("MB_DEVTOOLS", line.c_str());
    }
    // A folder for each, so that nothing of the first program is in the second's way.
    bool measured = ClickPair(from, scratch / "click-thread", "ThreadRun on", "") &&
                    ClickPair(from, scratch / "click-caller", "ThreadRun off", "ThreadRun=0\r\n");
    for (const int count : {10000, 50000})
        measured = SavePair(from, scratch / ("save-" + std::to_string(count)), count) && measured;
    CloseHandle(never);
    return measured ? 0 : 1;
}
