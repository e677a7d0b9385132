/*
 * Registers two window classes before the first test and logs the messages their shared procedure
 * receives in one list, which tests empty with ClearSeen and search with WasSeen. The watchdog's
 * outcome sits in one flag that each new Watchdog clears, so two at once would share it.
 */
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

const wchar_t kPlainClass[] = L"WindowTestPlain";

namespace {

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logged before the default processing, so messages that DefWindowProcW sends in turn are
    // listed after their cause.
    Seen().push_back({hwnd, message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        TestApp().Init();
        WNDCLASSEXW plain{};
        plain.cbSize = sizeof plain;
        // Without this style a second quick click arrives as another button-down, not as a
        // double-click.
        plain.style = CS_DBLCLKS;
        plain.lpfnWndProc = PlainWindowProc;
        plain.hInstance = GetModuleHandleW(nullptr);
        plain.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        plain.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        plain.lpszClassName = kPlainClass;
        RegisterClassExW(&plain);
        plain.lpszClassName = L"kjButton";
        RegisterClassExW(&plain);
    }
};

// GoogleTest owns and deletes the environment; registering it during static initialisation puts
// SetUp ahead of the tests.
[[maybe_unused]] auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

bool g_watchdogFired = false;

void CALLBACK WatchdogFired(HWND, UINT, UINT_PTR, DWORD)
{
    g_watchdogFired = true;
    PostQuitMessage(Watchdog::kWatchdogExitCode);
}

}  // namespace

std::vector<SeenMessage>& Seen()
{
    static std::vector<SeenMessage> seen;
    return seen;
}

void ClearSeen()
{
    Seen().clear();
}

bool WasSeen(HWND hwnd, UINT message)
{
    for (const SeenMessage& seen : Seen())
        if (seen.hwnd == hwnd && seen.message == message)
            return true;
    return false;
}

bool WasSeen(HWND hwnd, UINT message, WPARAM wParam)
{
    for (const SeenMessage& seen : Seen())
        if (seen.hwnd == hwnd && seen.message == message && seen.wParam == wParam)
            return true;
    return false;
}

AppObject& TestApp()
{
    static AppObject app;
    return app;
}

WNDPROC PlainProc()
{
    return PlainWindowProc;
}

HWND CreatePlain(HWND parent, DWORD style, RECT bounds, const wchar_t* text, int id,
                 const wchar_t* className)
{
    // The bounds are edges, so {10, 20, 210, 170} makes a window of 200 by 150. The id is a
    // child's identifier; for other windows this parameter is a menu handle, and 0 means none.
    return CreateWindowExW(0, className, text, style, bounds.left, bounds.top,
                           bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

void ShowQuietly(HWND hwnd)
{
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
}

// With no window the system picks the timer's id, which the destructor needs. WatchdogFired runs
// only when this thread dispatches messages, so clearing the flag afterwards loses nothing.
Watchdog::Watchdog(UINT milliseconds) : timer_(SetTimer(nullptr, 0, milliseconds, WatchdogFired))
{
    g_watchdogFired = false;
}

Watchdog::~Watchdog()
{
    KillTimer(nullptr, timer_);
    // A quit the watchdog posted after its loop ended must not end the next test's loop.
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

bool Watchdog::Fired()
{
    return g_watchdogFired;
}
