/*
 * Pure choices that depend on their arguments alone; the caller must keep the returned added state
 * and pass it to the next PlanTrayUpdate.
 */
#include "desktop/TrayRules.h"

const char* TrayIconFileName(int notifyIcon)
{
    switch (notifyIcon) {
    case 1:
        return "tray/1.ico";
    case 2:
        return "tray/2.ico";
    default:
        return "tray/3.ico";
    }
}

TrayUpdate PlanTrayUpdate(std::uint32_t requested, bool hideNotifyIcon, bool added)
{
    const std::uint32_t action = hideNotifyIcon ? kTrayDelete : requested;
    if (action == kTrayDelete)
        return {kTrayDelete, false};
    return {added ? action : kTrayAdd, true};
}
