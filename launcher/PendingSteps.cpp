/*
 * Sees the main window's messages before its previous procedure does. Instance messages and start
 * failures end here once handled, and the rest travel on. TogglePanel goes through the same window
 * command as the show-hide button.
 */
#include "launcher/PendingSteps.h"

#include "launcher/Globals.h"
#include "launcher/SingleInstance.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowCommands.h"
#include "desktop/ShellExecute.h"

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

LRESULT CALLBACK SettingsViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(Globals().settingsOldWndProc, window, message, wParam, lParam);
}

void RegisterItemHotKeys(const std::string&) {}

LRESULT CALLBACK MainWindowHookEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A WM_COPYDATA that HandleInstanceMessage does not accept falls through to the steps below.
    if (message == WM_COPYDATA && HandleInstanceMessage(lParam))
        return 1;
    if (HandleShellFailureMessage(message))
        return 0;
    // The high word holds the notification code, so it is cut off. The message still goes on to
    // the previous procedure afterwards.
    if (message == WM_COMMAND)
        DoWindowCommand(LOWORD(wParam));
    return CallWindowProcW(Globals().mainOldWndProc, window, message, wParam, lParam);
}
