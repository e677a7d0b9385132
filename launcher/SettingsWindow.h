// The settings window: a topmost tool window whose whole client area is the settings page's
// web view. It does not exist until first opened and is made again after every close.
#pragma once

#include <windows.h>

#include <string>

inline constexpr char kSettingsPageUrl[] = "orva:set.html";
inline constexpr int kSettingsWidth = 640;
inline constexpr int kSettingsHeight = 470;

// Window commands 1002 and 1003: creates the window, or brings the open one back centred.
void OpenSettings();
void CreateSettingsWindow();
LRESULT OnSettingsWindowCreated(HWND window);
// Scales the window's rectangle by dpi / 96; with centre it is centred on the screen, with
// zoom the page's zoom follows the DPI. Also used on DPI changes.
void PlaceSettingsWindow(int dpi, bool centre, bool zoom);

// One settings reload shortly after the last of a burst of saves.
void ScheduleConfigReload();
void CALLBACK OnConfigReloadTimer(HWND window, UINT message, UINT_PTR id, DWORD time);
