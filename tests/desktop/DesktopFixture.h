// What the desktop tests share: the launcher's fixture with the panel made hidden and the
// full-screen rule off, the shell start answered with a process of the test's own, the tools'
// folder, and the rectangles the panel tests place it by.
#pragma once

#include "LauncherFixture.h"
#include "desktop/KeepOnMonitor.h"
#include "desktop/PanelMessages.h"

#include <chrono>
#include <functional>
#include <string>

class DesktopFixture : public LauncherFixture {
protected:
    DesktopFixture();

    // The shell start succeeds and hands out a handle of this process, so priorities apply.
    void AnswerWithOwnProcess();
    // The system folder as the launcher's tools are started from, in UTF-8.
    static std::string SystemFolder();
    // A file beside the test program.
    static std::string BesideTests(const char* name);

    // The panel as the start creates it, hidden, with the logs of its creation cleared.
    HWND Panel()
    {
        const HWND window = CreatePanel();
        mbtestReset();
        system.log.clear();
        return window;
    }

    // Where the saved rectangle puts the panel at its creation.
    void SavePanelAt(int left, int top, int width = 590, int height = 540) const
    {
        SetCfg("left", std::to_string(left).c_str());
        SetCfg("top", std::to_string(top).c_str());
        SetCfg("width", std::to_string(width).c_str());
        SetCfg("height", std::to_string(height).c_str());
    }

    static ScreenRect Monitor()
    {
        const POINT origin{0, 0};
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info);
        return ToScreenRect(info.rcMonitor);
    }

    // Handles messages until the condition holds, or gives up after a bound far beyond what
    // anything waited for takes on a loaded machine.
    static bool PumpUntil(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            PumpMessages();
            Sleep(5);
        }
        return condition();
    }
};
