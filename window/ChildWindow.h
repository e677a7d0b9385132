// The child-window layer: a window object whose window is a child control. It creates,
// attaches and frames its window as a control, and adds MDI clients, controls of any
// class, dialog items, the control id and a window region kept for the window.
#pragma once

#include "window/BaseWindow.h"

#include <windows.h>

#include <cstddef>

class ChildWindowState;
class Region;

// A window given either as its handle or as its framework object. Only a real object is
// read as one, so a handle (even a destroyed one) is never taken for an object.
HWND ResolveWindowHandle(HWND window);
// The object's "hWnd"; 0 when it has no state.
HWND ResolveWindowHandle(const BaseWindow& window);

class WindowRef {
public:
    WindowRef(HWND window) : hwnd_(ResolveWindowHandle(window)) {}
    WindowRef(const BaseWindow& window) : hwnd_(ResolveWindowHandle(window)) {}
    HWND Handle() const { return hwnd_; }

private:
    HWND hwnd_;
};

// The creation parameter of an MDI client: the system's CLIENTCREATESTRUCT, which the
// system's MDI client procedure reads, followed by the object to bind.
struct MdiCreationRecord {
    HANDLE windowMenu;
    UINT firstChildId;
    WindowState* inner;
};
static_assert(offsetof(MdiCreationRecord, windowMenu) == offsetof(CLIENTCREATESTRUCT, hWindowMenu));
static_assert(offsetof(MdiCreationRecord, firstChildId) == offsetof(CLIENTCREATESTRUCT, idFirstChild));

// The static type made owner-drawn: only the default type (SS_LEFT) becomes SS_OWNERDRAW,
// since OR-ing it into another type would make a different one.
DWORD WithOwnerDraw(DWORD style);

class ChildWindow : public BaseWindow {
public:
    // A child with WS_CHILD, WS_VISIBLE and WS_CLIPSIBLINGS and the control's border bits,
    // bound by its class procedure, with the default GUI font.
    bool CreateHandle(HWND parent, const ByteArray& title, POINT position, SizeRecord size,
                      HMENU menuOrId, DWORD style, DWORD exStyle,
                      const ByteArray& className) override;
    // The window made owner-drawn, then BaseWindow::Attach; a refused attach leaves the
    // window's style as it was.
    bool Attach(HWND window);
    bool AttachWindow(HWND window) override;
    int Border(std::optional<int> value = std::nullopt) override;

    // An MDI client of a copy of the system class ("kjMDIClient" when no name is given),
    // created hidden; its menu and first child id come from "MDIClientMenu" and
    // "MDIClientFirstMenuId".
    bool CreateMdiClient(HWND parent, const ByteArray& title, POINT position, SizeRecord size,
                         HMENU menuOrId, DWORD style, DWORD exStyle, const ByteArray& className);
    // A child of any class, subclassed for the object. A window that cannot be attached is
    // destroyed again.
    bool CreateControl(HWND parent, const ByteArray& title, POINT position, SizeRecord size,
                       HMENU menuOrId, DWORD style, DWORD exStyle, const ByteArray& className);
    bool AttachDlgItem(WindowRef parent, int id, bool setFont = false);
    int GetControlId() const;
    // Keeps the region's handle in "WindowhRgn" (0 without a region); the window gets a copy
    // of it at its next paint.
    void SetRegion(const Region* region = nullptr);

protected:
    // ChildWindowInit on top of the layers below.
    ChildWindow();
    explicit ChildWindow(ChildWindowState* inner);

private:
    // The window made owner-drawn (and given the GUI font when asked), then
    // BaseWindow::Attach; a refused attach gives the window its style back.
    bool AttachOwnerDrawn(HWND window, bool setFont);
    HWND CreateChild(HWND parent, const ByteArray& title, POINT position, SizeRecord size,
                     HMENU menuOrId, DWORD style, DWORD exStyle, const ByteArray& className);
};

LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
