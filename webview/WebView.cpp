// The host window: creation, subclassing, message translation, painting and tear-down.
#include "webview/WebView.h"

#include "webview/Engine.h"
#include "webview/WebViewRuntime.h"

#include <imm.h>

namespace {

constexpr int kBorder = 5;
constexpr int kGrip = 10;

// The cast to short keeps the sign: a low word of 0xFFFB is -5, as a captured drag left of the
// window or a monitor left of the primary one gives. Without it the position would be 65531.
int PointerX(LPARAM lParam)
{
    return static_cast<short>(LOWORD(lParam));
}

int PointerY(LPARAM lParam)
{
    return static_cast<short>(HIWORD(lParam));
}

// KF_REPEAT and KF_EXTENDED of the key data, in the engine's flag bits.
unsigned KeyFlags(LPARAM lParam)
{
    // Example: 0x41000001, a held extended key, has bits 30 and 24 set and gives 0x4100.
    unsigned flags = 0;
    if (lParam & (1 << 30))
        flags |= 0x4000;
    if (lParam & (1 << 24))
        flags |= 0x100;
    return flags;
}

// The key-state bits of a mouse message, X buttons dropped.
unsigned MouseFlags(WPARAM wParam)
{
    return static_cast<unsigned>(wParam) &
           (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON);
}

void PlaceImeWindows(EngineView* view, HWND window)
{
    const EngineRect caret = engine::wkeGetCaretRect(view);
    // Both windows get the caret's lower left corner as their point and its rectangle as the area:
    // a caret at (100, 40) of 1 by 16 gives the point (100, 56) and the area from (100, 40) to
    // (101, 56).
    const POINT position{caret.x, caret.y + caret.h};
    const RECT area{caret.x, caret.y, caret.x + caret.w, caret.y + caret.h};
    HIMC context = ImmGetContext(window);
    CANDIDATEFORM candidate{0, CFS_EXCLUDE, position, area};
    ImmSetCandidateWindow(context, &candidate);
    COMPOSITIONFORM composition{CFS_EXCLUDE, position, area};
    ImmSetCompositionWindow(context, &composition);
    ImmReleaseContext(window, context);
}

void PaintFromView(EngineView* view, HWND window)
{
    // Must come before BeginPaint: the view's bitmap is then current, and any part the paint
    // callback invalidates meanwhile still joins this update region.
    engine::wkeRepaintIfNeeded(view);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    RECT area = client;
    const RECT& dirty = paint.rcPaint;
    if (dirty.left != dirty.right && dirty.top != dirty.bottom)
        IntersectRect(&area, &dirty, &client);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width != 0 && height != 0)
        BitBlt(dc, area.left, area.top, width, height, engine::wkeGetViewDC(view),
               area.left - client.left, area.top - client.top, SRCCOPY);
    EndPaint(window, &paint);
}

WNDPROC HostProcedure(HWND host)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(host, GWLP_WNDPROC));
}

// Set while the view's procedure is in the host's chain, which can be longer than the view lives;
// WebViewHostProc and SubclassHost depend on that.
WNDPROC KeptPreviousProcedure(HWND host)
{
    return reinterpret_cast<WNDPROC>(GetPropA(host, kWebViewPreviousProcProperty));
}

}  // namespace

bool IsWebViewHost(HWND window)
{
    return window && GetPropA(window, kWebViewProperty) != nullptr;
}

WebView::~WebView()
{
    Destroy();
}

// Refuses a second view in the same object and a host that is no window. Nothing is stored until
// the engine has made a view, so a failed call leaves the object able to try again.
bool WebView::Create(HWND host, bool transparent)
{
    InitWebViewRuntime(false, 0, "", false);
    if (view_ || !IsWindow(host))
        return false;
    EngineView* view = engine::wkeCreateWebView();
    if (!view)
        return false;
    view_ = view;
    host_ = host;
    engine::wkeSetHandle(view_, host_);
    CallbackThunkPtr& paintField = thunks_[static_cast<std::size_t>(WebViewEvent::PaintUpdated)];
    paintField.reset();
    auto paintUpdated = MakeCallbackThunk<PaintUpdatedFn>(OnWebViewPaintUpdated, host_);
    // The engine gets the adapter's raw address while paintUpdated still owns it; the move into
    // thunks_ changes the owner, not the address.
    engine::wkeOnPaintUpdated(view_, paintUpdated->Trampoline(), paintUpdated->EngineParameter());
    paintField = std::move(paintUpdated);
    engine::wkeSetTransparent(view_, transparent);
    // OnWebViewPaintUpdated reads this style to choose between UpdateLayeredWindow and ordinary
    // invalidation.
    if (transparent)
        SetWindowLongW(host_, GWL_EXSTYLE, GetWindowLongW(host_, GWL_EXSTYLE) | WS_EX_LAYERED);
    // From here on messages can reach HandleMessage, so view_ and host_ must be set already. The
    // size is given by hand below because the host's earlier WM_SIZE went by unseen.
    SubclassHost(host_);
    RECT client{};
    GetClientRect(host_, &client);
    engine::wkeResize(view_, client.right - client.left, client.bottom - client.top);
    return true;
}

void WebView::SubclassHost(HWND host)
{
    WNDPROC previous = KeptPreviousProcedure(host);
    if (previous && !IsWebViewHost(host)) {
        // A view destroyed under a later subclass left its procedure in the chain: serve the
        // host from there again rather than stand in the chain twice.
        SetPropA(host, kWebViewProperty, this);
        prevWndProc_ = previous;
        return;
    }
    if (HostProcedure(host) == WebViewHostProc)
        return;
    // The old procedure is kept twice: in prevWndProc_ for HandleMessage, and as a window property
    // for the time after this object is gone.
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WebViewHostProc)));
    SetPropA(host, kWebViewPreviousProcProperty, reinterpret_cast<HANDLE>(previous));
    SetPropA(host, kWebViewProperty, this);
    prevWndProc_ = previous;
}

// May be called repeatedly: the first call clears view_, later ones only find empty adapter slots.
// The adapters go last, because the engine can still hold their addresses until the view is
// destroyed.
void WebView::Destroy()
{
    if (view_) {
        // Under a later subclass the view's procedure stays in the chain and passes messages on,
        // so that every layer still sees the window's end.
        if (HostProcedure(host_) == WebViewHostProc) {
            SetWindowLongPtrW(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prevWndProc_));
            // Its absence tells SubclassHost that a new view on this host has to subclass afresh.
            RemovePropA(host_, kWebViewPreviousProcProperty);
        }
        // Gone before the engine's view is torn down, so that messages arriving meanwhile bypass
        // this object.
        RemovePropA(host_, kWebViewProperty);
        engine::wkeSetHandle(view_, nullptr);
        engine::wkeDestroyWebView(view_);
        view_ = nullptr;
        host_ = nullptr;
        prevWndProc_ = nullptr;
    }
    FreeCallbackThunks();
}

void WebView::FreeCallbackThunks()
{
    for (CallbackThunkPtr& thunk : thunks_)
        thunk.reset();
}

HWND WebView::GetHostHwnd() const
{
    return Call(engine::wkeGetHostHWND);
}

void WebView::SetMaxRect(int x, int y, int width, int height)
{
    maxRect_ = RECT{x, y, x + width, y + height};
}

void WebView::SetResizeBorder(bool on)
{
    resizeBorder_ = on;
}

// Answers 0 when it filled info and 1 when no rectangle is set, in which case HandleMessage passes
// the message on. SetMaxRect(10, 20, 800, 600) is kept as {10, 20, 810, 620} and turned back here
// into position (10, 20) and size 800 by 600.
int WebView::ApplyMaxRect(MINMAXINFO* info) const
{
    if (IsRectEmpty(&maxRect_))
        return 1;
    info->ptMaxPosition = POINT{maxRect_.left, maxRect_.top};
    info->ptMaxSize = POINT{maxRect_.right - maxRect_.left, maxRect_.bottom - maxRect_.top};
    return 0;
}

LRESULT WebView::HitTestBorder(LPARAM lParam) const
{
    if (IsZoomed(host_))
        return HTCLIENT;
    POINT point{PointerX(lParam), PointerY(lParam)};
    ScreenToClient(host_, &point);
    RECT client{};
    GetClientRect(host_, &client);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    // PtInRect leaves out the right and bottom edges, so the zones meet without overlapping on a
    // window of ordinary size. In a client of 200 by 100, (197, 50) is HTRIGHT, (197, 92) is
    // HTBOTTOMRIGHT because the right strip stops at 90, and (192, 50) is HTCLIENT.
    const struct {
        RECT area;
        LRESULT code;
    } zones[] = {
        {{kBorder, 0, w - kBorder, kBorder}, HTTOP},
        {{0, kBorder, kBorder, h - kBorder}, HTLEFT},
        {{w - kBorder, kBorder, w, h - kGrip}, HTRIGHT},
        {{kBorder, h - kBorder, w - kGrip, h}, HTBOTTOM},
        {{0, 0, kBorder, kBorder}, HTTOPLEFT},
        {{0, h - kBorder, kBorder, h}, HTBOTTOMLEFT},
        {{w - kBorder, 0, w, kBorder}, HTTOPRIGHT},
        {{w - kGrip, h - kGrip, w, h}, HTBOTTOMRIGHT},
    };
    for (const auto& zone : zones) {
        if (PtInRect(&zone.area, point))
            return zone.code;
    }
    return HTCLIENT;
}

LRESULT WebView::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto passOn = [&] { return CallWindowProcW(prevWndProc_, window, message, wParam, lParam); };
    const auto handledOrPassOn = [&](bool handled) { return handled ? 0 : passOn(); };

    // The range ends before the wheel and the X buttons: the wheel has its own case below, and X
    // buttons go to the previous procedure.
    if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) {
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
            if (GetFocus() != window)
                ::SetFocus(host_);
            SetCapture(window);
        } else if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP) {
            ReleaseCapture();
        }
        return handledOrPassOn(engine::wkeFireMouseEvent(view_, message, PointerX(lParam),
                                                         PointerY(lParam), MouseFlags(wParam)));
    }
    switch (message) {
    case WM_PAINT:
        PaintFromView(view_, window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        engine::wkeResize(view_, LOWORD(lParam), HIWORD(lParam));
        engine::wkeRepaintIfNeeded(view_);
        return passOn();
    case WM_KEYDOWN:
        return handledOrPassOn(engine::wkeFireKeyDownEvent(
            view_, static_cast<unsigned>(wParam), KeyFlags(lParam), false));
    case WM_KEYUP:
        return handledOrPassOn(engine::wkeFireKeyUpEvent(
            view_, static_cast<unsigned>(wParam), KeyFlags(lParam), false));
    case WM_CHAR:
        return handledOrPassOn(engine::wkeFireKeyPressEvent(
            view_, static_cast<unsigned>(wParam), KeyFlags(lParam), false));
    case WM_CONTEXTMENU: {
        POINT point{PointerX(lParam), PointerY(lParam)};
        // (-1, -1) marks a menu opened from the keyboard and is no screen position, so it is not
        // converted.
        if (point.x != -1 && point.y != -1)
            ScreenToClient(window, &point);
        // wParam is a window here, not key states: the menu gets no flags.
        return handledOrPassOn(engine::wkeFireContextMenuEvent(view_, point.x, point.y, 0));
    }
    case WM_MOUSEWHEEL: {
        POINT point{PointerX(lParam), PointerY(lParam)};
        ScreenToClient(window, &point);
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        return handledOrPassOn(
            engine::wkeFireMouseWheelEvent(view_, point.x, point.y, delta, MouseFlags(wParam)));
    }
    case WM_SETFOCUS:
        engine::wkeSetFocus(view_);
        return 0;
    case WM_KILLFOCUS:
        engine::wkeKillFocus(view_);
        return 0;
    case WM_IME_STARTCOMPOSITION:
        PlaceImeWindows(view_, window);
        return passOn();
    case WM_NCHITTEST:
        return resizeBorder_ ? HitTestBorder(lParam) : passOn();
    case WM_GETMINMAXINFO:
        return ApplyMaxRect(reinterpret_cast<MINMAXINFO*>(lParam)) == 0 ? 0 : passOn();
    case WM_DESTROY: {
        // Passed on first, since Destroy clears prevWndProc_, which passOn reads when it is
        // called.
        const LRESULT result = passOn();
        Destroy();
        return result;
    }
    case WM_MOUSELEAVE:
        // The page's hover marks and tips go with the pointer; the window still sees the leave.
        engine::wkeFireMouseEvent(view_, WM_MOUSELEAVE, -1, -1, 0);
        return passOn();
    case WM_SETCURSOR: {
        LRESULT result = 0;
        return handledOrPassOn(
            engine::wkeFireWindowsMessage(view_, window, WM_SETCURSOR, 0, 0, &result));
    }
    default:
        return passOn();
    }
}

// Serves a host with a view through HandleMessage; once the view is gone but its procedure is
// still in the chain, it only forwards to the kept procedure. DefWindowProcA answers when neither
// property is set.
LRESULT CALLBACK WebViewHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (auto* view = static_cast<WebView*>(GetPropA(window, kWebViewProperty)))
        return view->HandleMessage(window, message, wParam, lParam);
    const WNDPROC previous = KeptPreviousProcedure(window);
    if (!previous)
        return DefWindowProcA(window, message, wParam, lParam);
    // The window's last message: the property goes now, and previous was read before, so the
    // message can still be forwarded.
    if (message == WM_NCDESTROY)
        RemovePropA(window, kWebViewPreviousProcProperty);
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

void OnWebViewPaintUpdated(EngineView*, void* parameter, HDC dc, int x, int y, int width, int height)
{
    auto host = static_cast<HWND>(parameter);
    if (!(GetWindowLongW(host, GWL_EXSTYLE) & WS_EX_LAYERED)) {
        const RECT dirty{x, y, x + width, y + height};
        InvalidateRect(host, &dirty, TRUE);
        return;
    }
    // The whole view bitmap goes to the screen, whatever the dirty rectangle.
    BITMAP bitmap{};
    GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof bitmap, &bitmap);
    SIZE size{bitmap.bmWidth, bitmap.bmHeight};
    HDC windowDc = GetDC(host);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    POINT origin{0, 0};
    // The null position leaves the window in place. If the update from the view's own DC fails,
    // the bitmap is copied into one compatible with the window's DC and tried once more.
    if (!UpdateLayeredWindow(host, windowDc, nullptr, &size, dc, &origin, 0, &blend, ULW_ALPHA)) {
        HDC memoryDc = CreateCompatibleDC(windowDc);
        HBITMAP copy = CreateCompatibleBitmap(windowDc, size.cx, size.cy);
        HGDIOBJ old = SelectObject(memoryDc, copy);
        BitBlt(memoryDc, 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY | CAPTUREBLT);
        UpdateLayeredWindow(host, windowDc, nullptr, &size, memoryDc, &origin, 0, &blend, ULW_ALPHA);
        // A bitmap cannot be deleted while it is selected into a DC.
        SelectObject(memoryDc, old);
        DeleteObject(copy);
        DeleteDC(memoryDc);
    }
    ReleaseDC(host, windowDc);
}
