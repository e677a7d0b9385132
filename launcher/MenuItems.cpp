/*
 * Each call builds a fresh list in display order, with language keys in place of the texts.
 */
#include "launcher/MenuItems.h"

#include "launcher/WindowCommandIds.h"

namespace {

// It has no text and command id 0, so readers of the list must tell it by its state.
const MenuEntry kSeparator{{}, 0, MenuItemState::Separator};

}  // namespace

std::vector<MenuEntry> TrayMenuItems(bool debug, bool undisturbed)
{
    std::vector<MenuEntry> items;
    // This assigns the whole list, so it has to come before the entries added below.
    if (debug)
        items = {{"menu.refresh", cmd::kReload}, {"menu.openDebug", cmd::kDevTools}, kSeparator, kSeparator};
    items.push_back({"menu.run", cmd::kRunDialog});
    // The check mark is fixed when the list is built; a changed mode shows only in a new list.
    items.push_back({"menu.undisturbedMode", cmd::kUndisturbed,
                     undisturbed ? MenuItemState::Checked : MenuItemState::Normal});
    items.push_back({"menu.set", cmd::kSettings});
    items.push_back({"menu.exit", cmd::kExit});
    return items;
}

std::vector<MenuEntry> SettingsPageMenuItems()
{
    return {{"menu.refresh", cmd::kReload}, {"menu.openDebug", cmd::kDevTools}, kSeparator, {"menu.exit", cmd::kExit}};
}

std::vector<MenuEntry> EditMenuItems()
{
    return {{"menu.revoke", cmd::kUndo},       kSeparator,
            {"menu.cut", cmd::kCut},           {"menu.copy", cmd::kCopy},
            {"menu.paste", cmd::kPaste},       {"menu.del", cmd::kDelete},
            kSeparator,                        {"menu.selectAll", cmd::kSelectAll},
            {"menu.delAll", cmd::kDeleteAll}};
}
