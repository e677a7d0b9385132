/*
 * Shows a window's own cursor and frees what its properties own: cursor, font and named controls.
 * ControlCleanup runs from WM_NCDESTROY and from DestroyRoutine; it zeroes each handle it frees,
 * so a second run finds nothing to free.
 */
#include "window/ControlState.h"

#include "window/WindowProperties.h"

ControlState* ControlState::Create()
{
    return new ControlState();
}

LRESULT ControlState::MessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                     BOOL* handled)
{
    if (message == WM_NCDESTROY) {
        ControlCleanup();
    } else if (message == WM_SETCURSOR) {
        const auto cursor = reinterpret_cast<HCURSOR>(Get(prop::hCursor));
        // A child's WM_SETCURSOR also travels to its parent, with the child in wParam, so the
        // window test keeps this cursor off child controls.
        if (cursor && LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == Hwnd()) {
            if (HCURSOR previous = SetCursor(cursor)) {
                *handled = TRUE;
                return reinterpret_cast<LRESULT>(previous);
            }
        }
    }
    return WindowState::MessageHandler(hwnd, message, wParam, lParam, handled);
}

void ControlState::DestroyRoutine()
{
    ControlCleanup();
    WindowState::DestroyRoutine();
}

void ControlState::ControlCleanup()
{
    if (const std::intptr_t cursor = Get(prop::hCursor)) {
        DestroyCursor(reinterpret_cast<HCURSOR>(cursor));
        Set(prop::hCursor, 0);
    }
    if (const std::intptr_t font = Get(prop::hFont)) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(font));
        Set(prop::hFont, 0);
    }
    if (auto* controls = reinterpret_cast<PropertyTable*>(Get(prop::Controls))) {
        // The references held through the table are released before the table that lists them
        // goes.
        for (const HashItem& control : controls->Values())
            if (control.number)
                ReleaseObject(reinterpret_cast<InnerObject*>(control.number));
        delete controls;
        Set(prop::Controls, 0);
    }
    Remove(prop::Border);
}
