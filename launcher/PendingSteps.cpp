#include "launcher/PendingSteps.h"

#include "launcher/Globals.h"
#include "launcher/SingleInstance.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowCommands.h"
#include "webview/Engine.h"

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

void SetAutoBackupTimer() {}

void OpenSettings() {}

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
