#include "desktop/MonitorFit.h"

std::optional<ScreenPoint> FitOnMonitor(const ScreenRect& window, const ScreenRect& monitor)
{
    // The right and bottom rules measure from the left and top as the earlier rules left them.
    std::int32_t left = window.left;
    std::int32_t top = window.top;
    bool moved = false;
    if (top < monitor.top) {
        top = monitor.top;
        moved = true;
    }
    if (left < monitor.left) {
        left = monitor.left;
        moved = true;
    }
    if (window.right > monitor.right) {
        left = monitor.right - (window.right - left);
        moved = true;
    }
    if (window.bottom > monitor.bottom) {
        top = monitor.bottom - (window.bottom - top);
        moved = true;
    }
    if (!moved)
        return std::nullopt;
    return ScreenPoint{left, top};
}
