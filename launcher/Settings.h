// "cfg.ini" in the program folder, section "cfg": reading and writing one value, and loading
// every setting into ConfigRecord and applying it to the running program, at once or shortly
// after the settings page saves.
#pragma once

#include "app/ConfigRecord.h"

#include <windows.h>

#include <string>
#include <string_view>

// The stored value with "#br#" turned back into line feeds; the default when the key is missing.
std::string ReadCfg(std::string_view key, std::string_view defaultText);
// Reads of the settings as the file stands now, the file read once for all of them.
CfgReader CfgSnapshotReader();
// Refuses keys that are empty, "null", "undefined" or not made of [A-Za-z0-9_], and values that
// could not read back as written (EncodeCfgValue); line breaks are stored as "#br#". The
// write's success.
bool WriteCfg(std::string_view key, std::string_view value);
// Reads every setting but "MemoryCache" and applies them all, in the documented order.
void LoadConfig();
// One settings reload shortly after the last of a burst of saves.
void ScheduleConfigReload();
// The settings window is going: a reload it still holds runs from the main window instead, so
// that a save made just before the close takes effect.
void KeepPendingConfigReload(HWND settingsWindow);
void CALLBACK OnConfigReloadTimer(HWND window, UINT message, UINT_PTR id, DWORD time);

// The autostart shortcut's path: the Startup folder, the program name, "_", the folder's
// CRC-32 in hexadecimal and ".lnk".
std::string AutoStartShortcutPath();
// Creates the shortcut when autostart is on and it is missing, deletes it when autostart is off.
void UpdateAutoStartShortcut();
