// The control layer every window state has: the client-area cursor and, when the window
// goes, the cleanup of its cursor, font, named child controls and border kind.
#pragma once

#include "window/WindowState.h"

class ControlState : public WindowState {
public:
    // WindowObjectInit and ControlInit: a new state with a count of 1.
    static ControlState* Create();

    LRESULT MessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           BOOL* handled) override;
    void DestroyRoutine() override;

    void ControlCleanup();

protected:
    ControlState() = default;
};
