// Steps of the launcher that later work fills in, each a stand-in with its final signature:
// a no-op or a neutral answer, noted with what it will do. Each moves to its owner's file
// when that lands.
#pragma once

#include "webview/EngineTypes.h"

#include <windows.h>

#include <string>

// Panel hotkey: (re)registers the hotkey of the setting "HotKey" on the main window.
void RegisterPanelHotKey();
// Tray icon: adds (NIM_ADD), changes (NIM_MODIFY) or removes (NIM_DELETE) the tray icon.
void UpdateTrayIcon(DWORD action);
// Memory trimming: starts or stops the trim timer for the panel's state.
void UpdateTrimTimer();
// Mouse hook: starts the mouse-hook thread the first time.
void StartMouseHookThread();
// Edge docking and corner showing.
void SetCornerShowTimer();
void CreateEdgeHideWindow();
void SetEdgeShowTimer();
bool IsPanelAtScreenEdge();
void HidePanelAnimated();
// Shows the panel (showOnly) or toggles it; for now straight through window command 1001.
void TogglePanel(bool showOnly = false);
// Settings window key capture: for now straight on to the window's previous procedure.
LRESULT CALLBACK SettingsViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Item hotkeys: registers the page's list of item hotkeys.
void RegisterItemHotKeys(const std::string& listText);
// Main window message handling: for now only the inter-instance message, the start failures
// that item-run workers hand over (HandleShellFailureMessage) and window commands (the id in
// the low word of wParam); everything else goes on to the previous procedure.
LRESULT CALLBACK MainWindowHookEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
