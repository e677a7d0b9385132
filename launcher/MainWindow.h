// The main window, the panel: a borderless tool window whose whole client area is the panel
// page's web view; its creation, set-up and show and hide events, and the small window
// routines the rest of the launcher uses.
#pragma once

#include <windows.h>

#include <string_view>

inline constexpr char kPanelPageUrl[] = "file:///orva:Index.html";

// Creates the main window and runs the message loop until the process ends.
void CreateMainWindow();
// Steps 1 and 2 of CreateMainWindow: the handlers and the window, whose creation handler
// sets up the whole panel. Whether the window was made.
bool CreateMainForm();

LRESULT OnMainWindowCreated(HWND window);
LRESULT OnMainWindowShown(HWND window);
LRESULT OnMainWindowHidden(HWND window);

// A box owned by the main window, always topmost; an empty title becomes " ". Texts in code
// page 936. The button chosen.
int MsgBox(std::string_view text, std::string_view title = {}, UINT flags = 0);
// On: to the foreground, then topmost; off: out of the topmost band.
void SetTopmost(HWND window, bool on);
bool BringToForeground(HWND window);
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
