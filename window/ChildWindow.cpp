/*
 * Creates, attaches and frames child controls. A window is tied to the object in one of three
 * ways: its class procedure takes the state passed as creation parameter, BaseWindow::Attach takes
 * over an existing window, or MdiClientProc binds an MDI client at WM_NCCREATE. Creation is
 * refused while the object has no state or already has a window. Attaching makes a default-type
 * static owner-drawn first and puts the style back when the attach fails.
 */
#include "window/ChildWindow.h"

#include "core/TextConvert.h"
#include "graphics/Graphics.h"
#include "graphics/Region.h"
#include "window/ChildWindowProperties.h"
#include "window/ChildWindowState.h"
#include "window/GlobalWindowTable.h"
#include "window/ModuleInstance.h"
#include "window/WindowProcedures.h"
#include "window/WindowState.h"

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr wchar_t kDefaultMdiClass[] = L"kjMDIClient";

// The stock font is not stored in hFont, so ControlCleanup does not delete it; stock objects need
// no deleting.
void SetDefaultFont(HWND hwnd)
{
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

void Restyle(HWND hwnd, LONG_PTR style)
{
    SetWindowLongPtrW(hwnd, GWL_STYLE, style);
    RefreshStyledFrame(hwnd);
}

void MakeOwnerDrawn(HWND hwnd)
{
    Restyle(hwnd, WithOwnerDraw(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE))));
}

}  // namespace

HWND ResolveWindowHandle(HWND window)
{
    return window;
}

HWND ResolveWindowHandle(const BaseWindow& window)
{
    return window.GetHwnd();
}

// 0x50000000 becomes 0x5000000D, while 0x5000000E (SS_BITMAP) stays, since the OR would give
// 0x5000000F, which is SS_ENHMETAFILE.
DWORD WithOwnerDraw(DWORD style)
{
    return (style & SS_TYPEMASK) == SS_LEFT ? style | SS_OWNERDRAW : style;
}

ChildWindow::ChildWindow() : ChildWindow(ChildWindowState::Create()) {}

ChildWindow::ChildWindow(ChildWindowState* inner) : BaseWindow(inner) {}

HWND ChildWindow::CreateChild(HWND parent, const ByteArray& title, POINT position, SizeRecord size,
                              HMENU menuOrId, DWORD style, DWORD exStyle,
                              const ByteArray& className)
{
    if (!GetInnerObject() || GetHwnd())
        return nullptr;
    // The border kind adjusts both styles before creation, so no frame refresh is needed
    // afterwards.
    ControlBorderStyle(static_cast<int>(GetProperty(prop::Border)), style, exStyle);
    return CreateWindowExW(exStyle, WidePointer(className), WidePointer(title), style | kChildStyle,
                           position.x, position.y, size.width, size.height, parent, menuOrId,
                           ModuleInstance(), GetInnerObject());
}

bool ChildWindow::CreateHandle(HWND parent, const ByteArray& title, POINT position,
                               SizeRecord size, HMENU menuOrId, DWORD style, DWORD exStyle,
                               const ByteArray& className)
{
    HWND hwnd = CreateChild(parent, title, position, size, menuOrId, style, exStyle, className);
    if (!hwnd)
        return false;
    SetDefaultFont(hwnd);
    return true;
}

bool ChildWindow::Attach(HWND window)
{
    // A handle that is no window skips the style work and leaves the answer to BaseWindow::Attach.
    return IsWindow(window) ? AttachOwnerDrawn(window, false) : BaseWindow::Attach(window);
}

bool ChildWindow::AttachOwnerDrawn(HWND window, bool setFont)
{
    // Saved before the change, because a refused attach has to restore it. The comparison below
    // spares the window a frame refresh when the style is already the same.
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    MakeOwnerDrawn(window);
    if (setFont)
        SetDefaultFont(window);
    if (BaseWindow::Attach(window))
        return true;
    if (GetWindowLongPtrW(window, GWL_STYLE) != style)
        Restyle(window, style);
    return false;
}

bool ChildWindow::AttachWindow(HWND window)
{
    return Attach(window);
}

int ChildWindow::Border(std::optional<int> value)
{
    return SetBorder(value, &BaseWindow::ControlBorderStyle);
}

bool ChildWindow::CreateMdiClient(HWND parent, const ByteArray& title, POINT position,
                                  SizeRecord size, HMENU menuOrId, DWORD style, DWORD exStyle,
                                  const ByteArray& className)
{
    if (!GetInnerObject() || GetHwnd())
        return false;
    const wchar_t* name = WideView(className).empty() ? kDefaultMdiClass : WidePointer(className);
    WNDCLASSEXW mdiClass{};
    mdiClass.cbSize = sizeof mdiClass;
    if (!GetClassInfoExW(ModuleInstance(), L"MDIClient", &mdiClass))
        return false;
    // Set before the window exists: MdiClientProc needs it from WM_NCCREATE on, and without it
    // sends the messages to DefWindowProcW.
    SetProperty(prop::oldWndProp, reinterpret_cast<std::intptr_t>(mdiClass.lpfnWndProc));
    mdiClass.lpszClassName = name;
    mdiClass.lpfnWndProc = MdiClientProc;
    // The copy is the module's own class, so that creating with ModuleInstance finds it.
    mdiClass.hInstance = ModuleInstance();
    RegisterClassExW(&mdiClass);  // a second call finds the class from the first

    // A local is enough, since the creation parameter is read only while CreateWindowExW runs.
    MdiCreationRecord record{reinterpret_cast<HANDLE>(GetProperty(prop::MDIClientMenu)),
                             static_cast<UINT>(GetProperty(prop::MDIClientFirstMenuId)),
                             GetInnerObject()};
    ControlBorderStyle(static_cast<int>(GetProperty(prop::Border)), style, exStyle);
    if (CreateWindowExW(exStyle, name, WidePointer(title), style | WS_CHILD | WS_CLIPSIBLINGS,
                        position.x, position.y, size.width, size.height, parent, menuOrId,
                        ModuleInstance(), &record))
        return true;
    // No client to go back to: a stale procedure would serve the object's next window.
    SetProperty(prop::oldWndProp, 0);
    return false;
}

// Until WM_NCCREATE has bound the window, Find gives no state and messages go to DefWindowProcW.
// Afterwards the object sees each message first, and the system's MDI procedure gets those it
// leaves unhandled.
LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const auto* record = static_cast<const MdiCreationRecord*>(create->lpCreateParams);
        if (record && record->inner) {
            record->inner->Set(prop::hWnd, reinterpret_cast<std::intptr_t>(hwnd));
            GlobalWindowTable::Enter(hwnd, record->inner);
        }
    }
    WindowState* state = GlobalWindowTable::Find(hwnd);
    // Read before delivery, because a handler may let the state go; the state is not touched after
    // DeliverMessage.
    const auto old = state ? reinterpret_cast<WNDPROC>(state->Get(prop::oldWndProp)) : nullptr;
    if (!old)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    BOOL handled = FALSE;
    const LRESULT result = DeliverMessage(state, hwnd, message, wParam, lParam, &handled);
    return handled ? result : CallWindowProcW(old, hwnd, message, wParam, lParam);
}

bool ChildWindow::CreateControl(HWND parent, const ByteArray& title, POINT position,
                                SizeRecord size, HMENU menuOrId, DWORD style, DWORD exStyle,
                                const ByteArray& className)
{
    HWND hwnd = CreateChild(parent, title, position, size, menuOrId, style, exStyle, className);
    if (!hwnd)
        return false;
    // The class may be one whose procedure knows nothing of the object, so Attach does the
    // binding. A window it refuses would be left without an object, hence the destroy.
    if (!BaseWindow::Attach(hwnd)) {
        DestroyWindow(hwnd);
        return false;
    }
    SetDefaultFont(hwnd);
    return IsAlive();
}

bool ChildWindow::AttachDlgItem(WindowRef parent, int id, bool setFont)
{
    HWND item = GetDlgItem(parent.Handle(), id);
    return item ? AttachOwnerDrawn(item, setFont) : BaseWindow::Attach(item);
}

int ChildWindow::GetControlId() const
{
    return static_cast<int>(GetWindowLongW(GetHwnd(), GWL_ID));
}

void ChildWindow::SetRegion(const Region* region)
{
    // The property owns one region handle, so the earlier one is deleted before it is replaced. A
    // null argument leaves the property at 0.
    if (const std::intptr_t kept = GetProperty(prop::WindowhRgn))
        DeleteObject(reinterpret_cast<HRGN>(kept));
    HRGN handle = region ? region->GetHRgn(Graphics()) : nullptr;
    SetProperty(prop::WindowhRgn, reinterpret_cast<std::intptr_t>(handle));
}
