// Windows for the framework's tests: a plain window class whose procedure logs every message
// that reaches it (so a message it sees was left to the default processing), scoped windows,
// a message pump and a watchdog that ends a message loop that would otherwise hang.
#pragma once

#include "window/AppObject.h"
#include "window/BaseWindow.h"

#include <windows.h>

#include <vector>

struct SeenMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages the plain class procedure saw since the last ClearSeen.
std::vector<SeenMessage>& Seen();
void ClearSeen();
bool WasSeen(HWND hwnd, UINT message);
bool WasSeen(HWND hwnd, UINT message, WPARAM wParam);

AppObject& TestApp();
extern const wchar_t kPlainClass[];
WNDPROC PlainProc();

// Serves this thread's messages, sent and posted, until `done` holds or the time is up.
template <class Done>
bool PumpUntil(Done done, DWORD milliseconds = 5000)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

inline DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

HWND CreatePlain(HWND parent = nullptr, DWORD style = WS_OVERLAPPEDWINDOW, RECT bounds = {0, 0, 200, 150},
                 const wchar_t* text = L"", int id = 0, const wchar_t* className = kPlainClass);

class ScopedWindow {
public:
    explicit ScopedWindow(HWND hwnd) : hwnd_(hwnd) {}
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;
    ~ScopedWindow()
    {
        if (IsWindow(hwnd_))
            DestroyWindow(hwnd_);
    }
    operator HWND() const { return hwnd_; }

private:
    HWND hwnd_;
};

// Shown without activation. Under Wine without a window manager an activated window becomes
// managed, and hiding or destroying it then waits two seconds for the manager.
void ShowQuietly(HWND hwnd);

// Posts WM_QUIT with kWatchdogExitCode when a loop runs too long; Fired() tells.
class Watchdog {
public:
    static constexpr int kWatchdogExitCode = 0x0DEAD;
    explicit Watchdog(UINT milliseconds = 5000);
    ~Watchdog();
    static bool Fired();

private:
    UINT_PTR timer_;
};
