// Keeps a window inside the monitor nearest to it (the whole monitor, not its work area).
#pragma once

#include <windows.h>

// Nothing while a slide animation runs, unless forced.
void KeepOnMonitor(HWND window, bool force);
// Moves without sizing or reordering.
void MoveWindowTo(HWND window, int x, int y);
