// The launcher's icon in the notification area: id 0 on the main window, callbacks as
// TrayCallbackMessage, the picture chosen by "NotifyIcon", the program name as its tip.
#pragma once

#include "core/ByteArray.h"

#include <windows.h>

// NIM_ADD, NIM_MODIFY or NIM_DELETE, as the setting "hideNotifyIcon" and the icon's state
// turn them.
void UpdateTrayIcon(DWORD action);
// An icon of the bytes of an icon file; null when they hold none.
HICON TrayPicture(const ByteArray& iconFile);
// Shows the hidden panel when the cursor rests on the icon for "mouseNotifyIconShowDelay".
void TrayHoverShow();
