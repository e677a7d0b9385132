/*
 * Wraps a window whose data lives in a state object's property table: handle, name, keyboard
 * flags, layout and previous window procedure are looked up there by name when needed. The
 * geometry methods read the screen rectangle, convert its corner to the coordinates MoveWindow
 * expects and fill in the values the caller leaves out, so one edge can change alone. The table
 * holds bare integers and frees nothing by itself here, so the setters for the name and the layout
 * release the old value when they store a new one.
 */
#include "window/BaseWindow.h"

#include "core/PropertyTable.h"
#include "window/ControlState.h"
#include "window/Layout.h"
#include "window/WindowProcedures.h"
#include "window/WindowProperties.h"

#include <cstring>

namespace {

RECT WindowRect(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
}

// MoveWindow takes a child's position in its parent's client coordinates and every other
// window's on the screen; the getters answer in the same coordinates, so that what they give
// the setters take back unchanged.
POINT ToMoveCoordinates(HWND hwnd, POINT point)
{
    // Tests the style because GetParent also returns the owner of a popup, whose position must
    // stay in screen coordinates. A child at screen (150, 120) in a parent whose client area
    // starts at (100, 100) gives (50, 20).
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)
        ScreenToClient(GetParent(hwnd), &point);
    return point;
}

int WidthOf(const RECT& rect)
{
    return rect.right - rect.left;
}

int HeightOf(const RECT& rect)
{
    return rect.bottom - rect.top;
}

}  // namespace

BaseWindow::BaseWindow() : inner_(ControlState::Create()) {}

BaseWindow::BaseWindow(WindowState* inner) : inner_(inner) {}

BaseWindow::~BaseWindow() = default;

bool BaseWindow::SetInnerObject(WindowState* inner)
{
    return inner_.Share(inner);
}

long BaseWindow::GetReferenceCount() const
{
    return inner_ ? inner_->RefCount() : 0;
}

std::intptr_t BaseWindow::GetProperty(std::string_view name) const
{
    // The leading :: selects the free function; without it the name would resolve to this member.
    // The other property methods do the same.
    return ::GetProperty(inner_, name);
}

int BaseWindow::SetProperty(std::string_view name, std::intptr_t value)
{
    return inner_ ? ::SetProperty(inner_, name, value) : 0;
}

bool BaseWindow::RemoveProperty(std::string_view name)
{
    return ::RemoveProperty(inner_, name) != 0;
}

bool BaseWindow::HasProperty(std::string_view name) const
{
    return ::HasProperty(inner_, name) != 0;
}

int BaseWindow::GetPropertyNames(std::vector<std::string>& names) const
{
    return inner_ ? CopyPropertyNames(inner_->Properties(), names) : 0;
}

void BaseWindow::SetTypeName(const char* text)
{
    // Stores the pointer, not a copy, so the text must outlive its use here. SetName, in contrast,
    // copies its text.
    SetProperty(prop::Type, reinterpret_cast<std::intptr_t>(text));
}

std::string BaseWindow::GetTypeName() const
{
    const auto* text = reinterpret_cast<const char*>(GetProperty(prop::Type));
    return text ? text : "";
}

void BaseWindow::SetName(std::string_view text)
{
    if (!inner_)
        return;
    // The stored name is a heap block owned by the state, so the old one is freed before its
    // pointer is replaced. The new text must not point into that old block.
    if (void* previous = reinterpret_cast<void*>(GetProperty(prop::Name)))
        ProcessHeapFree(previous);
    SetProperty(prop::Name, reinterpret_cast<std::intptr_t>(HeapCopyText(text)));
}

std::string BaseWindow::GetName() const
{
    const auto* text = reinterpret_cast<const char*>(GetProperty(prop::Name));
    return text ? text : "";
}

HWND BaseWindow::GetHwnd() const
{
    return reinterpret_cast<HWND>(GetProperty(prop::hWnd));
}

int BaseWindow::AddKeyboardFlags(int bits)
{
    // Returns the flags as they were before: adding 2 to flags of 1 stores 3 and returns 1.
    // Removing works the same way.
    return SetKeyboardFlags(GetKeyboardFlags() | bits);
}

int BaseWindow::RemoveKeyboardFlags(int bits)
{
    return SetKeyboardFlags(GetKeyboardFlags() & ~bits);
}

int BaseWindow::GetKeyboardFlags() const
{
    return static_cast<int>(GetProperty(prop::kjStyle));
}

int BaseWindow::SetKeyboardFlags(int flags)
{
    const int previous = GetKeyboardFlags();
    SetProperty(prop::kjStyle, flags);
    return previous;
}

bool BaseWindow::IsAlive() const
{
    // The stored handle can outlast its window, so a non-null value proves nothing; IsWindow asks
    // the system.
    return IsWindow(GetHwnd()) != FALSE;
}

void BaseWindow::SetFocus()
{
    ::SetFocus(GetHwnd());
}

bool BaseWindow::HasFocus() const
{
    HWND hwnd = GetHwnd();
    // GetFocus gives null when no window of the thread has the focus; without the first test a
    // wrapper with no window would then claim it.
    return hwnd && ::GetFocus() == hwnd;
}

RECT BaseWindow::GetClientRect() const
{
    RECT rect{};
    if (!::GetClientRect(GetHwnd(), &rect))
        rect = RECT{};
    return rect;
}

int BaseWindow::ClientWidth() const
{
    return WidthOf(GetClientRect());
}

int BaseWindow::ClientHeight() const
{
    return HeightOf(GetClientRect());
}

RECT BaseWindow::GetBounds() const
{
    HWND hwnd = GetHwnd();
    const RECT rect = WindowRect(hwnd);
    const POINT topLeft = ToMoveCoordinates(hwnd, {rect.left, rect.top});
    const POINT bottomRight = ToMoveCoordinates(hwnd, {rect.right, rect.bottom});
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

LRESULT BaseWindow::SuspendRedraw()
{
    return SendMessageW(GetHwnd(), WM_SETREDRAW, 0, 0);
}

LRESULT BaseWindow::ResumeRedraw()
{
    // Turning redraw on does not repaint what changed meanwhile; the caller invalidates the window
    // afterwards.
    return SendMessageW(GetHwnd(), WM_SETREDRAW, 1, 0);
}

void BaseWindow::Invalidate(bool erase)
{
    // The test matters: InvalidateRect with a null handle would invalidate all windows on the
    // screen.
    if (HWND hwnd = GetHwnd())
        ::InvalidateRect(hwnd, nullptr, erase);
}

void BaseWindow::InvalidateRect(const RECT& area, bool erase)
{
    if (HWND hwnd = GetHwnd())
        ::InvalidateRect(hwnd, &area, erase);
}

void BaseWindow::Validate()
{
    ValidateRect(GetHwnd(), nullptr);
}

void BaseWindow::Update()
{
    UpdateWindow(GetHwnd());
}

void BaseWindow::RefreshFrame()
{
    // Position and size stay as they are; SWP_FRAMECHANGED makes the window recalculate its frame,
    // which a changed border or caption style needs to take effect.
    SetWindowPos(GetHwnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOOWNERZORDER | SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED);
}

HWND BaseWindow::SetParent(HWND parent)
{
    return ::SetParent(GetHwnd(), parent);
}

HWND BaseWindow::GetParent() const
{
    return ::GetParent(GetHwnd());
}

bool BaseWindow::Visible(std::optional<bool> value)
{
    if (!value)
        return IsWindowVisible(GetHwnd()) != FALSE;
    // When setting, the result is the visibility before the call, not whether the call succeeded.
    return ShowWindow(GetHwnd(), *value ? SW_SHOW : SW_HIDE) != FALSE;
}

bool BaseWindow::Disabled(std::optional<bool> value)
{
    if (!value)
        return !IsWindowEnabled(GetHwnd());
    // EnableWindow takes the opposite sense, hence the negation, and returns nonzero if the window
    // was disabled before, so the result is the previous state in this method's own terms.
    return EnableWindow(GetHwnd(), !*value) != FALSE;
}

POINT BaseWindow::Corner() const
{
    HWND hwnd = GetHwnd();
    const RECT rect = WindowRect(hwnd);
    return ToMoveCoordinates(hwnd, {rect.left, rect.top});
}

void BaseWindow::Move(std::optional<int> x, std::optional<int> y, std::optional<int> width,
                      std::optional<int> height, bool repaint)
{
    HWND hwnd = GetHwnd();
    if (!hwnd)
        return;
    // The size comes from the screen rectangle, since it is the same in both systems, but the
    // position must come from Corner; a child's screen position passed to MoveWindow would shift
    // it by its parent's origin.
    const RECT rect = WindowRect(hwnd);
    const POINT corner = Corner();
    MoveWindow(hwnd, x.value_or(corner.x), y.value_or(corner.y), width.value_or(WidthOf(rect)),
               height.value_or(HeightOf(rect)), repaint);
}

POINT BaseWindow::GetPosition() const
{
    return Corner();
}

void BaseWindow::SetPosition(POINT position, bool repaint)
{
    HWND hwnd = GetHwnd();
    const RECT rect = WindowRect(hwnd);
    MoveWindow(hwnd, position.x, position.y, WidthOf(rect), HeightOf(rect), repaint);
}

SizeRecord BaseWindow::GetSize() const
{
    const RECT rect = WindowRect(GetHwnd());
    return MakeSize(WidthOf(rect), HeightOf(rect));
}

void BaseWindow::SetSize(SizeRecord size, bool repaint)
{
    const POINT corner = Corner();
    MoveWindow(GetHwnd(), corner.x, corner.y, size.width, size.height, repaint);
}

int BaseWindow::Left(std::optional<int> value, bool repaint)
{
    // Without a value the result is the coordinate; with one it is MoveWindow's success value,
    // nonzero when it worked. Top, Width and Height follow the same pattern.
    const POINT corner = Corner();
    if (!value)
        return corner.x;
    const SizeRecord size = GetSize();
    return MoveWindow(GetHwnd(), *value, corner.y, size.width, size.height, repaint);
}

int BaseWindow::Top(std::optional<int> value, bool repaint)
{
    const POINT corner = Corner();
    if (!value)
        return corner.y;
    const SizeRecord size = GetSize();
    return MoveWindow(GetHwnd(), corner.x, *value, size.width, size.height, repaint);
}

int BaseWindow::Width(std::optional<int> value, bool repaint)
{
    const SizeRecord size = GetSize();
    if (!value)
        return size.width;
    const POINT corner = Corner();
    return MoveWindow(GetHwnd(), corner.x, corner.y, *value, size.height, repaint);
}

int BaseWindow::Height(std::optional<int> value, bool repaint)
{
    const SizeRecord size = GetSize();
    if (!value)
        return size.height;
    const POINT corner = Corner();
    return MoveWindow(GetHwnd(), corner.x, corner.y, size.width, *value, repaint);
}

void BaseWindow::SetZOrder(std::optional<int> order)
{
    static const HWND kInsertAfter[] = {HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST};
    // Orders 1 to 4 select the table entries 0 to 3, so 3 gives HWND_TOPMOST. A missing or other
    // value falls back to HWND_TOP.
    const int index = order && *order >= 1 && *order <= 4 ? *order - 1 : 0;
    SetWindowPos(GetHwnd(), kInsertAfter[index], 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

bool BaseWindow::SetLayout(Layout& layout)
{
    InnerObject* object = layout.GetInnerObject();
    if (!inner_ || !object)
        return false;
    // The layout object must offer the rectangle it lays out in.
    auto* area = reinterpret_cast<RECT*>(::GetProperty(object, prop::pRect));
    if (!area)
        return false;
    // The new reference is taken before the old one is released, so setting the layout that is
    // already held cannot destroy it in between.
    AddRefObject(object);
    ReleaseObject(reinterpret_cast<InnerObject*>(GetProperty(prop::kjLayout)));
    SetProperty(prop::kjLayout, reinterpret_cast<std::intptr_t>(object));
    *area = GetClientRect();
    // The client rectangle has just been written into the layout's own storage, which has to
    // happen before it arranges anything. A later resize does not update that rectangle here.
    return layout.LayOut();
}

LRESULT BaseWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = GetHwnd();
    // A window whose procedure was replaced passes the message on to the earlier procedure, so the
    // control's built-in behaviour is kept; others get the system default.
    if (const auto old = reinterpret_cast<WNDPROC>(GetProperty(prop::oldWndProp)))
        return CallDefaultProcessing(old, hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

char* HeapCopyText(std::string_view text, HeapHandle heap)
{
    // The extra byte is for the terminating NUL, which the copy below does not write, so the block
    // has to come zeroed from HeapAllocBlock. Empty text still gets a one-byte block; null means
    // the allocation failed. The caller owns the result.
    auto* block = static_cast<char*>(HeapAllocBlock(text.size() + 1, heap));
    if (block && !text.empty())
        std::memcpy(block, text.data(), text.size());
    return block;
}

int CopyPropertyNames(const PropertyTable& table, std::vector<std::string>& names)
{
    // The list is built aside and then moved in, so the caller's old contents are replaced, not
    // extended.
    std::vector<std::string> copies;
    copies.reserve(static_cast<std::size_t>(table.EntryCount()));
    table.ForEach([&](const HashTableCore::Node& node) { copies.push_back(node.key.bytes); });
    names = std::move(copies);
    return table.EntryCount();
}
