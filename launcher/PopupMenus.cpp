/*
 * Turns a menu number into entries, builds a native menu from them and shows it. The entries are
 * made anew at each showing, so they follow the current mode and language. Number 1 means a
 * different menu for each window, hence the two lookups.
 */
#include "launcher/PopupMenus.h"

#include "app/Globals.h"
#include "app/Languages.h"
#include "app/SystemApi.h"

namespace {

void MenuAppend(Menu& menu, const MenuEntry& item)
{
    if (item.state == MenuItemState::Separator) {
        // Leaves early because a separator needs neither text nor id.
        menu.AppendSeparator();
        return;
    }
    const auto id = static_cast<UINT>(item.id);
    menu.AppendItemA(LangText(item.textKey), id);
    if (item.state == MenuItemState::Checked)
        menu.CheckItem(id, true, false);
}

void ShowMenu(HWND owner, const std::vector<MenuEntry>& items)
{
    Menu menu = BuildPopupMenu(items);
    MenuTrack(owner, menu);
}

}  // namespace

std::vector<MenuEntry> MainMenuItems(int kind)
{
    if (kind == kTrayMenu)
        return TrayMenuItems(Config().debug, Globals().undisturbedMode);
    // An unknown number gives an empty list, not an error.
    return kind == kEditMenu ? EditMenuItems() : std::vector<MenuEntry>{};
}

std::vector<MenuEntry> SettingsMenuItems(int kind)
{
    if (kind == kSettingsPageMenu)
        return SettingsPageMenuItems();
    return kind == kEditMenu ? EditMenuItems() : std::vector<MenuEntry>{};
}

void ShowPopupMenu(int kind)
{
    ShowMenu(State().mainWindow, MainMenuItems(kind));
}

void ShowSettingsMenu(int kind)
{
    ShowMenu(State().settingsWindow, SettingsMenuItems(kind));
}

Menu BuildPopupMenu(const std::vector<MenuEntry>& items)
{
    Menu menu;
    menu.CreatePopup();
    for (const MenuEntry& item : items)
        MenuAppend(menu, item);
    return menu;
}

void MenuTrack(HWND owner, Menu& menu)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    // Windows does not close a popup on a click elsewhere unless its owner is in the foreground.
    Sys().SetForegroundWindow(owner);
    Sys().TrackPopupMenu(menu.GetHandle(), cursor, owner);
    menu.Destroy();
}
