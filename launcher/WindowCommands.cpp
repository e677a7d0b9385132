/*
 * Dispatches the main window's numbered commands. The web view gets each id first; what it does
 * not take goes to the panel, the settings window or the exit, and an unknown id does nothing.
 */
#include "launcher/WindowCommands.h"

#include "app/Globals.h"
#include "app/SystemApi.h"
#include "desktop/EdgeDocking.h"
#include "desktop/TrayIcon.h"
#include "launcher/MemoryCache.h"
#include "launcher/SettingsWindow.h"
#include "launcher/ViewCommands.h"
#include "launcher/WindowCommandIds.h"

#include <shellapi.h>

void DoWindowCommand(int id, std::optional<int> flag)
{
    WebView& view = Globals().mainWebView;
    if (RunViewCommand(view, id))
        return;
    switch (id) {
    case cmd::kShowHide:
        ShowOrHidePanel(flag);
        break;
    case cmd::kSettings:
    case cmd::kAbout:
        OpenSettings();
        break;
    case cmd::kExit:
        ExitLauncher();
        break;
    case cmd::kRunDialog:
        // The panel is brought up before the script opens the dialog in its page.
        TogglePanel(true);
        RunModalExecute();
        break;
    case cmd::kToggle:
        TogglePanel();
        break;
    case cmd::kUndisturbed:
        // Flips the mode between 0 and 1, which holds only while no other value is stored in it.
        Globals().undisturbedMode = 1 - Globals().undisturbedMode;
        break;
    default:
        break;
    }
}

void RunModalExecute()
{
    Globals().mainWebView.RunScript("javascript:modalExecute();");
}

void ExitLauncher()
{
    // Both steps must come before EndProcess, after which nothing else runs. An icon not deleted
    // would stay in the tray until the mouse passes over it.
    if (Config().MemoryCache)
        SaveMemoryCache();
    UpdateTrayIcon(NIM_DELETE);
    Sys().EndProcess(0);
}
