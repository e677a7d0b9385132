/*
 * Handles the settings window's messages before the web view does. Except for keys swallowed
 * during capture, every message, handled here or not, still reaches the earlier procedure at the
 * end.
 */
#include "launcher/SettingsWindowMessages.h"

#include "app/Globals.h"
#include "core/SmallRoutines.h"
#include "desktop/PanelHotKey.h"
#include "desktop/PanelScripts.h"
#include "launcher/Settings.h"
#include "launcher/SettingsPlacement.h"
#include "launcher/ViewCommands.h"

#include <cstdint>

LRESULT CALLBACK SettingsViewWndProcEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SettingsViewWndProc(window, message, wParam, lParam);
}

LRESULT SettingsViewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LauncherGlobals& globals = Globals();
    switch (message) {
    case WM_COMMAND:
        DoSettingsCommand(LOWORD(wParam));
        break;
    case WM_DESTROY:
        KeepPendingConfigReload(window);
        break;
    case WM_DPICHANGED:
        // WM_DPICHANGED carries the new vertical DPI in the high word of wParam.
        PlaceSettingsWindow(HighWord(static_cast<std::uint32_t>(wParam)), false, true);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // A captured key is sent to the page as hotkey text and stops here; keys that CapturesKey
        // declines go on as usual.
        if (globals.settingsKeyCapture && CapturesKey(static_cast<int>(wParam))) {
            globals.settingsWebView.RunScript(SettingsKeyCaptureScript(GetHotKeyText(static_cast<int>(wParam))));
            return 0;
        }
        break;
    case WM_CHAR:
        // Key presses also produce character messages, which would otherwise type into the field
        // during capture.
        if (globals.settingsKeyCapture)
            return 0;
        break;
    default:
        break;
    }
    return CallWindowProcW(globals.settingsOldWndProc, window, message, wParam, lParam);
}
