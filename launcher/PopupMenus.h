// The popup menus of both windows, built from the language table's "menu" texts and shown at
// the cursor; the chosen item reaches the owner window as WM_COMMAND.
#pragma once

#include "launcher/MenuItems.h"
#include "window/Menu.h"

#include <windows.h>

#include <vector>

inline constexpr int kTrayMenu = 1;
inline constexpr int kEditMenu = 2;
inline constexpr int kSettingsPageMenu = 1;

// The main window's menus: 1 the tray menu, 2 the text-editing menu.
void ShowPopupMenu(int kind);
// The settings window's menus: 1 the settings page menu, 2 the text-editing menu.
void ShowSettingsMenu(int kind);

// The items of each menu as they stand now (developer mode, undisturbed mode).
std::vector<MenuEntry> MainMenuItems(int kind);
std::vector<MenuEntry> SettingsMenuItems(int kind);

// A popup menu with the items' texts from the language table; the caller destroys it.
Menu BuildPopupMenu(const std::vector<MenuEntry>& items);
// Shown at the cursor with the owner brought to the foreground first, then destroyed.
void MenuTrack(HWND owner, Menu& menu);
