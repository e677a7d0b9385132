/*
 * Routes window and dialog messages to the state object bound to each window. Binding stores the
 * handle in the state and enters the pair in GlobalWindowTable; later messages look the state up
 * there and pass through DeliverMessage. A message the state leaves unhandled goes on to the
 * previous procedure or to the dialog defaults. A per-thread record of the default call in
 * progress lets dialog procedures recognise their own re-entry.
 */
#include "window/WindowProcedures.h"

#include "window/GlobalWindowTable.h"
#include "window/WindowProperties.h"
#include "window/WindowState.h"

namespace {

// The system dialog class "#32770" is the atom of that number.
constexpr ATOM kSystemDialogAtom = 32770;

struct DefaultCall {
    HWND hwnd = nullptr;
    UINT message = 0;
};
thread_local DefaultCall t_defaultCall;

// Both window and message must match, so a different message sent during default processing still
// reaches the handler.
bool InDefaultProcessing(HWND hwnd, UINT message)
{
    return t_defaultCall.hwnd == hwnd && t_defaultCall.message == message;
}

void BindDialog(HWND hwnd, WindowState* state)
{
    // The class gains CS_HREDRAW | CS_VREDRAW; the system dialog class is shared by every
    // dialog of the process and stays as it is.
    if (static_cast<ATOM>(GetClassLongPtrW(hwnd, GCW_ATOM)) != kSystemDialogAtom)
        SetClassLongPtrW(hwnd, GCL_STYLE, GetClassLongPtrW(hwnd, GCL_STYLE) | CS_HREDRAW | CS_VREDRAW);
    // The state gets its handle before the table makes it reachable through that window.
    state->Set(prop::hWnd, reinterpret_cast<std::intptr_t>(hwnd));
    GlobalWindowTable::Enter(hwnd, state);
}

// A dialog procedure gives these results itself; every other result goes through
// DWLP_MSGRESULT, where the system dialog procedure takes it from.
bool AnswersDirectly(UINT message)
{
    switch (message) {
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_VKEYTOITEM:
        return true;
    default:
        // The colour messages have consecutive numbers, so one range covers them. Their result is
        // a brush handle, which must be returned directly.
        return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    }
}

INT_PTR DialogAnswer(HWND hwnd, UINT message, LRESULT result)
{
    if (AnswersDirectly(message))
        return result;
    // The result is stored first; returning TRUE then tells the system to take it from there.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR FrameworkDialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool modal)
{
    if (InDefaultProcessing(hwnd, message))
        return FALSE;
    // Binding comes before the lookup so that the state receives WM_INITDIALOG itself. Messages
    // that arrive earlier find no state and get the default treatment.
    if (message == WM_INITDIALOG && lParam)
        BindDialog(hwnd, reinterpret_cast<WindowState*>(lParam));
    if (WindowState* state = GlobalWindowTable::Find(hwnd)) {
        BOOL handled = FALSE;
        const LRESULT result = DeliverMessage(state, hwnd, message, wParam, lParam, &handled);
        if (handled)
            return DialogAnswer(hwnd, message, result);
    }
    // Reached when no state is bound or its handler declined the message. A modal dialog must end
    // through EndDialog, which also stops its message loop; DestroyWindow suits only the modeless
    // kind.
    if (message == WM_CLOSE) {
        if (modal) {
            // Looked up again: the handler may have let the state go.
            WindowState* state = GlobalWindowTable::Find(hwnd);
            EndDialog(hwnd, state ? state->Get(prop::DialogResult) : 0);
        } else {
            DestroyWindow(hwnd);
        }
    }
    return FALSE;
}

}  // namespace

LRESULT DeliverMessage(WindowState* state, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                       BOOL* handled)
{
    *handled = FALSE;
    // Taken before the call and given back after it, so the state may be gone once this function
    // returns. Callers should look it up again instead of reusing the pointer.
    AddRefObject(state);
    const LRESULT result = CallSlot(state, WindowState::kMessageSlot,
                                    reinterpret_cast<std::intptr_t>(hwnd), message,
                                    static_cast<std::intptr_t>(wParam), lParam,
                                    reinterpret_cast<std::intptr_t>(handled));
    ReleaseObject(state);
    return result;
}

WindowState* BindCreatingWindow(HWND hwnd, const CREATESTRUCTW* create)
{
    void* parameter = create ? create->lpCreateParams : nullptr;
    // For an MDI child the creation parameter points to an MDICREATESTRUCT, and the state is in
    // its lParam. The null test on the parameter also covers a null create.
    if (parameter && (create->dwExStyle & WS_EX_MDICHILD))
        parameter = reinterpret_cast<void*>(static_cast<const MDICREATESTRUCTW*>(parameter)->lParam);
    if (!parameter)
        return nullptr;
    auto* state = static_cast<WindowState*>(parameter);
    state->Set(prop::hWnd, reinterpret_cast<std::intptr_t>(hwnd));
    GlobalWindowTable::Enter(hwnd, state);
    return state;
}

LRESULT CallDefaultProcessing(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam,
                              LPARAM lParam)
{
    // Default calls can nest, so the outer record is saved and put back. Clearing it instead would
    // let the outer message re-enter its handler once an inner call had finished.
    const DefaultCall outer = t_defaultCall;
    t_defaultCall = {hwnd, message};
    const LRESULT result = CallWindowProcW(procedure, hwnd, message, wParam, lParam);
    t_defaultCall = outer;
    return result;
}

LRESULT CALLBACK SubclassWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowState* state = GlobalWindowTable::Find(hwnd);
    if (!state)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Read first: the unbind on WM_NCDESTROY clears it, and the window's own procedure
    // still has to see that message.
    const auto old = reinterpret_cast<WNDPROC>(state->Get(prop::oldWndProp));
    BOOL handled = FALSE;
    const LRESULT result = DeliverMessage(state, hwnd, message, wParam, lParam, &handled);
    if (handled)
        return result;
    // Without a saved procedure, the system default answers.
    return old ? CallWindowProcW(old, hwnd, message, wParam, lParam)
               : DefWindowProcW(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return FrameworkDialogMessage(hwnd, message, wParam, lParam, false);
}

INT_PTR CALLBACK ModalDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return FrameworkDialogMessage(hwnd, message, wParam, lParam, true);
}
