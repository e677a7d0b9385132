// What the web view tests share: the stand-in engine's log, a message pump and a host window
// whose own procedure records what reaches it.
#pragma once

#include "engine/StandIn.h"

#include <windows.h>

#include <string>
#include <vector>

inline std::vector<std::string> EngineLog()
{
    std::vector<std::string> lines;
    for (int i = 0; i < mbtestLogCount(); ++i)
        lines.emplace_back(mbtestLogLine(i));
    return lines;
}

// The log lines that start with the prefix, in order.
inline std::vector<std::string> EngineLog(const std::string& prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : EngineLog()) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line);
    }
    return lines;
}

inline void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A hidden popup window, so that its client area starts at its window position (showing a
// window under Wine without a window manager takes seconds).
class TestHost {
public:
    explicit TestHost(int width = 200, int height = 100, DWORD exStyle = 0)
    {
        static const ATOM windowClass = [] {
            WNDCLASSW description{};
            description.lpfnWndProc = Proc;
            description.hInstance = GetModuleHandleW(nullptr);
            description.lpszClassName = L"WebViewTestHost";
            return RegisterClassW(&description);
        }();
        received().clear();
        window_ = CreateWindowExW(exStyle, MAKEINTATOM(windowClass), L"", WS_POPUP, 100,
                                  100, width, height, nullptr, nullptr, GetModuleHandleW(nullptr),
                                  nullptr);
    }
    ~TestHost()
    {
        if (IsWindow(window_))
            DestroyWindow(window_);
    }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    HWND Handle() const { return window_; }

    // The messages that reached the host's own procedure, in order.
    static std::vector<UINT>& received()
    {
        static std::vector<UINT> messages;
        return messages;
    }
    static bool Received(UINT message)
    {
        for (UINT seen : received()) {
            if (seen == message)
                return true;
        }
        return false;
    }
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        received().push_back(message);
        if (message == WM_NCHITTEST)
            return HTCAPTION;
        return DefWindowProcW(window, message, wParam, lParam);
    }

private:
    HWND window_ = nullptr;
};
