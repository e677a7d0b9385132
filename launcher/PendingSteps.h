// Steps of the launcher that later work fills in, each a stand-in with its final signature:
// a no-op or a neutral answer, noted with what it will do. Each moves to its owner's file
// when that lands.
#pragma once

#include "core/ByteArray.h"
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
// Data-file backups: starts or stops the ten-minute backup timer.
void SetAutoBackupTimer();
// Settings window: creates or shows it.
void OpenSettings();
// Item icons: the PNG bytes of an icon source; empty for now.
ByteArray GetIconPng(const std::string& spec);
// Panel page bridge: "sendMessage" and, in developer mode, "Debug"; undefined for now.
ScriptValue DispatchPageMessage(ScriptState state);
ScriptValue DispatchDebugMessage(ScriptState state);
// Page scheme: answers the views' resource requests; leaves every request to the engine now.
bool LoadUrlBeginCallback(EngineView* view, void* parameter, const char* url, EngineJob* job);
// Main window message handling: for now only the inter-instance message and window commands
// (the id in the low word of wParam); everything else goes on to the previous procedure.
LRESULT CALLBACK MainWindowHookEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
