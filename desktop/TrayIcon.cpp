/*
 * Keeps the notification icon in step with the settings and opens the panel on hover. An update
 * drops the old picture, lets PlanTrayUpdate turn the request into the action to send, and loads a
 * new picture unless the icon is being removed; the added state in the globals carries over to the
 * next update.
 */
#include "desktop/TrayIcon.h"

#include "app/EmbeddedFiles.h"
#include "app/Globals.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "desktop/DelayPumping.h"
#include "desktop/EdgeDocking.h"
#include "desktop/PanelMessages.h"
#include "desktop/TrayRules.h"
#include "graphics/GdipImage.h"

namespace {

// The shell knows the icon by window and id together, so adding, changing and removing must use
// the same pair.
constexpr UINT kTrayIconId = 0;

HICON LoadTrayPicture(int notifyIcon)
{
    const auto file = FindEmbeddedFile(TrayIconFileName(notifyIcon));
    return file ? TrayPicture(ByteArray(file->begin(), file->end())) : nullptr;
}

}  // namespace

HICON TrayPicture(const ByteArray& iconFile)
{
    GdipImage image;
    return image.CreateFromBytes(iconFile) ? image.GetHIcon() : nullptr;
}

void UpdateTrayIcon(DWORD action)
{
    LauncherGlobals& globals = Globals();
    globals.trayIcon.Dispose();
    const TrayUpdate update = PlanTrayUpdate(action, Config().hideNotifyIcon, globals.trayIconAdded);
    globals.trayIconAdded = update.added;
    if (update.action != kTrayDelete)
        globals.trayIcon.SetNative(LoadTrayPicture(Config().NotifyIcon));
    Sys().NotifyIcon(update.action, State().mainWindow, kTrayIconId, kTrayCallbackMessage,
                     globals.trayIcon.GetNative(), ToWide(State().programName));
}

void TrayHoverShow()
{
    Form& panel = Globals().mainForm;
    if (panel.Visible())
        return;
    const auto cursor = Sys().CursorPos();
    // Visibility is asked again because the panel may have come up during the delay.
    if (cursor && CursorStaysFor(*cursor, Config().mouseNotifyIconShowDelay) && !panel.Visible())
        TogglePanel(true);
}
