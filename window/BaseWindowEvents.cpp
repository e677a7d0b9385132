// Border kinds and event-handler setters.
#include "window/BaseWindow.h"

#include "window/WindowProperties.h"

namespace {

constexpr DWORD kSizableFrame = WS_SYSMENU | WS_CAPTION | WS_THICKFRAME;  // 0x00CC0000
constexpr DWORD kFixedFrame = WS_SYSMENU | WS_CAPTION;                     // 0x00C80000
// Covers every style bit the form kinds can set. Minimize and maximize boxes lie outside it and
// survive a change: 0x00CF0000 is cut to 0x00030000, then kind 1 makes it 0x00CF0000 again and
// kind 0 makes it 0x80030000.
constexpr DWORD kFormStyleBits = WS_POPUP | kSizableFrame;                 // 0x80CC0000
constexpr DWORD kFormExStyleBits = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_TOOLWINDOW;
constexpr DWORD kControlExStyleBits = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;

}  // namespace

int BaseWindow::Border(std::optional<int> value)
{
    return SetBorder(value, &BaseWindow::FormBorderStyle);
}

// The mapping is a member pointer, so each window kind supplies its own bits while storing,
// restyling and redrawing stay in one place.
int BaseWindow::SetBorder(std::optional<int> value, BorderMapping mapping)
{
    const auto previous = static_cast<int>(GetProperty(prop::Border));
    if (!value)
        return previous;
    // Must precede the mapping, which does nothing while the property is absent; otherwise the
    // first call on a live window would have no effect. Without a live window the stored kind
    // waits for the creating methods that map it.
    SetProperty(prop::Border, *value);
    if (IsAlive()) {
        HWND hwnd = GetHwnd();
        // Both styles are read from the window and handed to the mapping, so bits it does not own,
        // such as WS_VISIBLE, are written back as they were.
        auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
        auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
        (this->*mapping)(*value, style, exStyle);
        SetWindowLongPtrW(hwnd, GWL_STYLE, style);
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle);
        // Windows caches frame data, so the new styles show fully only once the frame is
        // recalculated.
        RefreshStyledFrame(hwnd);
    }
    return previous;
}

void BaseWindow::FormBorderStyle(int value, DWORD& style, DWORD& exStyle) const
{
    if (!HasProperty(prop::Border))
        return;
    // Old bits go first, or a change from kind 3 to kind 1 would keep the tool-window caption.
    style &= ~kFormStyleBits;
    exStyle &= ~kFormExStyleBits;
    switch (value) {
    case 0:
        style |= WS_POPUP;
        break;
    case 1:
        style |= kSizableFrame;
        exStyle |= WS_EX_WINDOWEDGE;
        break;
    case 3:
        style |= kSizableFrame;
        exStyle |= WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW;
        break;
    case 4:
        style |= kFixedFrame;
        exStyle |= WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW;
        break;
    case 5:
        style |= kSizableFrame;
        exStyle |= WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
        break;
    case 6:
        style |= kFixedFrame;
        exStyle |= WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
        break;
    // Kind 2 and any value without a case of its own get the fixed frame with a caption.
    default:
        style |= kFixedFrame;
        exStyle |= WS_EX_WINDOWEDGE;
        break;
    }
}

void BaseWindow::ControlBorderStyle(int value, DWORD& style, DWORD& exStyle) const
{
    if (!HasProperty(prop::Border))
        return;
    // Here a border is a single style bit or an edge. A style of 0x50800000 with kind 1 becomes
    // 0x50000000, and the client edge is added to the ex-style.
    style &= ~static_cast<DWORD>(WS_BORDER);
    exStyle &= ~kControlExStyleBits;
    switch (value) {
    case 1:
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    case 2:
        exStyle |= WS_EX_WINDOWEDGE;
        break;
    case 3:
        exStyle |= WS_EX_STATICEDGE;
        break;
    case 4:
        exStyle |= WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
        break;
    case 5:
        style |= WS_BORDER;
        break;
    // Kind 0 and unknown values end without border or edge, unlike the form mapping, whose default
    // still draws a frame.
    default:
        break;
    }
}

// Like the setters below, keeps the handler's address as a property named after the event. There
// is one slot per event: a later call replaces the handler, and null stores 0 rather than removing
// the property.
void BaseWindow::SetOnPaint(PaintHandler handler)
{
    SetEventHandler(event::OnPaint, handler);
}

void BaseWindow::SetOnLButtonDown(MouseHandler handler)
{
    SetEventHandler(event::OnLButtonDown, handler);
}

void BaseWindow::SetOnLButtonUp(MouseHandler handler)
{
    SetEventHandler(event::OnLButtonUp, handler);
}

void BaseWindow::SetOnLButtonDblClk(MouseHandler handler)
{
    SetEventHandler(event::OnLButtonDblClk, handler);
}

void BaseWindow::SetOnRButtonDown(MouseHandler handler)
{
    SetEventHandler(event::OnRButtonDown, handler);
}

void BaseWindow::SetOnRButtonUp(MouseHandler handler)
{
    SetEventHandler(event::OnRButtonUp, handler);
}

void BaseWindow::SetOnMouseMove(MouseHandler handler)
{
    SetEventHandler(event::OnMouseMove, handler);
}

void BaseWindow::SetOnMouseIn(MouseHandler handler)
{
    SetEventHandler(event::OnMouseIn, handler);
    // Set for a null handler too, so taking the handler away does not switch tracking off.
    SetProperty(prop::EnlableHover, 1);
}

void BaseWindow::SetOnMouseHover(WindowHandler handler)
{
    SetEventHandler(event::OnMouseHover, handler);
    SetProperty(prop::EnlableHover, 1);
}

void BaseWindow::SetOnMouseLeave(WindowHandler handler)
{
    SetEventHandler(event::OnMouseLeave, handler);
    // The hover setters share this property and the last call decides its value: 0 after this one,
    // 1 after either of the other two.
    SetProperty(prop::EnlableHover, 0);  // present, so tracking is on
}

void BaseWindow::SetOnSetFocus(WindowHandler handler)
{
    SetEventHandler(event::OnSetFocus, handler);
}

void BaseWindow::SetOnKillFocus(WindowHandler handler)
{
    SetEventHandler(event::OnKillFocus, handler);
}

void BaseWindow::SetOnKeyDown(KeyHandler handler)
{
    SetEventHandler(event::OnKeyDown, handler);
}

void BaseWindow::SetOnKeyUp(KeyHandler handler)
{
    SetEventHandler(event::OnKeyUp, handler);
}

void BaseWindow::SetOnMouseWheel(WheelHandler handler)
{
    SetEventHandler(event::OnMouseWheel, handler);
}

void BaseWindow::SetOnChar(CharHandler handler)
{
    SetEventHandler(event::OnChar, handler);
}

// Storing the handler does not make the window accept drops; AcceptFiles does that.
void BaseWindow::SetOnDropFiles(DropFilesHandler handler)
{
    SetEventHandler(event::OnDropFiles, handler);
}

// Starts no timer: ticks begin with SetTimer, and a single handler serves whichever timer ids are
// in use.
void BaseWindow::SetOnTimer(TimerHandler handler)
{
    SetEventHandler(event::OnTimer, handler);
}

void BaseWindow::SetOnWndMsg(WndMsgHandler handler)
{
    SetEventHandler(event::OnWndMsg, handler);
}
