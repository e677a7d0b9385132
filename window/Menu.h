// One system menu handle with the operations to create, fill, query, colour and show it.
// Copies share the handle. Destroying the object leaves the menu alone: only Destroy destroys
// it, and only a menu the object made or was handed with SetHandle; a window's system menu and
// a sub-menu from GetSubMenu belong to someone else. The menu's background brush and its items'
// bitmaps, once set here, belong to the menu. Texts without a suffix are UTF-16 byte arrays,
// the A forms 8-bit text in code page 936. A true `byPosition` addresses an item by its 0-based
// position, a false one by its command id.
#pragma once

#include "core/ByteArray.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

class Bitmap;
class Image;

class Menu {
public:
    Menu();

    // Each gives the object its handle and refuses when it has one.
    bool Create();
    bool CreatePopup();
    bool FromSystemMenu(HWND window);
    // The window's system menu back to the default; the object is not touched.
    bool ResetSystemMenu(HWND window) const;
    bool Load(int resourceId);
    // A menu the object does not own is only let go of, which counts as done. Without a handle:
    // false.
    bool Destroy();
    // Deletes the item bitmap and both check marks of every item of `menu`, each object once,
    // and clears them from the items.
    void FreeItemBitmaps(HMENU menu) const;
    HMENU GetHandle() const;
    // Refuses a null handle and an object that has one.
    bool SetHandle(HMENU menu);
    // SetHandle for a menu that stays someone else's (a window's menu bar): Destroy only
    // lets go of it.
    bool Borrow(HMENU menu);

    bool AppendSubMenu(const Menu& subMenu, const ByteArray& text);
    bool AppendSubMenuA(const Menu& subMenu, const std::string& text);
    // Without a position at the end.
    bool InsertSubMenu(const Menu& subMenu, const ByteArray& text,
                       std::optional<UINT> position = std::nullopt);
    bool InsertSubMenuA(const Menu& subMenu, const std::string& text,
                        std::optional<UINT> position = std::nullopt);
    // SetMenu's result; the menu bar is redrawn either way.
    bool SetToWindow(HWND window);
    // False also when the brush could not be made; the menu then has no background brush.
    bool SetBackColor(COLORREF colour, bool applyToSubMenus = true);
    // Transparent pixels take `colour`, the button face when none is given.
    bool SetBackImage(const Image& image, std::optional<COLORREF> colour = std::nullopt,
                      bool applyToSubMenus = true);
    // An object without a handle when there is no sub-menu there.
    Menu GetSubMenu(int position) const;
    int GetItemId(int position) const;

    bool AppendItem(const ByteArray& text, UINT id);
    bool AppendItemA(const std::string& text, UINT id);
    bool AppendSeparator();
    bool InsertItem(const ByteArray& text, UINT position, UINT id);
    bool InsertItemA(const std::string& text, UINT position, UINT id);
    bool InsertSeparator(UINT position);
    bool CheckRadioItem(UINT checkPosition, UINT firstPosition, UINT lastPosition);
    // Brings the owner to the foreground first. With TPM_RETURNCMD the chosen command id.
    int TrackPopup(int x, int y, HWND owner, UINT flags = 0) const;

    // With its NUL; the empty text 00 00 when the item has none.
    ByteArray GetItemText(UINT item, bool byPosition) const;
    std::string GetItemTextA(UINT item, bool byPosition) const;
    UINT GetItemType(UINT item, bool byPosition) const;
    // Zeros when it fails.
    RECT GetItemRect(HWND window, UINT position) const;
    ULONG_PTR GetItemData(UINT item, bool byPosition) const;
    int GetItemCount() const;
    int GetItemState(UINT item, bool byPosition) const;
    int GetDefaultItem(UINT flags = 0, bool byPosition = false) const;
    // The position of the item under the screen point; -1 when none.
    int ItemFromPoint(HWND window, int x, int y) const;
    // Copies: the menu keeps its own bitmaps. False when the item cannot be read or the
    // copy fails.
    bool GetItemBitmap(UINT item, Bitmap& bitmap, bool byPosition) const;
    // Only the marks the item has are copied.
    bool GetItemCheckBitmaps(UINT item, Bitmap& unchecked, Bitmap& checked, bool byPosition) const;
    // Deletes the item's bitmaps; a sub-menu there stays alive.
    bool RemoveItem(UINT item, bool byPosition);
    // The previous check state; -1 when there is no such item.
    int CheckItem(UINT item, bool checked, bool byPosition);
    bool IsItemChecked(UINT item, bool byPosition) const;

    bool SetItemId(UINT item, UINT id, bool byPosition);
    bool SetItemText(UINT item, const ByteArray& text, bool byPosition);
    bool SetItemTextA(UINT item, const std::string& text, bool byPosition);
    bool SetItemType(UINT item, UINT type, bool byPosition);
    bool SetItemData(UINT item, ULONG_PTR data, bool byPosition);
    // The bitmap it replaces is deleted.
    bool SetItemBitmap(UINT item, const Image& image, bool byPosition);
    bool SetItemCheckBitmaps(UINT item, const Image& unchecked, const Image& checked,
                             bool byPosition);
    bool SetItemState(UINT item, UINT state, bool byPosition);
    bool SetDefaultItem(UINT item, bool byPosition);

private:
    struct State {
        HMENU handle = nullptr;
        bool owned = false;
    };

    // Stores a non-null handle; the callers have checked that the object has none.
    bool Take(HMENU menu, bool owned);

    std::shared_ptr<State> state_;
};
