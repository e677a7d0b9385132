// The main window's own message handling, in front of the web view's: committed IME text, the
// inter-instance message, dropped files, the shell's restart, window commands, focus loss and
// mouse leave, hit tests during a slide, hotkeys, DPI changes, position and size, the tray
// icon's callbacks, key capture for the panel page, and the requests the mouse hook and the
// panel's ticks post from their threads (desktop/PanelMessages.h). Everything else goes on to
// the earlier procedure.
#pragma once

#include <windows.h>

#include <string_view>

// The procedure the main window is subclassed with.
LRESULT CALLBACK MainWindowHookEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MainWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Posts the composition's result as characters; whether there was one.
bool PostImeText(HWND window);
// Each UTF-16 unit as WM_CHAR, in order.
void PostCharacters(HWND window, std::wstring_view text);
// Asks the page to run the item; nothing without both ids.
void RunItemByHotKey(std::string_view cid, std::string_view id, bool noHide);
// Keeps the panel's position and size in SavedPanelRect and "cfg.ini".
void SaveWindowRect();
bool IsInMonitorCorner();
