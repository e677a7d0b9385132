// The messages the panel behaviour hands to the main window, whose procedure
// (launcher/MainWindowMessages) takes them on the UI thread.
#pragma once

#include <windows.h>

// The tray icon's callbacks.
inline constexpr UINT kTrayCallbackMessage = WM_USER;
// The mouse hook asks for a toggle.
inline constexpr UINT kPanelToggleMessage = WM_APP + 1;
// A tick of PanelPollTimers hands its check over (wParam the tick, lParam its generation).
inline constexpr UINT kPanelPollMessage = WM_APP + 2;
// Posted when the panel's show has ended: the panel takes the keyboard focus again.
inline constexpr UINT kPanelShownMessage = WM_APP + 3;
