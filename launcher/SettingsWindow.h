// The settings window: a topmost tool window whose whole client area is the settings page's
// web view. It does not exist until first opened and is made again after every close.
#pragma once

#include "launcher/PageAddresses.h"

#include <windows.h>

#include <string>

inline constexpr int kSettingsWidth = 640;
inline constexpr int kSettingsHeight = 470;

// Window commands 1002 and 1003: creates the window, or brings the open one back centred.
void OpenSettings();
void CreateSettingsWindow();
LRESULT OnSettingsWindowCreated(HWND window);
