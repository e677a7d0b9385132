// The child-window layer: a child control keeps its own window region in "WindowhRgn",
// which the layer deletes when the window goes.
#pragma once

#include "window/ControlState.h"

class ChildWindowState : public ControlState {
public:
    // WindowObjectInit, ControlInit and ChildWindowInit: a new state with a count of 1.
    static ChildWindowState* Create();

    LRESULT MessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                           BOOL* handled) override;
    void DestroyRoutine() override;

protected:
    ChildWindowState() = default;

private:
    void DeleteWindowRegion();
};
