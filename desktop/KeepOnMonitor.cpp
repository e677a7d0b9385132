#include "desktop/KeepOnMonitor.h"

#include "desktop/MonitorFit.h"
#include "launcher/Globals.h"

namespace {

ScreenRect ToScreenRect(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

void KeepOnMonitor(HWND window, bool force)
{
    if (Globals().edgeAnimating && !force)
        return;
    RECT bounds{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(window, &bounds) ||
        !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    if (const auto corner = FitOnMonitor(ToScreenRect(bounds), ToScreenRect(monitor.rcMonitor)))
        MoveWindowTo(window, corner->x, corner->y);
}

void MoveWindowTo(HWND window, int x, int y)
{
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
