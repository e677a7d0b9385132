#include "launcher/PendingSteps.h"

#include "launcher/Globals.h"
#include "launcher/SingleInstance.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowCommands.h"
#include "webview/Engine.h"

#include <cstdlib>

void RegisterPanelHotKey() {}

void UpdateTrayIcon(DWORD) {}

void UpdateTrimTimer() {}

void StartMouseHookThread() {}

void SetCornerShowTimer() {}

void CreateEdgeHideWindow() {}

void SetEdgeShowTimer() {}

bool IsPanelAtScreenEdge()
{
    return false;
}

void HidePanelAnimated() {}

void TogglePanel(bool showOnly)
{
    if (showOnly)
        DoWindowCommand(cmd::kShowHide, 1);
    else
        DoWindowCommand(cmd::kShowHide);
}

DWORD ShellExecuteItem(const std::optional<std::string>&, const std::string&, const std::optional<std::string>&,
                       const std::optional<std::string>&, int, bool, bool)
{
    return 0;
}

std::optional<std::string> IconCacheFile(std::string_view id)
{
    if (id.empty() || id.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return State().programFolder + "cache\\icon\\" + std::string(id) + ".png";
}

bool ExtractIconToCache(const std::string&, const std::string&)
{
    return false;
}

std::string EncodePortablePath(std::string_view text)
{
    return std::string(text);
}

IconSpecParts SplitIconSpec(std::string_view spec)
{
    IconSpecParts parts;
    const std::size_t bar = spec.find('|');
    parts.path = std::string(spec.substr(0, bar));
    if (bar == std::string_view::npos)
        return parts;
    const std::string_view icon = spec.substr(bar + 1);
    const std::size_t comma = icon.rfind(',');
    parts.iconFile = std::string(icon.substr(0, comma));
    if (comma != std::string_view::npos)
        parts.index = std::atoi(std::string(icon.substr(comma + 1)).c_str());
    return parts;
}

LRESULT CALLBACK SettingsViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(Globals().settingsOldWndProc, window, message, wParam, lParam);
}

ByteArray GetIconPng(const std::string&)
{
    return {};
}

ScriptValue DispatchPageMessage(ScriptState)
{
    return engine::jsUndefined();
}

ScriptValue DispatchDebugMessage(ScriptState)
{
    return engine::jsUndefined();
}

bool LoadUrlBeginCallback(EngineView*, void*, const char*, EngineJob*)
{
    return false;
}

LRESULT CALLBACK MainWindowHookEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA && HandleInstanceMessage(lParam))
        return 1;
    if (message == WM_COMMAND)
        DoWindowCommand(LOWORD(wParam));
    return CallWindowProcW(Globals().mainOldWndProc, window, message, wParam, lParam);
}
