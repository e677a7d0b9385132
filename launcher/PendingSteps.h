// Steps of the launcher that later work fills in, each a stand-in with its final signature:
// a no-op or a neutral answer, noted with what it will do. Each moves to its owner's file
// when that lands.
#pragma once

#include "webview/EngineTypes.h"

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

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
// Desktop shortcuts and item files: a shortcut on the desktop, the custom icon choice (the
// icon text when a picture was stored), the icon-index choice, and showing a file in Explorer
// from a worker thread; false, empty and nothing for now.
enum class ShortcutKind { Lnk, Url };
bool CreateDesktopShortcut(ShortcutKind kind, const std::string& name, const std::string& target,
                           const std::string& description = {}, const std::string& arguments = {},
                           const std::string& workingDirectory = {});
bool EditItemIcon(const std::string& id, const std::string& target, std::string& iconText);
std::string PickItemIcon(const std::string& text);
using TextThreadRoutine = void (*)(const std::string& text);
void StartTextThread(TextThreadRoutine routine, const std::string& text);
void OpenLocationThread(const std::string& text);
// Item hotkeys: registers the page's list of item hotkeys.
void RegisterItemHotKeys(const std::string& listText);
// Store-app list: its JSON text; "{}" (no entry) for now.
std::string LoadStoreApps();
// Data-file backups' date text: the date and the time pictures of the time (now when absent),
// through the system's formatting; complete already, the backups' own file takes it over.
std::string FormatDateTime(std::optional<double> time, std::string_view datePicture, std::string_view timePicture,
                           bool force24);
// Main window message handling: for now only the inter-instance message, the start failures
// that item-run workers hand over (HandleShellFailureMessage) and window commands (the id in
// the low word of wParam); everything else goes on to the previous procedure.
LRESULT CALLBACK MainWindowHookEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
