// The framework's window procedures and the steps every one of them shares: binding a window
// to its state and handing each message to the state's message handler.
#pragma once

#include <windows.h>

class WindowState;

// Calls the state's message handler (slot 3) with a cleared flag, holding a reference for
// the length of the message so that a handler that drops the last one cannot leave the
// layers running on freed memory.
LRESULT DeliverMessage(WindowState* state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                       BOOL* handled);

// The WM_NCCREATE step of a framework class procedure: the creation parameter is a state
// (inside the MDI creation record for an MDI child); it gets "hWnd" and enters
// GlobalWindowTable. Null, with nothing bound, when the window was created without one.
WindowState* BindCreatingWindow(HWND hwnd, const CREATESTRUCTW* create);

// A replaced window procedure's default processing. A dialog procedure of the framework
// reached again from inside it for the same message stays out, so a handler that asks
// the system dialog procedure for the default does not come back to itself.
LRESULT CallDefaultProcessing(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam,
                              LPARAM lParam);

// Installed by BaseWindow::Attach in front of the window's own procedure.
LRESULT CALLBACK SubclassWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Modeless framework dialogs: an unhandled WM_CLOSE destroys the dialog.
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Modal framework dialogs: an unhandled WM_CLOSE ends the dialog with "DialogResult".
INT_PTR CALLBACK ModalDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
