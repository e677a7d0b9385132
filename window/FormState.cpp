/*
 * Turns a form window's messages into calls of its event handlers and into the effects of its
 * stored properties. A message passes one switch, then the check for a new taskbar, then a second
 * switch; a branch that settles it sets handled and returns, and the rest ends in
 * ControlState::MessageHandler. The tray operations share one NOTIFYICONDATAW block, kept as a
 * property and sent through a replaceable routine. FormCleanup gives up what belongs to a window
 * when that window goes, and DestroyRoutine adds what lasts as long as the form object.
 */
#include "window/FormState.h"

#include "core/SmallRoutines.h"
#include "window/BackgroundPainter.h"
#include "window/FormProperties.h"
#include "window/GlobalWindowTable.h"
#include "window/HostWindowList.h"
#include "window/Layout.h"

#include <algorithm>
#include <cstring>

namespace {

// One routine for all forms of the process; CallTray is where it gets called.
ShellNotifyIconRoutine g_trayRoutine = Shell_NotifyIconW;

int SignedLow(std::uintptr_t value)
{
    // The cast to short restores the sign: a window left of the primary screen at x = -8 arrives
    // as 0xFFF8, which would otherwise read as 65528.
    return static_cast<short>(value & 0xFFFF);
}

int SignedHigh(std::uintptr_t value)
{
    return static_cast<short>((value >> 16) & 0xFFFF);
}

template <std::size_t N>
void CopyField(wchar_t (&field)[N], std::u16string_view text)
{
    // Cuts overlong text and keeps room for the terminator. For a field of 128, a text of 200
    // characters is cut to 127 and the zero goes to index 127; an empty text just puts the zero at
    // index 0.
    const std::size_t count = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), count * sizeof(wchar_t));
    field[count] = L'\0';
}

void Call(WindowHandler handler, HWND hwnd)
{
    if (handler)
        handler(hwnd);
}

// The tray notifications that reach "OnNotifIcon" and their codes.
int TrayCode(LPARAM notification)
{
    switch (notification) {
    case WM_LBUTTONUP: return 1;
    case WM_RBUTTONUP: return 2;
    case WM_LBUTTONDBLCLK: return 3;
    case WM_RBUTTONDBLCLK: return 4;
    case WM_MOUSEMOVE: return 5;
    case NIN_BALLOONSHOW: return 6;
    case NIN_BALLOONTIMEOUT: return 7;
    case NIN_BALLOONUSERCLICK: return 8;
    default: return 0;
    }
}

}  // namespace

ShellNotifyIconRoutine GetTrayRoutine()
{
    return g_trayRoutine;
}

ShellNotifyIconRoutine SetTrayRoutine(ShellNotifyIconRoutine routine)
{
    const ShellNotifyIconRoutine previous = g_trayRoutine;
    // Null brings back the system routine, so the pointer is never null when CallTray uses it.
    g_trayRoutine = routine ? routine : Shell_NotifyIconW;
    return previous;
}

BOOL CallTray(DWORD message, NOTIFYICONDATAW* data)
{
    return g_trayRoutine(message, data);
}

// Fields that are not given keep their value in the block. This is how a change of the tip alone
// can resend the icon, the window and the callback from earlier calls.
void FillNotifyIconData(NOTIFYICONDATAW* data, const NotifyIconFields& fields)
{
    if (!data)
        return;
    data->cbSize = sizeof(NOTIFYICONDATAW);
    if (fields.hwnd) data->hWnd = *fields.hwnd;
    if (fields.id) data->uID = *fields.id;
    if (fields.flags) data->uFlags = *fields.flags;
    if (fields.callbackMessage) data->uCallbackMessage = *fields.callbackMessage;
    if (fields.icon) data->hIcon = *fields.icon;
    if (fields.tip) CopyField(data->szTip, *fields.tip);
    if (fields.state) data->dwState = *fields.state;
    if (fields.stateMask) data->dwStateMask = *fields.stateMask;
    if (fields.info) CopyField(data->szInfo, *fields.info);
    if (fields.timeout) data->uTimeout = *fields.timeout;
    if (fields.infoTitle) CopyField(data->szInfoTitle, *fields.infoTitle);
    if (fields.infoFlags) data->dwInfoFlags = *fields.infoFlags;
}

FormState* FormState::Create()
{
    return new FormState();
}

NOTIFYICONDATAW* FormState::TrayBlock() const
{
    return reinterpret_cast<NOTIFYICONDATAW*>(Get(prop::NotifyiconData));
}

bool FormState::NotifyTray(DWORD operation)
{
    NOTIFYICONDATAW* block = TrayBlock();
    if (!block)
        return false;
    const bool done = CallTray(operation, block) != 0;
    // After a delete the icon counts as gone whatever the shell answered, so the next AddTrayIcon
    // uses NIM_ADD. A failed add leaves the mark as it was.
    if (operation == NIM_DELETE)
        trayIconShown_ = false;
    else if (operation == NIM_MODIFY || done)
        trayIconShown_ = done;  // a change fails only for an icon the shell does not have
    return done;
}

LRESULT FormState::MessageHandler(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                  BOOL* handled)
{
    switch (message) {
    case WM_NCDESTROY:
        // This is the last message a window gets, so nothing drawn or shown later can need what is
        // freed here. The message then still goes on to ControlState.
        FormCleanup();
        CloseHiddenOwner();
        break;
    case WM_ERASEBKGND:
        if (PaintFormBackground(this, hwnd, reinterpret_cast<HDC>(wParam))) {
            *handled = TRUE;
            // Non-zero tells the system that the background is done, so the class brush does not
            // paint over it.
            return 1;
        }
        break;
    case WM_CREATE:
    case WM_INITDIALOG: {
        using XmlCreate = LRESULT (*)(WindowState* state, HWND hwnd, std::intptr_t node);
        if (auto create = reinterpret_cast<XmlCreate>(Get(prop::XmlresOnCreate)))
            create(this, hwnd, Get(prop::XmlNode));
        Call(GetHandler(event::OnCreate), hwnd);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        // Sent after the OnCreate handler so that size handling also covers the controls which
        // that handler has just made.
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(client.right - client.left, client.bottom - client.top));
        break;
    }
    case WM_CLOSE:
        if (WindowHandler onClose = GetHandler(event::OnClose)) {
            // A cancelled close returns before the owner is touched, so an owner disabled for a
            // modal form stays disabled.
            if (onClose(hwnd)) {
                *handled = TRUE;
                return 1;
            }
        }
        // Done while the form still exists: if the owner were still disabled when the form goes,
        // Windows would activate some other window instead.
        RestoreOwnerWindow(hwnd);
        break;
    case WM_DESTROY:
        if (WindowHandler onDestroy = GetHandler(event::OnDestory)) {
            onDestroy(hwnd);
            *handled = TRUE;
            return 0;
        }
        break;
    case WM_MOVE:
        if (PairHandler onMove = GetHandler(event::OnMove))
            onMove(hwnd, SignedLow(lParam), SignedHigh(lParam));
        break;
    case WM_SIZE:
        if (PairHandler onSize = GetHandler(event::OnSize))
            onSize(hwnd, SignedLow(lParam), SignedHigh(lParam));
        break;
    case WM_ACTIVATE:
        Call(GetHandler(LOWORD(wParam) ? event::OnActivate : event::OnUnActivate), hwnd);
        break;
    case WM_SHOWWINDOW:
        Call(GetHandler(wParam ? event::OnShow : event::OnHide), hwnd);
        break;
    case WM_COMMAND:
        // Without a control handle, a high word of 0 means a menu item and 1 an accelerator.
        // Notifications from controls take the ordinary path to ControlState.
        if (lParam == 0 && (SignedHigh(wParam) == 0 || SignedHigh(wParam) == 1))
            return CommandMessage(hwnd, wParam, lParam, handled);
        break;
    case FormTrayCallbackMessage:
        TrayCallback(hwnd, lParam);
        break;
    default:
        break;
    }
    const std::intptr_t taskbarCreated = Get(prop::TaskbarCreatedMsg);
    // A registered message has no constant value and so cannot be a case label. While the property
    // is 0 no message matches.
    if (taskbarCreated && message == static_cast<UINT>(taskbarCreated)) {
        AddTrayIconAgain();
    } else {
        switch (message) {
        case WM_ACTIVATEAPP:
            if (Get(prop::FirstActivte) == 0 && wParam) {
                // Marked before the calls below, so an activation they cause does not run the
                // handler a second time.
                Set(prop::FirstActivte, 1);
                if (WindowHandler onFirst = GetHandler(event::OnFirstActivate)) {
                    SendMessageW(hwnd, WM_NCACTIVATE, 1, 0);
                    onFirst(hwnd);
                }
            }
            break;
        case WM_SETCURSOR:
            if (Get(prop::WaitCursor)) {
                *handled = TRUE;
                // Setting handled keeps the default processing from putting the class cursor back.
                return reinterpret_cast<LRESULT>(SetCursor(LoadCursorW(nullptr, IDC_WAIT)));
            }
            break;
        case WM_GETMINMAXINFO:
            if (ApplyLayoutMinSize(hwnd, reinterpret_cast<MINMAXINFO*>(lParam))) {
                *handled = TRUE;
                return 1;
            }
            break;
        case WM_NCACTIVATE:
            // Only the change to inactive is swallowed, so the caption keeps its active look;
            // becoming active takes the normal path.
            if (wParam == 0 && Get(prop::NCEverActive)) {
                *handled = TRUE;
                return 1;
            }
            break;
        case WM_SYSCOMMAND:
            // The system uses the low four bits of the command itself, so they are masked off:
            // 0xF063 becomes 0xF060, which is SC_CLOSE.
            if ((wParam & 0xFFF0) == SC_CLOSE) {
                WindowHandler onUserClose = GetHandler(event::OnUserClose);
                if (onUserClose && onUserClose(hwnd)) {
                    *handled = TRUE;
                    return 0;
                }
            }
            break;
        case WM_INITMENUPOPUP:
            if (MenuPopupHandler onPopup = GetHandler(event::OnInitMenuPopup)) {
                onPopup(hwnd, reinterpret_cast<HMENU>(wParam), SignedLow(lParam), SignedHigh(lParam));
                *handled = TRUE;
                return 0;
            }
            break;
        case WM_MENUSELECT:
            if (MenuSelectHandler onSelect = GetHandler(event::OnMenuSelect)) {
                onSelect(hwnd, reinterpret_cast<HMENU>(lParam), SignedLow(wParam),
                         static_cast<UINT>(wParam >> 16));
                *handled = TRUE;
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
            if (Get(prop::FreeMove)) {
                // The drag returns when the button is up: the press is no click any more.
                SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | 2, 0);
                *handled = TRUE;
                return 0;
            }
            break;
        default:
            break;
        }
    }
    return ControlState::MessageHandler(hwnd, message, wParam, lParam, handled);
}

LRESULT FormState::CommandMessage(HWND hwnd, WPARAM wParam, LPARAM lParam, BOOL* handled)
{
    const int id = SignedLow(wParam);
    // Only a high word of 0 counts. With wParam 0x10002, an accelerator, the id is 2 (IDCANCEL),
    // yet it goes to the menu handler and not to the cancel button.
    if (SignedHigh(wParam) == 0 && HandleOkCancelCommand(id)) {
        *handled = TRUE;
        return 1;
    }
    if (CommandHandler onClick = GetHandler(event::OnMenuItemClick))
        onClick(hwnd, id);
    return ControlState::MessageHandler(hwnd, WM_COMMAND, wParam, lParam, handled);
}

// The lParam is the mouse or balloon notification itself. Without a handler the method leaves at
// once, so the mouse is not captured either.
void FormState::TrayCallback(HWND hwnd, LPARAM lParam)
{
    CommandHandler onTray = GetHandler(event::OnNotifIcon);
    if (!onTray)
        return;
    switch (lParam) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        SetCapture(hwnd);
        return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // The handler runs while the mouse is still captured; the release follows when it returns.
        onTray(hwnd, TrayCode(lParam));
        ReleaseCapture();
        return;
    default:
        if (const int code = TrayCode(lParam))
            onTray(hwnd, code);
        return;
    }
}

void FormState::AddTrayIconAgain()
{
    NOTIFYICONDATAW* block = TrayBlock();
    if (!block)
        return;
    // A new taskbar knows nothing of the old icon. The delete clears any leftover entry, and its
    // failure does not matter.
    NotifyTray(NIM_DELETE);
    // A balloon call leaves NIF_INFO among the stored flags; without this reset the add would show
    // the old balloon again.
    FillNotifyIconData(block, {.flags = NIF_ICON | NIF_MESSAGE | NIF_TIP});
    NotifyTray(NIM_ADD);
}

int FormState::HandleOkCancelCommand(int id)
{
    const auto click = [this](std::string_view button) {
        if (auto* object = reinterpret_cast<WindowState*>(Get(button)))
            SendMessageW(object->Hwnd(), BM_CLICK, 0, 0);
    };
    if (id == IDOK) {
        // IDOK counts as handled even without a default button, so it does not reach the menu
        // handler.
        click(prop::DefaultButton);
        return 1;
    }
    if (id == IDCANCEL) {
        click(prop::CancelButton);
        // Comes after the click, so the cancel button's own handler runs first. WM_CLOSE is sent
        // rather than the window destroyed, which lets the OnClose handler still refuse.
        if (Get(prop::EscClose))
            SendMessageW(Hwnd(), WM_CLOSE, 0, 0);
        return 1;
    }
    return 0;
}

void FormState::RestoreOwnerWindow(HWND hwnd)
{
    const auto owner = reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, GWLP_HWNDPARENT));
    // A hidden owner, such as the helper window of a form kept off the taskbar, must be left out:
    // SWP_SHOWWINDOW below would make it visible.
    if (!IsWindow(owner) || !IsWindowVisible(owner))
        return;
    if (!IsWindowEnabled(owner))
        EnableWindow(owner, TRUE);
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
}

int FormState::ApplyLayoutMinSize(HWND hwnd, MINMAXINFO* info)
{
    auto* layout = reinterpret_cast<InnerObject*>(Get(prop::kjLayout));
    if (!layout || !info)
        return 0;
    // The layout answers with the smallest client size, width in the low word and height in the
    // high word.
    const auto reply = static_cast<std::uintptr_t>(
        CallSlot(layout, kMessageSlot, LayoutMinSizeMessage, 0, 0));
    RECT window{};
    RECT client{};
    GetWindowRect(hwnd, &window);
    ::GetClientRect(hwnd, &client);
    // The system limits the whole window, so borders and caption are added. A reply of 400 x 300
    // with a 416 x 339 window around a 400 x 300 client area gives a minimum of 416 x 339.
    const int frameWidth = (window.right - window.left) - (client.right - client.left);
    const int frameHeight = (window.bottom - window.top) - (client.bottom - client.top);
    info->ptMinTrackSize.x = SignedLow(reply) + frameWidth;
    info->ptMinTrackSize.y = SignedHigh(reply) + frameHeight;
    return 1;
}

// Runs on WM_NCDESTROY and again from DestroyRoutine. Each property is cleared once its resource
// is freed, so the second run finds nothing to free twice.
void FormState::FormCleanup()
{
    if (auto* image = reinterpret_cast<InnerObject*>(Get(prop::pBackImage))) {
        ReleaseObject(image);
        Set(prop::pBackImage, 0);
    }
    if (NOTIFYICONDATAW* block = TrayBlock()) {
        if (const std::intptr_t icon = Get(prop::NotifyIcon))
            DestroyIcon(reinterpret_cast<HICON>(icon));
        Set(prop::NotifyIcon, 0);
        // The shell finds the icon through the window and id in the block, so the delete has to
        // come before the block is freed.
        NotifyTray(NIM_DELETE);
        delete block;
        Set(prop::NotifyiconData, 0);
    }
    if (const std::intptr_t table = Get(prop::hAccelTable)) {
        DestroyAcceleratorTable(reinterpret_cast<HACCEL>(table));
        Set(prop::hAccelTable, 0);
    }
    if (auto* hosts = reinterpret_cast<HostWindowList*>(Get(prop::ATLWindows))) {
        delete hosts;
        Set(prop::ATLWindows, 0);
    }
    if (auto* button = reinterpret_cast<InnerObject*>(Get(prop::DefaultButton))) {
        ReleaseObject(button);
        Set(prop::DefaultButton, 0);
    }
    for (std::string_view icon : {prop::BigIcon, prop::SmallIcon}) {
        if (const std::intptr_t handle = Get(icon)) {
            DestroyIcon(reinterpret_cast<HICON>(handle));
            Set(icon, 0);
        }
    }
    // A window created later from the same form gets its first-activation event again.
    Set(prop::FirstActivte, 0);
}

void FormState::CloseHiddenOwner()
{
    // Posted: the owner cannot go while the window it owns is still being destroyed.
    if (hiddenOwner_ && IsWindow(hiddenOwner_))
        PostMessageW(hiddenOwner_, WM_CLOSE, 0, 0);
    hiddenOwner_ = nullptr;
}

void FormState::DestroyRoutine()
{
    // Covers a form object that goes without its window having sent WM_NCDESTROY; the base routine
    // comes last because the properties are still read here.
    FormCleanup();
    // Kept across windows (a form created again keeps its accelerators), given up with the form.
    if (auto* accelerator = reinterpret_cast<InnerObject*>(Get(prop::pAccelTable))) {
        ReleaseObject(accelerator);
        Set(prop::pAccelTable, 0);
    }
    ControlState::DestroyRoutine();
}
