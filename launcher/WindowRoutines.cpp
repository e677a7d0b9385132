/*
 * Applies settings to the main web view, passes events to its page as scripts, and places the
 * window. The routines keep no state of their own and read Config() and State() at each call, so a
 * changed setting takes effect only when its routine is called again.
 */
#include "launcher/WindowRoutines.h"

#include "app/Globals.h"
#include "app/SystemApi.h"
#include "desktop/KeepOnMonitor.h"

void ApplyZoomLevel()
{
    Globals().mainWebView.SetZoomFactor(PanelZoomFactor(Config().zoomLevel));
}

void ApplyPanelSizeLock()
{
    Globals().mainWebView.SetResizeBorder(Config().lockPanelSize == 0);
}

void ReloadPageConfig()
{
    Globals().mainWebView.RunScript("javascript:loadCfg();");
}

void NotifyPageShown()
{
    Globals().mainWebView.RunScript("javascript:Fn.winEvent.show();");
}

void NotifyPageHidden()
{
    Globals().mainWebView.RunScript("javascript:Fn.winEvent.hide();");
}

void CentreOnCursor()
{
    Form& form = Globals().mainForm;
    POINT cursor{};
    if (!form.IsAlive() || !GetCursorPos(&cursor))
        return;
    const int width = form.Width();
    const int height = form.Height();
    // Half the size is taken off the cursor's place: at x = 1000 a panel 800 wide starts at 600.
    // Near a screen edge this can reach outside the monitor, which the next call corrects.
    form.Move(cursor.x - width / 2, cursor.y - height / 2);
    KeepOnMonitor(State().mainWindow, true);
}

bool DragOnPagePress(HWND window)
{
    if (!Sys().IsLeftButtonDown())
        return false;
    Sys().DragWindow(window);
    // Runs after the drag has ended, since DragWindow returns only then.
    KeepOnMonitor(window, false);
    return true;
}
