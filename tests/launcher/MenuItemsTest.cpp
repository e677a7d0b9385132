/*
 * Checks the menu builders' results as plain data: the order through a list of ids, then single
 * entries by index for their text key or state.
 */
#include "launcher/MenuItems.h"

#include "launcher/WindowCommandIds.h"

#include <gtest/gtest.h>

namespace {

// A separator becomes 0 whatever its own id, so one comparison covers both order and separators.
std::vector<int> Ids(const std::vector<MenuEntry>& items)
{
    std::vector<int> ids;
    for (const MenuEntry& item : items)
        ids.push_back(item.state == MenuItemState::Separator ? 0 : item.id);
    return ids;
}

TEST(TrayMenu, HasFourItemsOrEightInDeveloperMode)
{
    EXPECT_EQ(Ids(TrayMenuItems(false, false)), (std::vector<int>{1005, 1007, 1002, 1004}));
    // The first flag puts 2001, 2002 and two zeros in front of the same four ids.
    EXPECT_EQ(Ids(TrayMenuItems(true, false)), (std::vector<int>{2001, 2002, 0, 0, 1005, 1007, 1002, 1004}));
    EXPECT_EQ(TrayMenuItems(true, false)[0].textKey, "menu.refresh");
    EXPECT_EQ(TrayMenuItems(false, false)[3].textKey, "menu.exit");
}

TEST(TrayMenu, TheUndisturbedEntryIsCheckedWhileTheModeIsOn)
{
    EXPECT_EQ(TrayMenuItems(false, false)[1].state, MenuItemState::Normal);
    // Compares the whole entry, so a wrong text key or id fails too.
    EXPECT_EQ(TrayMenuItems(false, true)[1], (MenuEntry{"menu.undisturbedMode", cmd::kUndisturbed,
                                                            MenuItemState::Checked}));
}

TEST(PageMenus, SettingsAndEditingMenusInOrder)
{
    EXPECT_EQ(Ids(SettingsPageMenuItems()), (std::vector<int>{2001, 2002, 0, 1004}));
    EXPECT_EQ(Ids(EditMenuItems()), (std::vector<int>{1101, 0, 1102, 1103, 1104, 1105, 0, 1106, 1107}));
    // Separators count in the index: 8 is the ninth entry, id 1107.
    EXPECT_EQ(EditMenuItems()[8].textKey, "menu.delAll");
}

}  // namespace
