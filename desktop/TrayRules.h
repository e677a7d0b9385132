// The tray icon's decisions: which embedded picture the setting "NotifyIcon" shows, and what a
// requested add, change or removal becomes.
#pragma once

#include <cstdint>

// Shell_NotifyIcon's actions.
inline constexpr std::uint32_t kTrayAdd = 0;
inline constexpr std::uint32_t kTrayModify = 1;
inline constexpr std::uint32_t kTrayDelete = 2;

// The embedded file's name: 1 the first, 2 the second, anything else the third.
const char* TrayIconFileName(int notifyIcon);

struct TrayUpdate {
    std::uint32_t action = kTrayDelete;
    bool added = false;
    bool operator==(const TrayUpdate&) const = default;
};

// Hidden by the setting, every request removes; a change before the first add adds; an add
// stays an add (the shell may have restarted without the icon).
TrayUpdate PlanTrayUpdate(std::uint32_t requested, bool hideNotifyIcon, bool added);
