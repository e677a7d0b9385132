// The main window, the panel: a borderless tool window whose whole client area is the panel
// page's web view; its creation, set-up and show and hide events.
#pragma once

#include "launcher/PageAddresses.h"

#include <windows.h>

// Creates the main window and runs the message loop until the process ends.
void CreateMainWindow();
// Steps 1 and 2 of CreateMainWindow: the handlers and the window, whose creation handler
// sets up the whole panel. Whether the window was made.
bool CreateMainForm();

LRESULT OnMainWindowCreated(HWND window);
LRESULT OnMainWindowShown(HWND window);
LRESULT OnMainWindowHidden(HWND window);
