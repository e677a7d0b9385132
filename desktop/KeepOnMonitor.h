// Keeps a window inside the monitor nearest to it (the whole monitor, not its work area), and
// reads a window's rectangle with that monitor's.
#pragma once

#include "desktop/MonitorFit.h"

#include <windows.h>

#include <optional>

// Nothing while a slide animation runs, unless forced.
void KeepOnMonitor(HWND window, bool force);
// Moves without sizing or reordering.
void MoveWindowTo(HWND window, int x, int y);

struct WindowOnMonitor {
    ScreenRect window;
    ScreenRect monitor;
};

// Nothing when either cannot be read.
std::optional<WindowOnMonitor> ReadWindowOnMonitor(HWND window);
ScreenRect ToScreenRect(const RECT& rect);
ScreenPoint ToScreenPoint(const POINT& point);
