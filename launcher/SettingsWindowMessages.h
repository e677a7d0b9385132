// The settings window's own message handling, in front of its web view's: menu commands, DPI
// changes and key capture for the settings page's hotkey field. Everything else goes on to
// the earlier procedure.
#pragma once

#include <windows.h>

// The procedure the settings window is subclassed with; the earlier one is kept in
// Globals().settingsOldWndProc.
LRESULT CALLBACK SettingsViewWndProcEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SettingsViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
