// The main window's small routines that the settings, the bridges and the window's own events
// use: the page's zoom and resize border, its settings reload and its shown and hidden events,
// and the window's place.
#pragma once

#include <windows.h>

void ApplyZoomLevel();
// The web view's resize border, on unless the panel's size is locked.
void ApplyPanelSizeLock();
void ReloadPageConfig();
void NotifyPageShown();
void NotifyPageHidden();
// Centres the panel on the cursor, kept inside the cursor's monitor.
void CentreOnCursor();
// The system's drag of a window that a press on its page asks for, then the window kept on
// its monitor. Only while the left button is still down: the drag lasts until a release, and
// one already handled never comes again. Whether the window was dragged.
bool DragOnPagePress(HWND window);
