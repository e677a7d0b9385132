/*
 * Deletes the window's region at WM_NCDESTROY or, failing that, in DestroyRoutine, both times
 * before the control layer's own cleanup. The property is zeroed after the delete, so the second
 * route cannot delete the handle again.
 */
#include "window/ChildWindowState.h"

#include "window/WindowProperties.h"

ChildWindowState* ChildWindowState::Create()
{
    return new ChildWindowState();
}

LRESULT ChildWindowState::MessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                         BOOL* handled)
{
    if (message == WM_NCDESTROY)
        DeleteWindowRegion();
    return ControlState::MessageHandler(hwnd, message, wParam, lParam, handled);
}

void ChildWindowState::DestroyRoutine()
{
    DeleteWindowRegion();
    ControlState::DestroyRoutine();
}

void ChildWindowState::DeleteWindowRegion()
{
    if (const std::intptr_t region = Get(prop::WindowhRgn)) {
        DeleteObject(reinterpret_cast<HRGN>(region));
        Set(prop::WindowhRgn, 0);
    }
}
