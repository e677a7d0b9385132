/*
 * Turns a window's messages into calls of handlers stored as integer properties, and hands child
 * notifications back to the child's own state. Each message enters through a slot routine, which
 * forwards to a virtual method; the flag behind `handled` then tells the caller whether the result
 * counts or default processing goes on. The property table is the shared state: it holds the
 * window handle, the replaced window procedure, the layout object, the hover flag and the
 * handlers. The end can come from WM_NCDESTROY or from the last release, so the unbinding steps
 * clear what they undo and may run twice.
 */
#include "window/WindowState.h"

#include "core/Heap.h"
#include "core/SmallRoutines.h"
#include "window/GlobalWindowTable.h"
#include "window/Layout.h"
#include "window/WindowProperties.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>

namespace {

WindowState* StateOf(InnerObject* self)
{
    return static_cast<WindowState*>(self);
}

// The slot signature carries only integers, so the arguments are cast back here. A caller may pass
// 0 for `handled`; a local flag then takes its place, because MessageHandler writes through the
// pointer unconditionally.
std::intptr_t MessageSlot(InnerObject* self, std::intptr_t hwnd, std::intptr_t message,
                          std::intptr_t wParam, std::intptr_t lParam, std::intptr_t handled,
                          std::intptr_t, std::intptr_t, std::intptr_t)
{
    BOOL ignored = FALSE;
    BOOL* flag = handled ? reinterpret_cast<BOOL*>(handled) : &ignored;
    return StateOf(self)->MessageHandler(reinterpret_cast<HWND>(hwnd), static_cast<UINT>(message),
                                         static_cast<WPARAM>(wParam), lParam, flag);
}

std::intptr_t ReflectSlot(InnerObject* self, std::intptr_t hwnd, std::intptr_t message,
                          std::intptr_t wParam, std::intptr_t lParam, std::intptr_t handled,
                          std::intptr_t, std::intptr_t, std::intptr_t)
{
    BOOL ignored = FALSE;
    BOOL* flag = handled ? reinterpret_cast<BOOL*>(handled) : &ignored;
    return StateOf(self)->ReflectedHandler(reinterpret_cast<HWND>(hwnd), static_cast<UINT>(message),
                                           static_cast<WPARAM>(wParam), lParam, flag);
}

std::intptr_t DestroySlot(InnerObject* self, std::intptr_t, std::intptr_t, std::intptr_t,
                          std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    StateOf(self)->DestroyRoutine();
    return 0;
}

std::intptr_t ReleaseSlot(InnerObject* self, std::intptr_t, std::intptr_t, std::intptr_t,
                          std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t)
{
    return ReleaseWindowObject(StateOf(self));
}

// The order must follow kMessageSlot, kReflectSlot and kDestroySlot (3, 4, 5), since callers reach
// these routines by number.
const SlotRoutine kLayerSlots[] = {MessageSlot, ReflectSlot, DestroySlot};

int X(LPARAM lParam)
{
    return LowWord(static_cast<std::uint32_t>(lParam));
}

int Y(LPARAM lParam)
{
    return HighWord(static_cast<std::uint32_t>(lParam));
}

// A non-zero result marks the message handled and is its result.
LRESULT Decide(LRESULT result, BOOL* handled)
{
    // A handler's 0 leaves the flag alone, so default processing still follows; a handler cannot
    // answer the message with 0 this way.
    if (result)
        *handled = TRUE;
    return result;
}

LRESULT MouseEvent(MouseHandler handler, HWND hwnd, LPARAM lParam, BOOL* handled)
{
    return handler ? Decide(handler(hwnd, X(lParam), Y(lParam), GetModifierKeys()), handled) : 0;
}

LRESULT KeyEvent(KeyHandler handler, HWND hwnd, WPARAM key, BOOL* handled)
{
    // The handler's result only decides whether the key is swallowed. The message's own result is
    // 0 in either case.
    if (handler && handler(hwnd, key, GetModifierKeys()))
        *handled = TRUE;
    return 0;
}

// For events that only inform: the flag stays clear, so default processing follows even when a
// handler ran.
LRESULT Notify(WindowHandler handler, HWND hwnd)
{
    if (handler)
        handler(hwnd);
    return 0;
}

// The child's state answers through its slot 4; a child without one leaves the message alone.
LRESULT Reflect(HWND child, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled)
{
    WindowState* target = GlobalWindowTable::Find(child);
    if (!target)
        return 0;
    return CallSlot(target, WindowState::kReflectSlot, reinterpret_cast<std::intptr_t>(hwnd),
                    message, static_cast<std::intptr_t>(wParam), lParam,
                    reinterpret_cast<std::intptr_t>(handled));
}

HWND NotifyTarget(HWND hwnd, LPARAM lParam)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return nullptr;
    // A tooltip asking for its text goes to the state of the window that received the message, not
    // to the tooltip's; other notifications go to their sender.
    return header->code == static_cast<UINT>(TTN_GETDISPINFOW) ? hwnd : header->hwndFrom;
}

HWND DrawItemTarget(LPARAM lParam)
{
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    return item ? item->hwndItem : nullptr;
}

std::wstring DroppedPaths(HDROP drop)
{
    std::wstring paths;
    // The index 0xFFFFFFFF asks for the number of files instead of a path.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length, L'\0');
        // The length from the call above leaves out the terminating null, so one more unit is
        // offered for it; it lands on the string's own terminator.
        DragQueryFileW(drop, i, name.data(), length + 1);
        if (i)
            paths += L"\r\n";
        // Appending through c_str() stops at the first null, so units that were not filled do not
        // end up in the middle of the list.
        paths += name.c_str();
    }
    return paths;
}

std::wstring WindowText(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)), L'\0');
    // The reported length may exceed the real text, so the string is cut to the number of units
    // copied.
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}

bool SameLetter(wchar_t a, wchar_t b)
{
    // CharUpperW treats a pointer whose high part is zero as a single character and returns the
    // converted one in the same form, so no string is read or written.
    auto upper = [](wchar_t c) {
        return static_cast<wchar_t>(reinterpret_cast<std::uintptr_t>(
            CharUpperW(reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(c)))));
    };
    return upper(a) == upper(b);
}

bool HasMnemonic(const std::wstring& text, wchar_t character)
{
    // Stopping one short of the end means a trailing "&" marks nothing, and an empty text gives
    // false. In "R&&D &Go" the pair at 1 and 2 is skipped as a whole, so D is no mnemonic; the "&"
    // at 5 then makes G match "g".
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        if (SameLetter(text[i + 1], character))
            return true;
    }
    return false;
}

bool IsMnemonicButton(HWND window, const wchar_t* className, wchar_t character)
{
    wchar_t name[260] = {};
    if (!GetClassNameW(window, name, 260) || lstrcmpiW(name, className) != 0)
        return false;
    // IsWindowVisible also requires visible ancestors, so a button on a hidden page does not
    // match. The text is fetched last, after the cheaper tests.
    return IsWindowVisible(window) && IsWindowEnabled(window) &&
           HasMnemonic(WindowText(window), character);
}

// Depth first: each child before its own children, in the order FindWindowExW gives them.
HWND FindMnemonicButton(HWND parent, const wchar_t* className, wchar_t character)
{
    for (HWND child = FindWindowExW(parent, nullptr, nullptr, nullptr); child;
         child = FindWindowExW(parent, child, nullptr, nullptr)) {
        if (IsMnemonicButton(child, className, character))
            return child;
        if (HWND found = FindMnemonicButton(child, className, character))
            return found;
    }
    return nullptr;
}

}  // namespace

// release() gives the table up to the object's data pointer, and the destructor deletes it.
WindowState::WindowState()
    : InnerObject(kLayerSlots, std::size(kLayerSlots),
                  PropertyTable::Create(ItemType::Text, ItemType::Integer).release())
{
    // Replaces the release routine, so that the last release runs the destroy slot while the
    // property table still exists.
    SetSlot(kReleaseSlot, ReleaseSlot);
}

WindowState::~WindowState()
{
    delete static_cast<PropertyTable*>(Data());
}

HWND WindowState::Hwnd() const
{
    return reinterpret_cast<HWND>(Get(prop::hWnd));
}

LRESULT WindowState::MessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    BOOL* handled)
{
    *handled = FALSE;
    // This handler sees each message before the switch. Its result counts only if it sets the
    // flag; otherwise the message is treated as if it had not run.
    if (WndMsgHandler onWndMsg = GetHandler(event::OnWndMsg)) {
        const LRESULT result = onWndMsg(hwnd, message, wParam, lParam, handled);
        if (*handled) {
            // However the handler treated the window's end, the window leaves the table.
            if (message == WM_NCDESTROY)
                UnbindWindow();
            return result;
        }
    }
    switch (message) {
    case WM_PAINT:
        return PaintMessage(hwnd, handled);
    case WM_LBUTTONDOWN:
        return MouseEvent(GetHandler(event::OnLButtonDown), hwnd, lParam, handled);
    case WM_LBUTTONUP:
        return MouseEvent(GetHandler(event::OnLButtonUp), hwnd, lParam, handled);
    case WM_LBUTTONDBLCLK:
        return MouseEvent(GetHandler(event::OnLButtonDblClk), hwnd, lParam, handled);
    case WM_RBUTTONDOWN:
        return MouseEvent(GetHandler(event::OnRButtonDown), hwnd, lParam, handled);
    case WM_RBUTTONUP:
        return MouseEvent(GetHandler(event::OnRButtonUp), hwnd, lParam, handled);
    case WM_MOUSEMOVE:
        return MouseMoveMessage(hwnd, lParam, handled);
    case WM_MOUSEHOVER:
        return Notify(GetHandler(event::OnMouseHover), hwnd);
    case WM_MOUSELEAVE:
        // Clears the hover flag, so the next move counts as a new entry and asks for tracking
        // again.
        Set(prop::isMoveIn, 0);
        return Notify(GetHandler(event::OnMouseLeave), hwnd);
    case WM_SETFOCUS:
        return Notify(GetHandler(event::OnSetFocus), hwnd);
    case WM_KILLFOCUS:
        return Notify(GetHandler(event::OnKillFocus), hwnd);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return KeyEvent(GetHandler(event::OnKeyDown), hwnd, wParam, handled);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return KeyEvent(GetHandler(event::OnKeyUp), hwnd, wParam, handled);
    case WM_MOUSEWHEEL:
        // The high word of wParam is the wheel distance. The flag stays clear, so default
        // processing can still pass the wheel on to the parent.
        if (WheelHandler onWheel = GetHandler(event::OnMouseWheel))
            onWheel(hwnd, HighWord(static_cast<std::uint32_t>(wParam)), GetModifierKeys());
        return 0;
    case WM_CHAR:
        if (CharHandler onChar = GetHandler(event::OnChar))
            return Decide(onChar(hwnd, wParam), handled);
        return 0;
    case WM_DROPFILES:
        return DropFilesMessage(hwnd, reinterpret_cast<HDROP>(wParam), handled);
    case WM_TIMER:
        if (TimerHandler onTimer = GetHandler(event::OnTimer)) {
            onTimer(hwnd, wParam);
            *handled = TRUE;
        }
        return 0;
    case WM_NCDESTROY:
        UnbindWindow();
        return 0;
    case WM_SIZE:
        ForwardSizeToLayout(X(lParam), Y(lParam));
        return 0;
    case WM_SYSCHAR: {
        // The search starts at the top-level window, so a mnemonic works whichever child has the
        // focus. Buttons of class "button" are tried in the whole tree before any "kjButton". With
        // no match the flag stays clear and menu mnemonics keep working.
        const HWND root = GetAncestor(hwnd, GA_ROOT);
        const auto character = static_cast<wchar_t>(wParam);
        if (ClickMnemonicButton(root, L"button", character) ||
            ClickMnemonicButton(root, L"kjButton", character))
            *handled = TRUE;
        return 0;
    }
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return Reflect(reinterpret_cast<HWND>(lParam), hwnd, message, wParam, lParam, handled);
    case WM_NOTIFY:
        return Reflect(NotifyTarget(hwnd, lParam), hwnd, message, wParam, lParam, handled);
    case WM_DRAWITEM:
        return Reflect(DrawItemTarget(lParam), hwnd, message, wParam, lParam, handled);
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
        // These messages carry the control's identifier in wParam, not its handle, so the child is
        // looked up first.
        return Reflect(GetDlgItem(hwnd, static_cast<int>(wParam)), hwnd, message, wParam, lParam,
                       handled);
    default:
        // The WM_CTLCOLOR messages have consecutive values, so a range test covers them; lParam is
        // the control's handle.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            return Reflect(reinterpret_cast<HWND>(lParam), hwnd, message, wParam, lParam, handled);
        return 0;
    }
}

LRESULT WindowState::ReflectedHandler(HWND, UINT, WPARAM, LPARAM, BOOL*)
{
    return 0;
}

void WindowState::DestroyRoutine()
{
    // The window may still be bound when the last reference goes, so it is detached before the
    // name is freed. Clearing the name afterwards keeps a second run from freeing it again.
    UnbindWindow();
    if (void* name = reinterpret_cast<void*>(Get(prop::Name))) {
        ProcessHeapFree(name);
        Set(prop::Name, 0);
    }
}

void WindowState::DetachHandle()
{
    HWND hwnd = Hwnd();
    if (!hwnd)
        return;
    // Zero means no window procedure was replaced. Clearing the value keeps the old procedure from
    // being put back twice.
    if (const std::intptr_t old = Get(prop::oldWndProp)) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, old);
        Set(prop::oldWndProp, 0);
    }
    GlobalWindowTable::Remove(hwnd);
    Set(prop::hWnd, 0);
}

void WindowState::UnbindWindow()
{
    // DetachHandle returning early for an unbound window does not stop the layout from being
    // released below.
    DetachHandle();
    if (auto* layout = reinterpret_cast<InnerObject*>(Get(prop::kjLayout))) {
        ReleaseObject(layout);
        Set(prop::kjLayout, 0);
    }
}

void WindowState::ForwardSizeToLayout(int width, int height)
{
    if (auto* layout = reinterpret_cast<InnerObject*>(Get(prop::kjLayout))) {
        // A layout's message slot takes the layout message as its first argument, where a window
        // state's takes the window.
        CallSlot(layout, kMessageSlot, LayoutSizeMessage, width, height);
        CallSlot(layout, kMessageSlot, LayoutUpdateMessage, 0, 0);
    }
}

LRESULT WindowState::PaintMessage(HWND hwnd, BOOL* handled)
{
    // Runs before the handler is looked up, so a window without OnPaint gets its region too.
    ApplyWindowRegion(hwnd);
    PaintHandler onPaint = GetHandler(event::OnPaint);
    if (!onPaint)
        return 0;
    PAINTSTRUCT paint{};
    // BeginPaint validates the update area, so it is called only when a handler will paint.
    // Without one the area stays invalid for default processing. Afterwards the message is marked
    // handled whatever the handler returns.
    HDC hdc = BeginPaint(hwnd, &paint);
    const RECT& area = paint.rcPaint;
    const LRESULT result = onPaint(hwnd, hdc, area.left, area.top, area.right, area.bottom);
    EndPaint(hwnd, &paint);
    *handled = TRUE;
    return result;
}

// The kept region stays the object's: the window gets a copy, only when its region differs
// from the kept one, and without a redraw, which from inside WM_PAINT would paint forever.
void WindowState::ApplyWindowRegion(HWND hwnd)
{
    const auto kept = reinterpret_cast<HRGN>(Get(prop::WindowhRgn));
    if (!kept)
        return;
    HRGN current = CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn fills an existing region and gives ERROR for a window that has none; that
    // counts as different, so the kept region is applied.
    const bool same = current && GetWindowRgn(hwnd, current) != ERROR && EqualRgn(current, kept);
    if (current)
        DeleteObject(current);
    if (same)
        return;
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // After a successful SetWindowRgn the system owns the copy, and deleting it would break the
    // window's region. It is deleted here only when one of the two calls fails.
    if (copy && (CombineRgn(copy, kept, nullptr, RGN_COPY) == ERROR || !SetWindowRgn(hwnd, copy, FALSE)))
        DeleteObject(copy);
}

LRESULT WindowState::MouseMoveMessage(HWND hwnd, LPARAM lParam, BOOL* handled)
{
    if (Has(prop::EnlableHover) && Get(prop::isMoveIn) == 0) {
        // Set before the handler runs, so a move that arrives while the handler pumps messages
        // does not raise OnMouseIn again.
        Set(prop::isMoveIn, 1);
        if (MouseHandler onMouseIn = GetHandler(event::OnMouseIn))
            onMouseIn(hwnd, X(lParam), Y(lParam), GetModifierKeys());
        // Tracking ends once the leave message is sent, so it is requested on each entry.
        TRACKMOUSEEVENT track{sizeof(track), TME_HOVER | TME_LEAVE, hwnd, HOVER_DEFAULT};
        TrackMouseEvent(&track);
    }
    return MouseEvent(GetHandler(event::OnMouseMove), hwnd, lParam, handled);
}

// The drop is finished with or without a handler: the default processing never frees it.
LRESULT WindowState::DropFilesMessage(HWND hwnd, HDROP drop, BOOL* handled)
{
    DropFilesHandler onDropFiles = GetHandler(event::OnDropFiles);
    // The paths are copied out first, because DragFinish frees the memory behind the handle. The
    // handler then works on a string of its own.
    const std::wstring paths = onDropFiles ? DroppedPaths(drop) : std::wstring();
    DragFinish(drop);
    *handled = TRUE;
    if (onDropFiles)
        onDropFiles(hwnd, paths.c_str());
    return 0;
}

long ReleaseWindowObject(WindowState* state)
{
    const long count = state->DecrementRef();
    if (count != 0)
        return count;
    // The slot reaches the most derived DestroyRoutine while the object is still whole; from the
    // base destructor a virtual call would no longer reach the derived layers.
    CallSlot(state, WindowState::kDestroySlot);
    FreeInnerObject(state);
    return 0;
}

int GetModifierKeys()
{
    // The high bit means the key is down at the time of the call, not when the message was posted.
    // Ctrl and Alt together give 1 | 4 = 5.
    auto down = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
    return (down(VK_CONTROL) ? 1 : 0) | (down(VK_SHIFT) ? 2 : 0) | (down(VK_MENU) ? 4 : 0);
}

bool ClickMnemonicButton(HWND root, const wchar_t* className, wchar_t character)
{
    HWND button = FindMnemonicButton(root, className, character);
    if (!button)
        return false;
    const auto id = static_cast<WORD>(GetDlgCtrlID(button));
    // The parent gets the same message a real click would send: the identifier in the low word,
    // BN_CLICKED in the high word and the button's handle in lParam. SendMessageW returns only
    // after the parent has treated it.
    SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    return true;
}
