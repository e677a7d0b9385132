// Steps of the launcher that later work fills in, each a stand-in with its final signature:
// a no-op or a neutral answer, noted with what it will do. Each moves to its owner's file
// when that lands.
#pragma once

#include "core/ByteArray.h"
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
// Shell execution: hands the file to the shell; the started process's id, 0 for now.
DWORD ShellExecuteItem(const std::optional<std::string>& verb, const std::string& file,
                       const std::optional<std::string>& parameters, const std::optional<std::string>& directory,
                       int show = SW_SHOWDEFAULT, bool wait = false, bool quiet = false);
// Item icons and path placeholders: the item's cache file (nothing for an id not all digits),
// a source's picture written there, the portable form of a path, and a source's parts; for
// now the cache file path, false, the path unchanged and the parts split plainly.
std::optional<std::string> IconCacheFile(std::string_view id);
bool ExtractIconToCache(const std::string& spec, const std::string& pngPath);
std::string EncodePortablePath(std::string_view text);
struct IconSpecParts {
    std::string path;
    std::string iconFile;
    int index = 0;
};
IconSpecParts SplitIconSpec(std::string_view spec);
// Settings window key capture: for now straight on to the window's previous procedure.
LRESULT CALLBACK SettingsViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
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
