/*
 * Checks Menu by changing menus through it and reading the result back with plain Win32 calls, so
 * wrapper and system are compared independently. Much of it concerns ownership: which Destroy ends
 * a menu, and which call deletes the brushes and bitmaps attached to it. To test that, a raw
 * handle is noted first, the Menu call is made, and the handle is then probed for life. The
 * fixtures supply a two-item popup or a menu bar on a window and destroy them at the end; items
 * are addressed by position or by id, chosen by a flag.
 */
#include "WindowTestSupport.h"

#include "core/TextConvert.h"
#include "graphics/Bitmap.h"
#include "window/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Gives null both for a menu without a background brush and for a handle that is no longer a menu.
HBRUSH BackgroundOf(HMENU menu)
{
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_BACKGROUND;
    return GetMenuInfo(menu, &info) ? info.hbrBack : nullptr;
}

// Looks the item up by position. If there is no such item, the zeroed structure comes back, so its
// bitmap handles read as null.
MENUITEMINFOW BitmapsOf(HMENU menu, UINT position)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP | MIIM_CHECKMARKS;
    GetMenuItemInfoW(menu, position, TRUE, &info);
    return info;
}

bool IsAlive(HGDIOBJ object)
{
    // GetObjectType returns 0 for a handle that names no GDI object. Handle values can be reused,
    // so the answer is meaningful only while no new object has taken over the old value.
    return GetObjectType(object) != 0;
}

// The size serves as a mark: giving bitmaps different widths lets a test tell which one it reads
// back.
Bitmap MakeBitmap(int size)
{
    Bitmap bitmap;
    bitmap.Create(size, size);
    return bitmap;
}

// The bytes include the closing two-byte NUL, as the sizes in the MenuText table show.
ByteArray Wide(std::u16string_view text)
{
    return WideBytes(text);
}

// A popup with two items, destroyed with Menu::Destroy at the end.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu.CreatePopup());
        ASSERT_TRUE(menu.AppendItem(Wide(u"first"), 101));
        ASSERT_TRUE(menu.AppendItem(Wide(u"second"), 102));
    }
    // A test may have destroyed the menu already; Destroy on an empty object just returns false,
    // so the result is ignored.
    void TearDown() override { menu.Destroy(); }

    // A popup appended to `menu` as its third item.
    Menu AppendPopup()
    {
        // The returned object and item 2 of `menu` refer to the same popup. A test that destroys
        // the popup itself first takes the item out with RemoveItem, so `menu` is not left with an
        // item for a dead popup.
        Menu subMenu;
        subMenu.CreatePopup();
        subMenu.AppendItem(Wide(u"inner"), 201);
        menu.AppendSubMenu(subMenu, Wide(u"sub"));
        return subMenu;
    }

    // Starts with id 101 at position 0 and id 102 at position 1; the tests use both ways to reach
    // the same item.
    Menu menu;
};

// One way of giving a Menu a handle. The function returns what the call returned, so one test body
// can cover them all.
struct GiveCase {
    const char* name;
    std::function<bool(Menu&)> give;
};

class MenuGiving : public ::testing::TestWithParam<GiveCase> {};

TEST_P(MenuGiving, RefusesWhenTheObjectHasAHandle)
{
    Menu menu;
    ASSERT_TRUE(menu.Create());
    HMENU first = menu.GetHandle();
    // An object that holds a menu must refuse a second one and keep the first, or the first handle
    // would be lost without being destroyed.
    EXPECT_FALSE(GetParam().give(menu));
    EXPECT_EQ(menu.GetHandle(), first);
    EXPECT_TRUE(menu.Destroy());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuGiving,
    ::testing::Values(GiveCase{"Create", [](Menu& m) { return m.Create(); }},
                      GiveCase{"CreatePopup", [](Menu& m) { return m.CreatePopup(); }},
                      GiveCase{"Load", [](Menu& m) { return m.Load(1); }},
                      GiveCase{"FromSystemMenu",
                               [](Menu& m) {
                                   ScopedWindow window(CreatePlain());
                                   return m.FromSystemMenu(window);
                               }},
                      GiveCase{"SetHandle",
                               [](Menu& m) {
                                   HMENU other = CreatePopupMenu();
                                   const bool taken = m.SetHandle(other);
                                   // The handle was refused, so it still belongs to this case,
                                   // which has to destroy it.
                                   DestroyMenu(other);
                                   return taken;
                               }}),
    [](const ::testing::TestParamInfo<GiveCase>& info) { return std::string(info.param.name); });

TEST(Menu, NothingToTakeLeavesTheObjectEmpty)
{
    Menu menu;
    EXPECT_FALSE(menu.SetHandle(nullptr));
    EXPECT_FALSE(menu.Load(4711));
    EXPECT_EQ(menu.GetHandle(), nullptr);
    EXPECT_FALSE(menu.Destroy());
    // An empty object reports -1 items, which keeps it apart from an existing menu with 0 items.
    EXPECT_EQ(menu.GetItemCount(), -1);
}

TEST(Menu, CopiesShareTheHandle)
{
    Menu menu;
    ASSERT_TRUE(menu.CreatePopup());
    HMENU handle = menu.GetHandle();
    // The copy shares the state behind the handle and not just its value: destroying through the
    // copy also empties the original.
    Menu copy = menu;
    EXPECT_EQ(copy.GetHandle(), handle);
    EXPECT_TRUE(copy.Destroy());
    EXPECT_EQ(menu.GetHandle(), nullptr);
    EXPECT_FALSE(IsMenu(handle));
}

TEST(Menu, DestroyingTheObjectLeavesTheMenuAndItsBitmaps)
{
    HMENU handle = nullptr;
    HBITMAP bitmap = nullptr;
    {
        Menu menu;
        ASSERT_TRUE(menu.CreatePopup());
        ASSERT_TRUE(menu.AppendItem(Wide(u"item"), 1));
        // The temporary Bitmap is gone after this statement, yet the item's bitmap is alive below,
        // so the item does not depend on the Bitmap passed in.
        ASSERT_TRUE(menu.SetItemBitmap(0, MakeBitmap(16), true));
        handle = menu.GetHandle();
        bitmap = BitmapsOf(handle, 0).hbmpItem;
    }
    EXPECT_TRUE(IsMenu(handle));
    EXPECT_TRUE(IsAlive(bitmap));
    Menu again;
    // Going out of scope released nothing. A new object can adopt the handle, and its Destroy then
    // ends the menu together with the item's bitmap.
    ASSERT_TRUE(again.SetHandle(handle));
    EXPECT_TRUE(again.Destroy());
    EXPECT_FALSE(IsMenu(handle));
    EXPECT_FALSE(IsAlive(bitmap));
}

TEST(Menu, DestroyOfASystemMenuLetsGoWithoutDestroying)
{
    ScopedWindow window(CreatePlain());
    Menu menu;
    ASSERT_TRUE(menu.FromSystemMenu(window));
    HMENU system = menu.GetHandle();
    // The system menu belongs to the window. Destroy succeeds and empties the object, but the
    // window keeps the same menu, as GetSystemMenu confirms.
    EXPECT_TRUE(menu.Destroy());
    EXPECT_EQ(menu.GetHandle(), nullptr);
    EXPECT_TRUE(IsMenu(system));
    EXPECT_EQ(GetSystemMenu(window, FALSE), system);
    EXPECT_TRUE(menu.ResetSystemMenu(window));
    EXPECT_FALSE(menu.ResetSystemMenu(nullptr));
}

TEST_F(MenuTest, DestroyOfAHandedOutSubMenuLetsGoWithoutDestroying)
{
    Menu owned = AppendPopup();
    Menu handedOut = menu.GetSubMenu(2);
    ASSERT_EQ(handedOut.GetHandle(), owned.GetHandle());
    // A Menu obtained from GetSubMenu only borrows the popup, so Destroy empties that object while
    // the popup lives on in its parent.
    EXPECT_TRUE(handedOut.Destroy());
    EXPECT_EQ(handedOut.GetHandle(), nullptr);
    EXPECT_TRUE(IsMenu(owned.GetHandle()));
    // Item 0 is an ordinary entry without a popup, which gives an empty Menu.
    EXPECT_EQ(menu.GetSubMenu(0).GetHandle(), nullptr);
}

TEST_F(MenuTest, DestroyEndsTheMenuAndItsOwnBitmaps)
{
    ASSERT_TRUE(menu.SetItemBitmap(0, MakeBitmap(16), true));
    ASSERT_TRUE(menu.SetBackColor(RGB(1, 2, 3)));
    HMENU handle = menu.GetHandle();
    HBITMAP bitmap = BitmapsOf(handle, 0).hbmpItem;
    HBRUSH brush = BackgroundOf(handle);
    EXPECT_TRUE(menu.Destroy());
    EXPECT_EQ(menu.GetHandle(), nullptr);
    EXPECT_FALSE(IsMenu(handle));
    EXPECT_FALSE(IsAlive(bitmap));
    EXPECT_FALSE(IsAlive(brush));
    // After Destroy the object is empty again and may take a new menu, which TearDown then
    // destroys.
    EXPECT_TRUE(menu.CreatePopup());
}

// `bytes` counts two bytes per UTF-16 unit plus the NUL: "abc" gives (3 + 1) * 2 = 8, and the
// empty text still gives 2.
struct TextCase {
    const char* name;
    std::u16string text;
    std::size_t bytes;
};

class MenuText : public MenuTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MenuText, ComesBackWithItsNul)
{
    ASSERT_TRUE(menu.AppendItem(Wide(GetParam().text), 103));
    const ByteArray text = menu.GetItemText(2, true);
    EXPECT_EQ(text.size(), GetParam().bytes);
    EXPECT_EQ(text, Wide(GetParam().text));
    // Reads the same item once by position 2 and once by id 103; both must give identical bytes.
    EXPECT_EQ(menu.GetItemText(103, false), text);
}

INSTANTIATE_TEST_SUITE_P(Table, MenuText,
                         ::testing::Values(TextCase{"Latin", u"abc", 8},
                                           TextCase{"Chinese", u"\u4E2D\u6587", 6},
                                           TextCase{"Empty", u"", 2}),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MenuTest, EightBitTextsGoThroughCodePage936)
{
    const std::string chinese = "\xD6\xD0\xCE\xC4";  // 中文
    ASSERT_TRUE(menu.AppendItemA(chinese, 103));
    EXPECT_EQ(menu.GetItemText(2, true), Wide(u"\u4E2D\u6587"));
    // The 8-bit form comes back as a plain string without the NUL that the wide form carries in
    // its bytes.
    EXPECT_EQ(menu.GetItemTextA(2, true), chinese);
    ASSERT_TRUE(menu.SetItemTextA(0, "abc", true));
    EXPECT_EQ(menu.GetItemTextA(101, false), "abc");
    ASSERT_TRUE(menu.InsertItemA("top", 0, 100));
    EXPECT_EQ(menu.GetItemText(0, true), Wide(u"top"));
}

TEST_F(MenuTest, MissingItemsHaveTheEmptyText)
{
    ASSERT_TRUE(menu.AppendSeparator());
    // A separator and a position past the end give the same answer: just the NUL, not an empty
    // array.
    EXPECT_EQ(menu.GetItemText(2, true), Wide(u""));
    EXPECT_EQ(menu.GetItemText(9, true), Wide(u""));
    EXPECT_EQ(menu.GetItemTextA(9, true), "");
}

TEST_F(MenuTest, InsertSubMenuWithoutAPositionAppends)
{
    Menu subMenu;
    ASSERT_TRUE(subMenu.CreatePopup());
    // With no position the popup goes to the end, behind the two fixture items, so it becomes item
    // 2.
    ASSERT_TRUE(menu.InsertSubMenu(subMenu, Wide(u"end")));
    EXPECT_EQ(menu.GetItemCount(), 3);
    EXPECT_EQ(menu.GetSubMenu(2).GetHandle(), subMenu.GetHandle());
    EXPECT_EQ(menu.GetItemText(2, true), Wide(u"end"));

    Menu front;
    ASSERT_TRUE(front.CreatePopup());
    ASSERT_TRUE(menu.InsertSubMenuA(front, "front", 0));
    EXPECT_EQ(menu.GetSubMenu(0).GetHandle(), front.GetHandle());
    // Inserting at 0 moved everything up by one, so the popup that was item 2 is now item 3.
    EXPECT_EQ(menu.GetSubMenu(3).GetHandle(), subMenu.GetHandle());
}

TEST_F(MenuTest, InsertedItemsAndSeparatorsTakeTheirPositions)
{
    ASSERT_TRUE(menu.InsertItem(Wide(u"zero"), 0, 100));
    ASSERT_TRUE(menu.InsertSeparator(1));
    ASSERT_TRUE(menu.AppendSeparator());
    // The order is now zero, separator, first, second, separator: "first" with id 101 has moved
    // from position 0 to 2.
    EXPECT_EQ(menu.GetItemCount(), 5);
    EXPECT_EQ(menu.GetItemId(0), 100);
    EXPECT_EQ(menu.GetItemType(1, true) & MFT_SEPARATOR, static_cast<UINT>(MFT_SEPARATOR));
    EXPECT_EQ(menu.GetItemId(2), 101);
    EXPECT_EQ(menu.GetItemType(4, true) & MFT_SEPARATOR, static_cast<UINT>(MFT_SEPARATOR));
}

TEST_F(MenuTest, ItemAttributesAreWrittenAndRead)
{
    ASSERT_TRUE(menu.SetItemId(0, 150, true));
    EXPECT_EQ(menu.GetItemId(0), 150);
    // Uses the new id 150; the item no longer answers to 101.
    ASSERT_TRUE(menu.SetItemData(150, 0x12345678, false));
    EXPECT_EQ(menu.GetItemData(0, true), 0x12345678u);
    ASSERT_TRUE(menu.SetItemType(1, MFT_RADIOCHECK, true));
    EXPECT_EQ(menu.GetItemType(102, false) & MFT_RADIOCHECK, static_cast<UINT>(MFT_RADIOCHECK));
    ASSERT_TRUE(menu.SetItemState(1, MFS_DISABLED, true));
    // MFS_DISABLED has the same value as MFS_GRAYED and contains the MF_GRAYED bit, so the bit
    // shows up here.
    EXPECT_NE(menu.GetItemState(1, true) & MF_GRAYED, 0);
    ASSERT_TRUE(menu.SetItemText(1, Wide(u"renamed"), true));
    EXPECT_EQ(menu.GetItemText(1, true), Wide(u"renamed"));
    EXPECT_EQ(menu.GetDefaultItem(), -1);
    ASSERT_TRUE(menu.SetDefaultItem(1, true));
    // Item 1 was disabled above, and the search for the default item skips disabled items unless
    // GMDI_USEDISABLED is given. The second argument selects position 1 over id 102.
    EXPECT_EQ(menu.GetDefaultItem(GMDI_USEDISABLED, true), 1);
    EXPECT_EQ(menu.GetDefaultItem(GMDI_USEDISABLED), 102);
    EXPECT_EQ(menu.GetItemId(9), -1);
    EXPECT_EQ(menu.GetItemState(9, true), -1);
}

TEST_F(MenuTest, CheckItemGivesThePreviousState)
{
    // The return value is the state before the call. Item 0 was unchecked, and the later call
    // through its id 101 finds it checked.
    EXPECT_EQ(menu.CheckItem(0, true, true), static_cast<int>(MF_UNCHECKED));
    EXPECT_TRUE(menu.IsItemChecked(101, false));
    EXPECT_EQ(menu.CheckItem(101, false, false), static_cast<int>(MF_CHECKED));
    EXPECT_FALSE(menu.IsItemChecked(0, true));
    EXPECT_EQ(menu.CheckItem(9, true, true), -1);
    // The missing item's -1 has every bit set, MF_CHECKED among them.
    EXPECT_FALSE(menu.IsItemChecked(9, true));
}

TEST_F(MenuTest, CheckRadioItemChecksOneOfTheRange)
{
    // Checks position 1 within the range 0 to 1. Besides the check, the chosen item gets the radio
    // type.
    ASSERT_TRUE(menu.CheckRadioItem(1, 0, 1));
    EXPECT_TRUE(menu.IsItemChecked(1, true));
    EXPECT_FALSE(menu.IsItemChecked(0, true));
    EXPECT_EQ(menu.GetItemType(1, true) & MFT_RADIOCHECK, static_cast<UINT>(MFT_RADIOCHECK));
}

TEST_F(MenuTest, BackColorAppliesToSubMenusByDefault)
{
    Menu subMenu = AppendPopup();
    ASSERT_TRUE(menu.SetBackColor(RGB(10, 20, 30)));
    HBRUSH brush = BackgroundOf(menu.GetHandle());
    ASSERT_NE(brush, nullptr);
    // The sub-menu holds the very same brush handle and not a copy, which is why the tests below
    // settle who may delete it.
    EXPECT_EQ(BackgroundOf(subMenu.GetHandle()), brush);
    LOGBRUSH logBrush{};
    ASSERT_EQ(GetObjectW(brush, sizeof logBrush, &logBrush), static_cast<int>(sizeof logBrush));
    EXPECT_EQ(logBrush.lbColor, RGB(10, 20, 30));
}

TEST_F(MenuTest, BackColorWithTheFlagFalseStaysOnThisMenu)
{
    Menu subMenu = AppendPopup();
    ASSERT_TRUE(menu.SetBackColor(RGB(10, 20, 30), false));
    EXPECT_NE(BackgroundOf(menu.GetHandle()), nullptr);
    EXPECT_EQ(BackgroundOf(subMenu.GetHandle()), nullptr);
}

TEST_F(MenuTest, NewBackgroundDeletesTheOldBrush)
{
    ASSERT_TRUE(menu.SetBackColor(RGB(1, 1, 1)));
    HBRUSH old = BackgroundOf(menu.GetHandle());
    // Setting a new background deletes the colour brush that this menu made before, so repeated
    // changes do not pile up brushes.
    ASSERT_TRUE(menu.SetBackImage(MakeBitmap(8), RGB(255, 0, 0)));
    HBRUSH pattern = BackgroundOf(menu.GetHandle());
    EXPECT_FALSE(IsAlive(old));
    EXPECT_EQ(GetObjectType(pattern), static_cast<DWORD>(OBJ_BRUSH));
    LOGBRUSH logBrush{};
    GetObjectW(pattern, sizeof logBrush, &logBrush);
    EXPECT_EQ(logBrush.lbStyle, static_cast<UINT>(BS_PATTERN));
}

TEST_F(MenuTest, BackImageThatMakesNoBitmapFailsAndLeavesNoBrush)
{
    ASSERT_TRUE(menu.SetBackColor(RGB(1, 1, 1)));
    HBRUSH old = BackgroundOf(menu.GetHandle());
    // An empty Bitmap yields no brush. The call fails, but the old background has gone by then, so
    // failure does not mean the menu is unchanged.
    EXPECT_FALSE(menu.SetBackImage(Bitmap()));
    EXPECT_FALSE(IsAlive(old));
    EXPECT_EQ(BackgroundOf(menu.GetHandle()), nullptr);
}

TEST_F(MenuTest, SubMenuDestroyLeavesTheSharedBrushToItsParent)
{
    Menu subMenu = AppendPopup();
    ASSERT_TRUE(menu.SetBackColor(RGB(5, 5, 5)));
    HBRUSH shared = BackgroundOf(menu.GetHandle());
    ASSERT_EQ(BackgroundOf(subMenu.GetHandle()), shared);
    // Takes the popup out of its parent without destroying it, so that it can then be destroyed on
    // its own.
    ASSERT_TRUE(menu.RemoveItem(2, true));
    EXPECT_TRUE(subMenu.Destroy());
    // The parent made the brush and stays its owner: it still uses it here, and only its own
    // Destroy deletes it.
    EXPECT_TRUE(IsAlive(shared));
    EXPECT_EQ(BackgroundOf(menu.GetHandle()), shared);
    EXPECT_TRUE(menu.Destroy());
    EXPECT_FALSE(IsAlive(shared));
}

TEST_F(MenuTest, ParentsBrushGoesFromTheSubMenusItWasAppliedTo)
{
    Menu subMenu = AppendPopup();
    ASSERT_TRUE(menu.SetBackColor(RGB(5, 5, 5)));
    HBRUSH shared = BackgroundOf(menu.GetHandle());
    // The popup is no longer an item when the parent is destroyed, so walking the parent's items
    // at that moment would not find it, yet its reference to the brush must still be cleared.
    ASSERT_TRUE(menu.RemoveItem(2, true));
    EXPECT_TRUE(menu.Destroy());
    EXPECT_FALSE(IsAlive(shared));
    // The sub-menu keeps no deleted brush that its own Destroy would delete again.
    EXPECT_EQ(BackgroundOf(subMenu.GetHandle()), nullptr);
    EXPECT_TRUE(subMenu.Destroy());
}

TEST_F(MenuTest, SubMenuSetsItsOwnBackgroundWithoutDeletingTheParents)
{
    Menu subMenu = AppendPopup();
    ASSERT_TRUE(menu.SetBackColor(RGB(5, 5, 5)));
    HBRUSH shared = BackgroundOf(menu.GetHandle());
    // Replacing an inherited brush must not delete it, as the parent still paints with it. The new
    // brush belongs to the sub-menu and goes with it.
    ASSERT_TRUE(subMenu.SetBackColor(RGB(6, 6, 6)));
    EXPECT_TRUE(IsAlive(shared));
    HBRUSH own = BackgroundOf(subMenu.GetHandle());
    EXPECT_NE(own, shared);
    ASSERT_TRUE(menu.RemoveItem(2, true));
    EXPECT_TRUE(subMenu.Destroy());
    EXPECT_FALSE(IsAlive(own));
    EXPECT_TRUE(IsAlive(shared));
}

TEST_F(MenuTest, ReplacedItemBitmapIsDeletedAndRemovingTheItemDeletesTheNewOne)
{
    ASSERT_TRUE(menu.SetItemBitmap(0, MakeBitmap(16), true));
    HBITMAP old = BitmapsOf(menu.GetHandle(), 0).hbmpItem;
    ASSERT_TRUE(IsAlive(old));
    // Reaches the item at position 0 through its id. The bitmap set before is deleted because
    // nothing else refers to it once it is replaced.
    ASSERT_TRUE(menu.SetItemBitmap(101, MakeBitmap(12), false));
    HBITMAP replacement = BitmapsOf(menu.GetHandle(), 0).hbmpItem;
    EXPECT_FALSE(IsAlive(old));
    EXPECT_EQ(GetObjectType(replacement), static_cast<DWORD>(OBJ_BITMAP));
    // Removing an item also deletes its bitmap; afterwards no item would lead to the handle any
    // more.
    ASSERT_TRUE(menu.RemoveItem(0, true));
    EXPECT_FALSE(IsAlive(replacement));
    EXPECT_EQ(menu.GetItemCount(), 1);
}

TEST_F(MenuTest, ReplacedCheckMarksAreDeleted)
{
    // The unchecked picture comes first and the checked one second, the order in which
    // GetItemCheckBitmaps gives them back.
    ASSERT_TRUE(menu.SetItemCheckBitmaps(0, MakeBitmap(8), MakeBitmap(9), true));
    MENUITEMINFOW first = BitmapsOf(menu.GetHandle(), 0);
    ASSERT_TRUE(IsAlive(first.hbmpChecked));
    ASSERT_TRUE(IsAlive(first.hbmpUnchecked));
    ASSERT_TRUE(menu.SetItemCheckBitmaps(0, MakeBitmap(10), MakeBitmap(11), true));
    MENUITEMINFOW second = BitmapsOf(menu.GetHandle(), 0);
    EXPECT_FALSE(IsAlive(first.hbmpChecked));
    EXPECT_FALSE(IsAlive(first.hbmpUnchecked));
    ASSERT_TRUE(menu.RemoveItem(101, false));
    EXPECT_FALSE(IsAlive(second.hbmpChecked));
    EXPECT_FALSE(IsAlive(second.hbmpUnchecked));
}

TEST_F(MenuTest, BitmapsReadOutAreCopies)
{
    ASSERT_TRUE(menu.SetItemBitmap(0, MakeBitmap(16), true));
    ASSERT_TRUE(menu.SetItemCheckBitmaps(1, MakeBitmap(8), MakeBitmap(9), true));
    Bitmap item;
    ASSERT_TRUE(menu.GetItemBitmap(0, item, true));
    EXPECT_EQ(item.GetWidth(), 16u);
    Bitmap unchecked;
    Bitmap checked;
    ASSERT_TRUE(menu.GetItemCheckBitmaps(102, unchecked, checked, false));
    EXPECT_EQ(unchecked.GetWidth(), 8u);
    EXPECT_EQ(checked.GetWidth(), 9u);
    // Reading made a separate Bitmap, so the item must still have its own one.
    EXPECT_TRUE(IsAlive(BitmapsOf(menu.GetHandle(), 0).hbmpItem));
    EXPECT_FALSE(menu.GetItemBitmap(9, item, true));
    EXPECT_FALSE(menu.GetItemCheckBitmaps(9, unchecked, checked, true));
}

TEST_F(MenuTest, FreeItemBitmapsDeletesEachOnceAndClearsTheItems)
{
    HBITMAP shared = MakeBitmap(8).ToHBitmap();
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP | MIIM_CHECKMARKS;
    // Puts one bitmap into two fields of the same item through Win32 directly. FreeItemBitmaps has
    // to clear both fields although there is just one object to delete.
    info.hbmpItem = shared;
    info.hbmpChecked = shared;
    ASSERT_TRUE(SetMenuItemInfoW(menu.GetHandle(), 0, TRUE, &info));
    info.fMask = MIIM_BITMAP;
    info.hbmpItem = HBMMENU_POPUP_CLOSE;
    ASSERT_TRUE(SetMenuItemInfoW(menu.GetHandle(), 1, TRUE, &info));

    menu.FreeItemBitmaps(menu.GetHandle());
    EXPECT_FALSE(IsAlive(shared));
    const MENUITEMINFOW first = BitmapsOf(menu.GetHandle(), 0);
    EXPECT_EQ(first.hbmpItem, nullptr);
    EXPECT_EQ(first.hbmpChecked, nullptr);
    // The system's own pictures are no objects: they stay.
    EXPECT_EQ(BitmapsOf(menu.GetHandle(), 1).hbmpItem, HBMMENU_POPUP_CLOSE);
}

TEST_F(MenuTest, ItemBitmapOnAMissingItemFails)
{
    // Position 9 does not exist. These calls must report failure rather than act on another item.
    EXPECT_FALSE(menu.SetItemBitmap(9, MakeBitmap(8), true));
    EXPECT_FALSE(menu.SetItemCheckBitmaps(9, MakeBitmap(8), MakeBitmap(8), true));
    EXPECT_FALSE(menu.RemoveItem(9, true));
}

class MenuBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bar.Create());
        ASSERT_TRUE(bar.AppendItem(Wide(u"File"), 1));
        ASSERT_TRUE(bar.AppendItem(Wide(u"Edit"), 2));
        ASSERT_TRUE(bar.SetToWindow(window));
        // The window is shown so that its menu bar is laid out and the items have rectangles to
        // ask for.
        ShowQuietly(window);
    }
    void TearDown() override
    {
        // Destroying a window also destroys the menu assigned to it, so the bar is detached first
        // and then ended by its own object.
        SetMenu(window, nullptr);
        bar.Destroy();
    }
    ScopedWindow window{CreatePlain(nullptr, WS_OVERLAPPEDWINDOW, {100, 100, 400, 300})};
    Menu bar;
};

TEST_F(MenuBar, SetToWindowMakesItTheWindowsMenu)
{
    EXPECT_EQ(GetMenu(window), bar.GetHandle());
}

TEST_F(MenuBar, ItemFromPointOutsideTheMenuIsMinusOne)
{
    EXPECT_EQ(bar.ItemFromPoint(window, -3000, -3000), -1);
}

TEST_F(MenuBar, ItemRectFindsTheItemAndZerosOnFailure)
{
    const RECT item = bar.GetItemRect(window, 0);
    EXPECT_GT(item.right, item.left);
    // The bar has two items, so position 9 fails and every edge of the rectangle is 0.
    const RECT missing = bar.GetItemRect(window, 9);
    EXPECT_EQ(missing.left, 0);
    EXPECT_EQ(missing.top, 0);
    EXPECT_EQ(missing.right, 0);
    EXPECT_EQ(missing.bottom, 0);
    // Feeds the centre of item 0 back in: the rectangle and the point lookup must use the same
    // coordinates for this to give 0.
    EXPECT_EQ(bar.ItemFromPoint(window, (item.left + item.right) / 2, (item.top + item.bottom) / 2),
              0);
}

void CALLBACK EndTheMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    // TrackPopup runs its own message loop, which delivers the timer, so this ends the menu from
    // within that loop.
    EndMenu();
}

TEST(MenuTrackPopup, EndedFromATimerChoosesNothing)
{
    ScopedWindow owner(CreatePlain(nullptr, WS_OVERLAPPEDWINDOW, {100, 100, 300, 250}));
    ShowQuietly(owner);
    Menu menu;
    ASSERT_TRUE(menu.CreatePopup());
    ASSERT_TRUE(menu.AppendItem(Wide(u"run"), 7));
    SetTimer(nullptr, 0, 100, EndTheMenu);
    Watchdog watchdog;
    // With TPM_RETURNCMD the result is the id of the chosen item. Picking "run" would give 7; a
    // menu closed without a choice gives 0.
    EXPECT_EQ(menu.TrackPopup(150, 150, owner, TPM_RETURNCMD), 0);
    EXPECT_FALSE(Watchdog::Fired());
    EXPECT_TRUE(menu.Destroy());
}

}  // namespace
