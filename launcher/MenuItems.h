// The items of the popup menus, in order: the language key of each text, its command id and
// its state.
#pragma once

#include <string_view>
#include <vector>

enum class MenuItemState { Normal, Checked, Separator };

struct MenuEntry {
    std::string_view textKey;  // empty for a separator
    int id = 0;
    MenuItemState state = MenuItemState::Normal;
    bool operator==(const MenuEntry&) const = default;
};

// The tray menu, with the developer entries first in developer mode.
std::vector<MenuEntry> TrayMenuItems(bool debug, bool undisturbed);
std::vector<MenuEntry> SettingsPageMenuItems();
// The text-editing menu of both pages.
std::vector<MenuEntry> EditMenuItems();
