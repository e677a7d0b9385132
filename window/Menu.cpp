/*
 * Wraps one system menu handle and looks after the brushes and bitmaps attached to it, which the
 * system does not free with the menu. A handle enters through Take, which also records whether
 * Destroy may destroy the menu; copies of an object see the same handle and the same flag. Item
 * queries and changes go through a MENUITEMINFOW whose mask names the fields in play. A
 * process-wide map remembers which menu set a background brush and which sub-menus share it, so
 * replacing or destroying that menu can take the brush away everywhere first. Old brushes and
 * bitmaps have to be fetched from the menu before new ones are written, since the menu is the
 * place where their handles are kept.
 */
#include "window/Menu.h"

#include "core/TextConvert.h"
#include "graphics/Bitmap.h"
#include "window/BackgroundPainter.h"
#include "window/ModuleInstance.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// For the calls that take an MF_ flag; the MENUITEMINFOW calls take the bool itself.
UINT PositionFlag(bool byPosition)
{
    return byPosition ? MF_BYPOSITION : MF_BYCOMMAND;
}

// The system rejects the structure without its cbSize. Fields outside the mask stay zero after a
// read, so later code may test them for null.
MENUITEMINFOW ItemInfo(UINT mask)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    return info;
}

bool ReadItem(HMENU menu, UINT item, bool byPosition, MENUITEMINFOW& info)
{
    return GetMenuItemInfoW(menu, item, byPosition, &info) != FALSE;
}

bool WriteItem(HMENU menu, UINT item, bool byPosition, const MENUITEMINFOW& info)
{
    return SetMenuItemInfoW(menu, item, byPosition, &info) != FALSE;
}

// HBMMENU_CALLBACK and HBMMENU_SYSTEM to HBMMENU_POPUP_MINIMIZE stand for pictures the system
// draws itself; they are no GDI objects.
bool IsBitmapObject(HBITMAP bitmap)
{
    // HBMMENU_CALLBACK is -1, the largest value once unsigned, so the range test alone would let
    // it through. The other markers end at 11, HBMMENU_POPUP_MINIMIZE: 11 is refused, a real
    // handle lies above it.
    return bitmap && bitmap != HBMMENU_CALLBACK &&
           reinterpret_cast<ULONG_PTR>(bitmap) > reinterpret_cast<ULONG_PTR>(HBMMENU_POPUP_MINIMIZE);
}

// Each object once: one bitmap may serve as both marks, or on several items.
void DeleteBitmaps(std::vector<HBITMAP> bitmaps)
{
    // Sorting puts equal handles side by side, which unique needs: {A, B, A} becomes {A, A, B},
    // then {A, B}.
    std::sort(bitmaps.begin(), bitmaps.end());
    bitmaps.erase(std::unique(bitmaps.begin(), bitmaps.end()), bitmaps.end());
    for (HBITMAP bitmap : bitmaps)
        if (IsBitmapObject(bitmap))
            DeleteObject(bitmap);
}

std::vector<HBITMAP> ItemBitmaps(const MENUITEMINFOW& info)
{
    return {info.hbmpItem, info.hbmpChecked, info.hbmpUnchecked};
}

// Null both when the menu has no brush and when it cannot be read; ReleaseBackground does nothing
// in either case.
HBRUSH BackgroundOf(HMENU menu)
{
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_BACKGROUND;
    return GetMenuInfo(menu, &info) ? info.hbrBack : nullptr;
}

bool SetBackgroundOf(HMENU menu, HBRUSH brush, DWORD mask)
{
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = mask;
    info.hbrBack = brush;
    return SetMenuInfo(menu, &info) != FALSE;
}

// Collects sub-menus at any depth. The search in `found` lists a sub-menu used in two places once
// and also ends the recursion should menus contain each other. An invalid menu has a count of -1,
// so the loop does not run.
void CollectSubMenus(HMENU menu, std::vector<HMENU>& found)
{
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        HMENU subMenu = GetSubMenu(menu, position);
        if (subMenu && std::find(found.begin(), found.end(), subMenu) == found.end()) {
            found.push_back(subMenu);
            CollectSubMenus(subMenu, found);
        }
    }
}

// A brush applied to sub-menus is one handle in several menus. Its record names the menu that
// set it, so a sub-menu never deletes its parent's brush, and the menus it was applied to, so
// none keeps it once it is deleted.
struct BrushRecord {
    HMENU setter = nullptr;
    std::vector<HMENU> users;
};

std::map<HBRUSH, BrushRecord>& Brushes()
{
    static std::map<HBRUSH, BrushRecord> brushes;
    return brushes;
}

// Before the menu's brush is replaced or the menu goes: deletes the brush unless another menu
// set it for this one.
void ReleaseBackground(HMENU menu)
{
    // The brush is read from the menu itself, so this must run while the menu is alive and still
    // has the old brush.
    HBRUSH brush = BackgroundOf(menu);
    if (!brush)
        return;
    auto& brushes = Brushes();
    auto found = brushes.find(brush);
    if (found != brushes.end()) {
        // If menu P set brush B for itself and its sub-menu S, releasing S stops here and B lives
        // on for P. Releasing P goes on, takes B out of S and deletes it.
        if (found->second.setter != menu)
            return;
        // A listed sub-menu may have been destroyed or given another brush since, so only those
        // still showing this brush are cleared. The setter is not in need of it: its brush is
        // about to be replaced or the menu destroyed.
        for (HMENU user : found->second.users)
            if (IsMenu(user) && BackgroundOf(user) == brush)
                SetBackgroundOf(user, nullptr, MIM_BACKGROUND);
        brushes.erase(found);
    }
    DeleteObject(brush);
}

// Takes over the brush: it ends up recorded for the menu or, when the menu refuses it, deleted.
// Callers run ReleaseBackground first, because the old brush can no longer be found once this has
// replaced it.
bool ApplyBackground(HMENU menu, HBRUSH brush, bool applyToSubMenus)
{
    const DWORD mask = MIM_BACKGROUND | (applyToSubMenus ? MIM_APPLYTOSUBMENUS : 0);
    if (!SetBackgroundOf(menu, brush, mask)) {
        if (brush)
            DeleteObject(brush);
        return false;
    }
    // A null brush has been written by now, which removes the background, but the result still
    // tells the caller that no brush was set.
    if (!brush)
        return false;
    // The system applied the brush to the sub-menus present at this moment, so the same set is
    // recorded now; sub-menus added later do not have it.
    BrushRecord record{menu, {}};
    if (applyToSubMenus)
        CollectSubMenus(menu, record.users);
    Brushes()[brush] = std::move(record);
    return true;
}

}  // namespace

// The state exists from the start, so methods use it without a test. Because copies share it, a
// Destroy through one copy leaves the others without a handle too.
Menu::Menu() : state_(std::make_shared<State>()) {}

// A failed create or load arrives here as null and becomes false, with the state unchanged.
bool Menu::Take(HMENU menu, bool owned)
{
    if (!menu)
        return false;
    state_->handle = menu;
    state_->owned = owned;
    return true;
}

bool Menu::Create()
{
    // The handle test comes first so that no menu is created when the object could not hold it.
    // The other methods that supply a handle use the same order.
    return !GetHandle() && Take(CreateMenu(), true);
}

bool Menu::CreatePopup()
{
    return !GetHandle() && Take(CreatePopupMenu(), true);
}

bool Menu::FromSystemMenu(HWND window)
{
    // FALSE asks for the window's own copy of the system menu, which can be changed. The window
    // keeps it, hence not owned.
    return !GetHandle() && Take(GetSystemMenu(window, FALSE), false);
}

bool Menu::ResetSystemMenu(HWND window) const
{
    // With TRUE the system answers null whether or not it reset the menu.
    GetSystemMenu(window, TRUE);
    return IsWindow(window) != FALSE;
}

bool Menu::Load(int resourceId)
{
    return !GetHandle() &&
           Take(LoadMenuW(ModuleInstance(), MAKEINTRESOURCEW(resourceId)), true);
}

bool Menu::Destroy()
{
    // Handle and flag are cleared before any work, so a second Destroy, also through a copy, finds
    // nothing and returns false.
    HMENU menu = std::exchange(state_->handle, nullptr);
    const bool owned = std::exchange(state_->owned, false);
    if (!menu)
        return false;
    if (!owned)
        return true;
    // Brush and bitmaps go first, as both are looked up through the live menu. DestroyMenu also
    // destroys attached sub-menus, so handles borrowed from GetSubMenu are dead afterwards.
    ReleaseBackground(menu);
    FreeItemBitmaps(menu);
    return DestroyMenu(menu) != FALSE;
}

void Menu::FreeItemBitmaps(HMENU menu) const
{
    // Bitmaps are gathered over the whole menu and deleted after the loop, because a bitmap shared
    // by two items must be deleted once, and only when both have let go of it.
    std::vector<HBITMAP> bitmaps;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info = ItemInfo(MIIM_BITMAP | MIIM_CHECKMARKS);
        if (!ReadItem(menu, position, true, info))
            continue;
        bool cleared = false;
        // Only real bitmaps are taken out; a system marker stays in its field and is written back
        // unchanged.
        for (HBITMAP* field : {&info.hbmpItem, &info.hbmpChecked, &info.hbmpUnchecked}) {
            if (IsBitmapObject(*field)) {
                bitmaps.push_back(std::exchange(*field, nullptr));
                cleared = true;
            }
        }
        // No item may keep a deleted bitmap: a later Destroy would delete it again.
        if (cleared)
            WriteItem(menu, position, true, info);
    }
    DeleteBitmaps(std::move(bitmaps));
}

HMENU Menu::GetHandle() const
{
    return state_->handle;
}

bool Menu::SetHandle(HMENU menu)
{
    return !GetHandle() && Take(menu, true);
}

bool Menu::Borrow(HMENU menu)
{
    return !GetHandle() && Take(menu, false);
}

bool Menu::AppendSubMenu(const Menu& subMenu, const ByteArray& text)
{
    // With MF_POPUP the id argument carries the sub-menu's handle. Once attached, the sub-menu is
    // destroyed together with this menu.
    return AppendMenuW(GetHandle(), MF_POPUP | MF_BYPOSITION,
                       reinterpret_cast<UINT_PTR>(subMenu.GetHandle()), WidePointer(text)) != FALSE;
}

bool Menu::AppendSubMenuA(const Menu& subMenu, const std::string& text)
{
    return AppendSubMenu(subMenu, TextToWide(text));
}

bool Menu::InsertSubMenu(const Menu& subMenu, const ByteArray& text, std::optional<UINT> position)
{
    // Positions count from 0, so in a menu of 3 items position 3 is the end.
    const UINT at = position ? *position : static_cast<UINT>(GetItemCount());
    return InsertMenuW(GetHandle(), at, MF_POPUP | MF_BYPOSITION,
                       reinterpret_cast<UINT_PTR>(subMenu.GetHandle()), WidePointer(text)) != FALSE;
}

bool Menu::InsertSubMenuA(const Menu& subMenu, const std::string& text, std::optional<UINT> position)
{
    return InsertSubMenu(subMenu, TextToWide(text), position);
}

bool Menu::SetToWindow(HWND window)
{
    // The window's previous menu is not destroyed by this call and remains its holder's concern. A
    // null handle takes the menu off the window.
    const bool set = SetMenu(window, GetHandle()) != FALSE;
    DrawMenuBar(window);
    return set;
}

bool Menu::SetBackColor(COLORREF colour, bool applyToSubMenus)
{
    ReleaseBackground(GetHandle());
    return ApplyBackground(GetHandle(), CreateSolidBrush(colour), applyToSubMenus);
}

bool Menu::SetBackImage(const Image& image, std::optional<COLORREF> colour, bool applyToSubMenus)
{
    ReleaseBackground(GetHandle());
    const COLORREF background = colour ? *colour : GetSysColor(COLOR_BTNFACE);
    HBITMAP bitmap = image.ToHBitmap(ColorRefToArgb(background));
    // Without a bitmap the brush is null, and ApplyBackground then leaves the menu with no
    // background and returns false.
    HBRUSH brush = bitmap ? CreatePatternBrush(bitmap) : nullptr;
    const bool set = ApplyBackground(GetHandle(), brush, applyToSubMenus);
    // The pattern brush keeps its own copy of the picture, so the bitmap can go at once.
    if (bitmap)
        DeleteObject(bitmap);
    return set;
}

Menu Menu::GetSubMenu(int position) const
{
    Menu subMenu;
    // Borrowed, because the parent menu destroys it. Borrow refuses null, which leaves the result
    // without a handle.
    subMenu.Borrow(::GetSubMenu(GetHandle(), position));
    return subMenu;
}

int Menu::GetItemId(int position) const
{
    // An item that opens a sub-menu has no command id and gives -1.
    return static_cast<int>(GetMenuItemID(GetHandle(), position));
}

bool Menu::AppendItem(const ByteArray& text, UINT id)
{
    return AppendMenuW(GetHandle(), MF_STRING, id, WidePointer(text)) != FALSE;
}

bool Menu::AppendItemA(const std::string& text, UINT id)
{
    return AppendItem(TextToWide(text), id);
}

bool Menu::AppendSeparator()
{
    return AppendMenuW(GetHandle(), MF_SEPARATOR, 0, nullptr) != FALSE;
}

bool Menu::InsertItem(const ByteArray& text, UINT position, UINT id)
{
    return InsertMenuW(GetHandle(), position, MF_BYPOSITION | MF_STRING, id, WidePointer(text)) !=
           FALSE;
}

bool Menu::InsertItemA(const std::string& text, UINT position, UINT id)
{
    return InsertItem(TextToWide(text), position, id);
}

bool Menu::InsertSeparator(UINT position)
{
    return InsertMenuW(GetHandle(), position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr) != FALSE;
}

bool Menu::CheckRadioItem(UINT checkPosition, UINT firstPosition, UINT lastPosition)
{
    // Checks one item with a round mark and clears the others from first to last, both ends
    // included.
    return CheckMenuRadioItem(GetHandle(), firstPosition, lastPosition, checkPosition,
                              MF_BYPOSITION) != FALSE;
}

int Menu::TrackPopup(int x, int y, HWND owner, UINT flags) const
{
    // Without the owner in the foreground, a click outside the menu may not close it.
    SetForegroundWindow(owner);
    return TrackPopupMenu(GetHandle(), flags, x, y, 0, owner, nullptr);
}

ByteArray Menu::GetItemText(UINT item, bool byPosition) const
{
    const UINT flags = PositionFlag(byPosition);
    // With no buffer the call returns the length in characters, without the NUL.
    const int length = GetMenuStringW(GetHandle(), item, nullptr, 0, flags);
    if (length <= 0)
        return WideBytes({});
    // Two bytes a character plus two for the NUL: 5 characters need 12 bytes, and the call below
    // is told 6 characters.
    ByteArray text(2 * static_cast<std::size_t>(length) + 2, 0);
    if (GetMenuStringW(GetHandle(), item, reinterpret_cast<wchar_t*>(text.data()), length + 1,
                       flags) == 0)
        return WideBytes({});
    return text;
}

std::string Menu::GetItemTextA(UINT item, bool byPosition) const
{
    return WideToText(GetItemText(item, byPosition));
}

UINT Menu::GetItemType(UINT item, bool byPosition) const
{
    MENUITEMINFOW info = ItemInfo(MIIM_FTYPE);
    // The 0 of a failed read equals MFT_STRING, so a caller cannot tell a missing item from a
    // plain text item.
    return ReadItem(GetHandle(), item, byPosition, info) ? info.fType : 0;
}

RECT Menu::GetItemRect(HWND window, UINT position) const
{
    RECT rect{};
    if (!GetMenuItemRect(window, GetHandle(), position, &rect))
        rect = RECT{};
    return rect;
}

ULONG_PTR Menu::GetItemData(UINT item, bool byPosition) const
{
    MENUITEMINFOW info = ItemInfo(MIIM_DATA);
    return ReadItem(GetHandle(), item, byPosition, info) ? info.dwItemData : 0;
}

int Menu::GetItemCount() const
{
    return GetMenuItemCount(GetHandle());
}

int Menu::GetItemState(UINT item, bool byPosition) const
{
    // For an item with a sub-menu the low byte holds the flags and the next byte the sub-menu's
    // item count, so compare single flags, not the whole value.
    return static_cast<int>(GetMenuState(GetHandle(), item, PositionFlag(byPosition)));
}

int Menu::GetDefaultItem(UINT flags, bool byPosition) const
{
    return static_cast<int>(GetMenuDefaultItem(GetHandle(), byPosition, flags));
}

int Menu::ItemFromPoint(HWND window, int x, int y) const
{
    return MenuItemFromPoint(window, GetHandle(), POINT{x, y});
}

bool Menu::GetItemBitmap(UINT item, Bitmap& bitmap, bool byPosition) const
{
    MENUITEMINFOW info = ItemInfo(MIIM_BITMAP);
    return ReadItem(GetHandle(), item, byPosition, info) && bitmap.FromHBitmap(info.hbmpItem);
}

bool Menu::GetItemCheckBitmaps(UINT item, Bitmap& unchecked, Bitmap& checked, bool byPosition) const
{
    MENUITEMINFOW info = ItemInfo(MIIM_CHECKMARKS);
    if (!ReadItem(GetHandle(), item, byPosition, info))
        return false;
    // `copied` stands on the right of && below so that the second mark is copied even when the
    // first failed.
    bool copied = true;
    if (info.hbmpUnchecked)
        copied = unchecked.FromHBitmap(info.hbmpUnchecked) && copied;
    if (info.hbmpChecked)
        copied = checked.FromHBitmap(info.hbmpChecked) && copied;
    return copied;
}

bool Menu::RemoveItem(UINT item, bool byPosition)
{
    // Read before the removal, after which the bitmaps could no longer be reached. RemoveMenu,
    // unlike DeleteMenu, detaches a sub-menu without destroying it.
    MENUITEMINFOW info = ItemInfo(MIIM_BITMAP | MIIM_CHECKMARKS);
    if (ReadItem(GetHandle(), item, byPosition, info))
        DeleteBitmaps(ItemBitmaps(info));
    return RemoveMenu(GetHandle(), item, PositionFlag(byPosition)) != FALSE;
}

int Menu::CheckItem(UINT item, bool checked, bool byPosition)
{
    const UINT flags = (checked ? MF_CHECKED : MF_UNCHECKED) | PositionFlag(byPosition);
    return static_cast<int>(CheckMenuItem(GetHandle(), item, flags));
}

bool Menu::IsItemChecked(UINT item, bool byPosition) const
{
    // A missing item answers -1, every bit set.
    const int state = GetItemState(item, byPosition);
    return state != -1 && (state & MF_CHECKED) != 0;
}

bool Menu::SetItemId(UINT item, UINT id, bool byPosition)
{
    MENUITEMINFOW info = ItemInfo(MIIM_ID);
    info.wID = id;
    return WriteItem(GetHandle(), item, byPosition, info);
}

bool Menu::SetItemText(UINT item, const ByteArray& text, bool byPosition)
{
    MENUITEMINFOW info = ItemInfo(MIIM_STRING);
    // The cast only satisfies the structure's type; the system reads the text when setting it.
    info.dwTypeData = const_cast<wchar_t*>(WidePointer(text));
    return WriteItem(GetHandle(), item, byPosition, info);
}

bool Menu::SetItemTextA(UINT item, const std::string& text, bool byPosition)
{
    return SetItemText(item, TextToWide(text), byPosition);
}

bool Menu::SetItemType(UINT item, UINT type, bool byPosition)
{
    MENUITEMINFOW info = ItemInfo(MIIM_FTYPE);
    info.fType = type;
    return WriteItem(GetHandle(), item, byPosition, info);
}

bool Menu::SetItemData(UINT item, ULONG_PTR data, bool byPosition)
{
    MENUITEMINFOW info = ItemInfo(MIIM_DATA);
    info.dwItemData = data;
    return WriteItem(GetHandle(), item, byPosition, info);
}

bool Menu::SetItemBitmap(UINT item, const Image& image, bool byPosition)
{
    MENUITEMINFOW info = ItemInfo(MIIM_BITMAP);
    // This read both proves that the item exists before a bitmap is made and fetches the old one
    // to delete.
    if (!ReadItem(GetHandle(), item, byPosition, info))
        return false;
    DeleteBitmaps({info.hbmpItem});
    info.hbmpItem = image.ToHBitmap();
    if (!WriteItem(GetHandle(), item, byPosition, info)) {
        // The item did not take the new bitmap, so it would have no owner.
        DeleteBitmaps({info.hbmpItem});
        return false;
    }
    // A failed conversion has been written as null: the item has lost its old bitmap and the
    // result is false.
    return info.hbmpItem != nullptr;
}

bool Menu::SetItemCheckBitmaps(UINT item, const Image& unchecked, const Image& checked,
                               bool byPosition)
{
    MENUITEMINFOW info = ItemInfo(MIIM_CHECKMARKS);
    if (!ReadItem(GetHandle(), item, byPosition, info))
        return false;
    // Both marks go in one list, so a bitmap serving as both is deleted once.
    DeleteBitmaps({info.hbmpChecked, info.hbmpUnchecked});
    info.hbmpChecked = checked.ToHBitmap();
    info.hbmpUnchecked = unchecked.ToHBitmap();
    if (!WriteItem(GetHandle(), item, byPosition, info)) {
        DeleteBitmaps({info.hbmpChecked, info.hbmpUnchecked});
        return false;
    }
    // False when either conversion failed, although the other mark is then set.
    return info.hbmpChecked && info.hbmpUnchecked;
}

bool Menu::SetItemState(UINT item, UINT state, bool byPosition)
{
    MENUITEMINFOW info = ItemInfo(MIIM_STATE);
    // The whole state is replaced: passing MFS_CHECKED alone also enables a greyed item. To change
    // one flag, start from the current state.
    info.fState = state;
    return WriteItem(GetHandle(), item, byPosition, info);
}

bool Menu::SetDefaultItem(UINT item, bool byPosition)
{
    // An item of -1 leaves the menu without a default item.
    return SetMenuDefaultItem(GetHandle(), item, byPosition) != FALSE;
}
