// Starts a program, waits for its panel (its largest visible top-level window) to be painted
// on the screen and writes the panel as the screen shows it to a PNG file, once the picture
// has stopped changing and, as the panel page tells over the browser's protocol (the engine's
// endpoint in MB_DEVTOOLS) when asked by the script IconsLoading.js, no icon in view is still
// loading. Prints the times from the process start:
//   PanelShot PROGRAM PICTURE [--end]
//   window N ms / first frame N ms / settled N ms[, why the icons may still be missing] /
//   the picture's path
// --end ends the program afterwards. Exit codes: 0 written, 1 the program did not start,
// 2 no window, 3 nothing painted, 4 the picture could not be written.
#include "engine/chromium/PageSession.h"
#include "engine/chromium/ScreenCapture.h"
// kIconsLoading, the script IconsLoading.js as a text (made by CMakeLists.txt).
#include "IconsLoading.h"

#include <objidl.h>
#include <gdiplus.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWindowWait = std::chrono::seconds(60);
constexpr auto kPaintWait = std::chrono::seconds(60);
constexpr auto kSettleWait = std::chrono::seconds(30);
// Unchanged for this long: the page has drawn what it draws.
constexpr auto kSettled = std::chrono::milliseconds(700);
constexpr auto kPoll = std::chrono::milliseconds(20);
// The end of the panel page's address in the browser, which holds the folder the engine joins
// the page's files to (engine/EngineRules.h).
constexpr std::string_view kPanelPage = "/orva:Index.html";

// The program's panel page in the browser that its engine drives.
class PanelPage {
public:
    // How many icons in view are still loading; nothing when the page cannot be asked.
    std::optional<int> IconsLoading()
    {
        if (!attached_ && (tried_ || !Attach()))
            return std::nullopt;
        const auto reply = page_.EvaluateRaw(kIconsLoading);
        if (!reply)
            return std::nullopt;
        return static_cast<int>(reply->Integer("result.result.value"));
    }

private:
    // Once: the page exists by the time its window has been painted.
    bool Attach()
    {
        tried_ = true;
        wchar_t endpoint[1024] = {};
        const DWORD size = GetEnvironmentVariableW(L"MB_DEVTOOLS", endpoint, 1024);
        attached_ = size > 0 && size < 1024 && page_.Attach(std::string(endpoint, endpoint + size), kPanelPage);
        return attached_;
    }

    rig::PageSession page_{5000};
    bool tried_ = false;
    bool attached_ = false;
};

struct Search {
    DWORD processId = 0;
    HWND window = nullptr;
    long area = 0;
};

BOOL CALLBACK ConsiderWindow(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    RECT bounds{};
    if (processId != search.processId || !IsWindowVisible(window) || !GetWindowRect(window, &bounds))
        return TRUE;
    const long area = (bounds.right - bounds.left) * (bounds.bottom - bounds.top);
    if (area > search.area)
        search = {processId, window, area};
    return TRUE;
}

HWND FindPanel(DWORD processId)
{
    Search search{processId};
    EnumWindows(ConsiderWindow, reinterpret_cast<LPARAM>(&search));
    return search.window;
}

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::optional<rig::ScreenPixels> FirstPainted(HWND panel, Clock::time_point deadline)
{
    while (Clock::now() < deadline) {
        std::optional<rig::ScreenPixels> picture = rig::CaptureWindow(panel);
        if (picture && !picture->Uniform())
            return picture;
        Sleep(static_cast<DWORD>(kPoll.count()));
    }
    return std::nullopt;
}

struct Settled {
    rig::ScreenPixels picture;
    Clock::time_point changed;
    std::optional<int> iconsLoading;  // in view; nothing when not known
};

// The picture once it has stayed the same for a while with no icon in view still loading, or
// the last one at the deadline.
Settled Settle(HWND panel, rig::ScreenPixels last, Clock::time_point deadline, PanelPage& page)
{
    Settled settled{std::move(last), Clock::now(), std::nullopt};
    while (Clock::now() < deadline) {
        Sleep(static_cast<DWORD>(kPoll.count()));
        std::optional<rig::ScreenPixels> picture = rig::CaptureWindow(panel);
        if (picture && !(*picture == settled.picture)) {
            settled.picture = std::move(*picture);
            settled.changed = Clock::now();
        } else if (Clock::now() - settled.changed >= kSettled) {
            settled.iconsLoading = page.IconsLoading();
            if (settled.iconsLoading.value_or(0) == 0)
                return settled;
        }
    }
    settled.iconsLoading = page.IconsLoading();
    return settled;
}

int Shoot(const PROCESS_INFORMATION& process, Clock::time_point start, const std::wstring& path)
{
    HWND panel = nullptr;
    while (!(panel = FindPanel(process.dwProcessId)) && Clock::now() - start < kWindowWait) {
        if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(kPoll.count())) == WAIT_OBJECT_0)
            break;
    }
    if (!panel) {
        std::fprintf(stderr, "PanelShot: the program showed no window\n");
        return 2;
    }
    std::printf("window %lld ms\n", MsSince(start));
    const std::optional<rig::ScreenPixels> first = FirstPainted(panel, Clock::now() + kPaintWait);
    if (!first) {
        std::fprintf(stderr, "PanelShot: the window was never painted\n");
        return 3;
    }
    std::printf("first frame %lld ms\n", MsSince(start));
    PanelPage page;
    const Settled settled = Settle(panel, *first, Clock::now() + kSettleWait, page);
    const long long settledMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(settled.changed - start).count();
    if (!settled.iconsLoading)
        std::printf("settled %lld ms, its icons not known: the panel page could not be asked\n", settledMs);
    else if (*settled.iconsLoading > 0)
        std::printf("settled %lld ms, with %d icons in view still loading\n", settledMs, *settled.iconsLoading);
    else
        std::printf("settled %lld ms\n", settledMs);
    if (!rig::SavePng(settled.picture, path)) {
        std::fprintf(stderr, "PanelShot: the picture could not be written\n");
        return 4;
    }
    std::printf("%ls\n", path.c_str());
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: PanelShot PROGRAM PICTURE [--end]\n");
        return 1;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::wstring program = argv[1];
    const bool end = argc > 3 && std::wstring(argv[3]) == L"--end";
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    std::wstring folder = program.substr(0, program.find_last_of(L"\\/") + 1);
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const Clock::time_point start = Clock::now();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
            folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        std::fprintf(stderr, "PanelShot: the program could not be started\n");
        return 1;
    }
    const int result = Shoot(process, start, argv[2]);
    if (end) {
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, 10000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    Gdiplus::GdiplusShutdown(token);
    return result;
}
