#include "launcher/PendingSteps.h"

#include "launcher/Globals.h"
#include "launcher/SingleInstance.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowCommands.h"
#include "desktop/ShellExecute.h"
#include "launcher/SystemApi.h"

#include <oleauto.h>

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

bool CreateDesktopShortcut(ShortcutKind, const std::string&, const std::string&, const std::string&,
                           const std::string&, const std::string&)
{
    return false;
}

bool EditItemIcon(const std::string&, const std::string&, std::string&)
{
    return false;
}

std::string PickItemIcon(const std::string&)
{
    return {};
}

void StartTextThread(TextThreadRoutine, const std::string&) {}

void OpenLocationThread(const std::string&) {}

void RegisterItemHotKeys(const std::string&) {}

std::string LoadStoreApps()
{
    return "{}";
}

std::string FormatDateTime(std::optional<double> time, std::string_view datePicture, std::string_view timePicture,
                           bool force24)
{
    constexpr int kPartSize = 50;
    SYSTEMTIME moment = Sys().LocalTime();
    if (time && !VariantTimeToSystemTime(*time, &moment))
        return {};
    char date[kPartSize] = {};
    char clock[kPartSize] = {};
    const std::string datePattern(datePicture);
    const std::string timePattern(timePicture);
    if (datePattern.size() >= 3)
        GetDateFormatA(LOCALE_USER_DEFAULT, 0, &moment, datePattern.c_str(), date, kPartSize);
    if (timePattern.size() >= 3)
        GetTimeFormatA(LOCALE_USER_DEFAULT, force24 ? TIME_FORCE24HOURFORMAT : 0, &moment, timePattern.c_str(), clock,
                       kPartSize);
    return std::string(date) + clock;
}

LRESULT CALLBACK MainWindowHookEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA && HandleInstanceMessage(lParam))
        return 1;
    if (HandleShellFailureMessage(message))
        return 0;
    if (message == WM_COMMAND)
        DoWindowCommand(LOWORD(wParam));
    return CallWindowProcW(Globals().mainOldWndProc, window, message, wParam, lParam);
}
