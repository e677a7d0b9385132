/*
 * Moves a window back onto its nearest monitor: both rectangles are read, the fit is worked out
 * from them, and the window moves only when a corner comes back.
 */
#include "desktop/KeepOnMonitor.h"

#include "app/Globals.h"

void KeepOnMonitor(HWND window, bool force)
{
    if (Globals().edgeAnimating && !force)
        return;
    const auto rects = ReadWindowOnMonitor(window);
    if (!rects)
        return;
    if (const auto corner = FitOnMonitor(rects->window, rects->monitor))
        MoveWindowTo(window, corner->x, corner->y);
}

void MoveWindowTo(HWND window, int x, int y)
{
    // The zero width and height are ignored because of SWP_NOSIZE.
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

std::optional<WindowOnMonitor> ReadWindowOnMonitor(HWND window)
{
    RECT bounds{};
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is set beforehand.
    monitor.cbSize = sizeof monitor;
    // The nearest monitor is used even when the window lies outside every screen.
    if (!GetWindowRect(window, &bounds) ||
        !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return std::nullopt;
    return WindowOnMonitor{ToScreenRect(bounds), ToScreenRect(monitor.rcMonitor)};
}

ScreenRect ToScreenRect(const RECT& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

ScreenPoint ToScreenPoint(const POINT& point)
{
    return {point.x, point.y};
}
