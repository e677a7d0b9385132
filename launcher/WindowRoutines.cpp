// The small window routines of the main window that every part of the launcher uses.
#include "app/Globals.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "desktop/KeepOnMonitor.h"
#include "launcher/MainWindow.h"

int MsgBox(std::string_view text, std::string_view title, UINT flags)
{
    const std::wstring caption = title.empty() ? L" " : ToWide(title);
    return Sys().ShowMessageBox(State().mainWindow, ToWide(text), caption, flags | MB_TOPMOST);
}

void SetTopmost(HWND window, bool on)
{
    if (on)
        Sys().SetForegroundWindow(window);
    Sys().SetWindowTopmost(window, on);
}

bool BringToForeground(HWND window)
{
    return Sys().SetForegroundWindow(window);
}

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
    form.Move(cursor.x - width / 2, cursor.y - height / 2);
    KeepOnMonitor(State().mainWindow, true);
}

bool DragOnPagePress(HWND window)
{
    if (!Sys().IsLeftButtonDown())
        return false;
    Sys().DragWindow(window);
    KeepOnMonitor(window, false);
    return true;
}
