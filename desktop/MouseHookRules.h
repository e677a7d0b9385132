// What the low-level mouse hook does with one mouse message: pass it on or swallow it, and
// whether it asks for a panel toggle. A function of the message, its button data, the window
// under the cursor (its class and its root owner's class), the settings and the clock.
#pragma once

#include "desktop/MonitorFit.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint32_t kTaskbarDoubleClickMs = 200;

struct MouseHookSettings {
    bool dblclickShowTask = false;
    bool mouseHotKeyEnable = false;
    bool mouseMiddleTogglePanel = false;
    bool mouseMiddleDesktopShow = false;
    int mouseHotKey = 0;
};

struct MouseHookEvent {
    std::uint32_t message = 0;
    std::uint32_t mouseData = 0;
    // The window under the cursor is the panel or the settings window.
    bool onOwnWindow = false;
    // A full-screen program is in front while the setting for it is on.
    bool fullScreenBlocks = false;
    std::string windowClass;
    std::string rootOwnerClass;
    std::uint64_t tick = 0;
};

struct MouseHookVerdict {
    bool swallow = false;
    bool toggle = false;
    // The event is a left release that the taskbar double click measures from.
    bool taskbarClick = false;
    bool operator==(const MouseHookVerdict&) const = default;
};

// `lastTaskbarClick` is the tick of the previous left release seen while the taskbar double
// click is on.
MouseHookVerdict DecideMouseHook(const MouseHookEvent& event, const MouseHookSettings& settings,
                                 std::uint64_t lastTaskbarClick);

// Whether any mouse feature needs the hook running.
bool MouseHookNeeded(const MouseHookSettings& settings);

bool IsDesktopIconList(std::string_view windowClass, std::string_view rootOwnerClass);
bool IsTaskbarTaskList(std::string_view windowClass, std::string_view rootOwnerClass);

// The foreground window's client area covers the whole desktop, and it is not the desktop's
// own "WorkerW".
bool IsFullScreenClient(const ScreenRect& client, const ScreenRect& desktop, std::string_view windowClass);
