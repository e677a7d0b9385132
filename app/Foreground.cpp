/*
 * Passes window requests on to the Sys() object, converting program text to wide text and adding
 * the main window as owner of message boxes.
 */
#include "app/Foreground.h"

#include "app/Globals.h"
#include "app/SystemApi.h"
#include "app/WideText.h"

int MsgBox(std::string_view text, std::string_view title, UINT flags)
{
    const std::wstring caption = title.empty() ? L" " : ToWide(title);
    // MB_TOPMOST is added to whatever flags the caller gives.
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
