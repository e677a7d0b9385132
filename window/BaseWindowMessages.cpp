/*
 * Wraps the Win32 calls on a bound window: messages, styles, text, cursor, font, timers and window
 * properties. The narrow text functions convert with TextToWide or WideToText and go through their
 * wide twins. Cursor and font handles live in the object's own properties, which ControlState
 * cleans up later, so a setter deletes the old handle before it stores a new one. Style changes
 * meet in WriteStyle, and property listings run through a HeapList that the callbacks at the end
 * fill.
 */
#include "window/BaseWindow.h"

#include "core/HeapList.h"
#include "core/TextConvert.h"
#include "graphics/Graphics.h"
#include "window/WindowProperties.h"

#include <shellapi.h>

#include <memory>

namespace {

constexpr int kClassNameUnits = 260;
constexpr int kAtomNameUnits = 10;

// The default message box caption.
const char16_t kMessageBoxTitle[] = u"信息：";

// EnumPropsExW may pass an atom in place of a string pointer, with only the low 16 bits set:
// 0xC001 >> 16 is 0, while 0x00401000 gives 0x40. Null passes this test too, so the caller checks
// for it.
bool IsAtomName(LPCWSTR name)
{
    return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0;
}

// EnumPropsExW over the window into a list of `type`; null when the window has no properties.
std::unique_ptr<HeapList> EnumerateWindowProps(HWND hwnd, ItemType type, PROPENUMPROCEXW collect)
{
    std::unique_ptr<HeapList> list = HeapList::Create(type);
    if (EnumPropsExW(hwnd, collect, reinterpret_cast<LPARAM>(list.get())) == -1)
        return nullptr;
    return list;
}

}  // namespace

// Returns whether the window was visible before, not whether the call worked.
bool BaseWindow::Show(int command)
{
    return ShowWindow(GetHwnd(), command) != FALSE;
}

LRESULT BaseWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(GetHwnd(), message, wParam, lParam);
}

bool BaseWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageW(GetHwnd(), message, wParam, lParam) != FALSE;
}

HWND BaseWindow::SetCapture()
{
    return ::SetCapture(GetHwnd());
}

// Win32 frees the capture of the calling thread, whichever of its windows holds it, so the
// object's handle plays no part.
bool BaseWindow::ReleaseCapture()
{
    return ::ReleaseCapture() != FALSE;
}

ByteArray BaseWindow::GetClassNameW() const
{
    return GetWindowClassName(GetHwnd());
}

std::string BaseWindow::GetClassName() const
{
    return WideToText(GetClassNameW());
}

void BaseWindow::SetCursor(const IconObject& cursor)
{
    // The hCursor property owns its handle, so the earlier one is destroyed here, or each change
    // would leak a cursor. ControlState answers WM_SETCURSOR from the same property.
    if (const auto previous = reinterpret_cast<HCURSOR>(GetProperty(prop::hCursor)))
        DestroyCursor(previous);
    HCURSOR copy = cursor.CopyHandle();
    SetProperty(prop::hCursor, reinterpret_cast<std::intptr_t>(copy));
    ::SetCursor(copy);
}

IconObject BaseWindow::GetCursor() const
{
    const auto cursor = reinterpret_cast<HCURSOR>(GetProperty(prop::hCursor));
    IconObject copy;
    // A copy, so that the result outlives the window's own cursor, which SetCursor or
    // ControlCleanup may destroy.
    copy.SetNative(cursor ? CopyIcon(cursor) : nullptr);
    return copy;
}

LRESULT BaseWindow::Close()
{
    return SendMessage(WM_CLOSE, 0, 0);
}

DWORD BaseWindow::WriteStyle(int index, DWORD style)
{
    HWND hwnd = GetHwnd();
    const auto previous = static_cast<DWORD>(SetWindowLongW(hwnd, index, static_cast<LONG>(style)));
    RefreshStyledFrame(hwnd);
    return previous;
}

// Windows caches frame data, so new style bits reach the border only after SWP_FRAMECHANGED. The
// other flags keep size, position, Z order and activation, which is why the zeros are ignored.
void RefreshStyledFrame(HWND window)
{
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

DWORD BaseWindow::GetStyle() const
{
    return static_cast<DWORD>(GetWindowLongW(GetHwnd(), GWL_STYLE));
}

DWORD BaseWindow::SetStyle(DWORD style)
{
    return WriteStyle(GWL_STYLE, style);
}

// Existing bits survive: 0x50000000 with WS_BORDER (0x00800000) added is written as 0x50800000,
// and the old 0x50000000 is returned.
DWORD BaseWindow::AddStyle(DWORD bits)
{
    return WriteStyle(GWL_STYLE, GetStyle() | bits);
}

DWORD BaseWindow::RemoveStyle(DWORD bits)
{
    return WriteStyle(GWL_STYLE, GetStyle() & ~bits);
}

DWORD BaseWindow::GetExStyle() const
{
    return static_cast<DWORD>(GetWindowLongW(GetHwnd(), GWL_EXSTYLE));
}

DWORD BaseWindow::SetExStyle(DWORD style)
{
    return WriteStyle(GWL_EXSTYLE, style);
}

DWORD BaseWindow::AddExStyle(DWORD bits)
{
    return WriteStyle(GWL_EXSTYLE, GetExStyle() | bits);
}

DWORD BaseWindow::RemoveExStyle(DWORD bits)
{
    return WriteStyle(GWL_EXSTYLE, GetExStyle() & ~bits);
}

int BaseWindow::TextLength() const
{
    return GetWindowTextLengthW(GetHwnd());
}

ByteArray BaseWindow::GetTextW() const
{
    HWND hwnd = GetHwnd();
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return {};
    // Holds UTF-16 units plus a NUL: for length 3 the array has 8 bytes, and GetWindowTextW may
    // fill 4 units, as its count includes the NUL. The empty result returned above has no NUL at
    // all.
    ByteArray text(2 * static_cast<std::size_t>(length) + 2, 0);
    if (!GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.data()), length + 1))
        return {};
    return text;
}

std::string BaseWindow::GetText() const
{
    return WideToText(GetTextW());
}

bool BaseWindow::SetTextW(const ByteArray& text)
{
    return SetWindowTextW(GetHwnd(), WidePointer(text)) != FALSE;
}

bool BaseWindow::SetText(std::string_view text)
{
    return SetTextW(TextToWide(text));
}

int BaseWindow::MessageBoxW(const ByteArray& text, UINT type, const std::optional<ByteArray>& title)
{
    // A local keeps the caption's bytes alive during the call. Only a missing title gets the
    // default; an empty one is passed on.
    const ByteArray caption = title ? *title : WideBytes(kMessageBoxTitle);
    return ::MessageBoxW(GetHwnd(), WidePointer(text), WidePointer(caption), type);
}

int BaseWindow::MessageBox(std::string_view text, UINT type, std::optional<std::string_view> title)
{
    if (title)
        return MessageBoxW(TextToWide(text), type, TextToWide(*title));
    return MessageBoxW(TextToWide(text), type);
}

void BaseWindow::SetFont(const Font& font)
{
    // WM_SETFONT does not hand the font over to the window, so the hFont property owns it and the
    // earlier font has to be deleted here.
    if (const auto previous = reinterpret_cast<HFONT>(GetProperty(prop::hFont)))
        DeleteObject(previous);
    HWND hwnd = GetHwnd();
    HDC dc = GetDC(hwnd);
    HFONT made;
    {
        // GDI+ lets go of the DC before it goes back to the window.
        Graphics graphics;
        graphics.FromHdc(dc);
        made = font.ToHFont(&graphics);
    }
    SetProperty(prop::hFont, reinterpret_cast<std::intptr_t>(made));
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(made), 1);
    ReleaseDC(hwnd, dc);
}

Font BaseWindow::GetFont() const
{
    HWND hwnd = GetHwnd();
    // Asks the window rather than the hFont property, so a font set by a plain WM_SETFONT is seen
    // too. Null means that the window uses the system font; the default GUI font then stands in.
    const auto current = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    HDC dc = GetDC(hwnd);
    Font font;
    if (current)
        font.FromHdcFont(dc, current);
    else
        font.FromDefaultGuiFont(dc);
    ReleaseDC(hwnd, dc);
    return font;
}

void BaseWindow::AcceptFiles(bool accept)
{
    DragAcceptFiles(GetHwnd(), accept);
}

bool BaseWindow::SetTimer(UINT elapse, UINT_PTR id)
{
    return ::SetTimer(GetHwnd(), id, elapse, nullptr) != 0;
}

bool BaseWindow::KillTimer(UINT_PTR id)
{
    return ::KillTimer(GetHwnd(), id) != FALSE;
}

bool BaseWindow::SetWindowPropW(const ByteArray& name, std::intptr_t data)
{
    return SetPropW(GetHwnd(), WidePointer(name), reinterpret_cast<HANDLE>(data)) != FALSE;
}

bool BaseWindow::SetWindowPropA(std::string_view name, std::intptr_t data)
{
    // The copy adds the NUL that a string_view need not have, and lives until the call ends.
    return SetPropA(GetHwnd(), std::string(name).c_str(), reinterpret_cast<HANDLE>(data)) != FALSE;
}

std::intptr_t BaseWindow::GetWindowPropW(const ByteArray& name) const
{
    return reinterpret_cast<std::intptr_t>(GetPropW(GetHwnd(), WidePointer(name)));
}

std::intptr_t BaseWindow::GetWindowPropA(std::string_view name) const
{
    return reinterpret_cast<std::intptr_t>(GetPropA(GetHwnd(), std::string(name).c_str()));
}

std::intptr_t BaseWindow::RemoveWindowPropW(const ByteArray& name)
{
    return reinterpret_cast<std::intptr_t>(RemovePropW(GetHwnd(), WidePointer(name)));
}

std::intptr_t BaseWindow::RemoveWindowPropA(std::string_view name)
{
    return reinterpret_cast<std::intptr_t>(RemovePropA(GetHwnd(), std::string(name).c_str()));
}

// A window without properties gives 0 and leaves the vector's old content; otherwise the content
// is replaced.
int BaseWindow::GetWindowPropNames(std::vector<ByteArray>& names) const
{
    const auto list = EnumerateWindowProps(GetHwnd(), ItemType::ByteArray, CollectWindowPropName);
    if (!list)
        return 0;
    std::vector<HashItem> items;
    list->ToArray(items);
    names.clear();
    for (const HashItem& item : items)
        names.emplace_back(item.bytes.begin(), item.bytes.end());
    return list->Count();
}

int BaseWindow::GetWindowPropValues(std::vector<std::intptr_t>& values) const
{
    const auto list = EnumerateWindowProps(GetHwnd(), ItemType::Integer, CollectWindowPropValue);
    if (!list)
        return 0;
    std::vector<HashItem> items;
    list->ToArray(items);
    values.clear();
    for (const HashItem& item : items)
        values.push_back(item.number);
    return list->Count();
}

ByteArray GetWindowClassName(HWND window)
{
    ByteArray name(2 * kClassNameUnits, 0);
    // The whole 520-byte buffer is returned, so the name is followed by zero padding rather than
    // cut to its length.
    if (!::GetClassNameW(window, reinterpret_cast<wchar_t*>(name.data()), kClassNameUnits))
        return {};
    return name;
}

BOOL CALLBACK CollectWindowPropName(HWND, LPWSTR name, HANDLE, ULONG_PTR list)
{
    auto* names = reinterpret_cast<HeapList*>(list);
    if (!names)
        return FALSE;
    if (!IsAtomName(name)) {
        const ByteArray text = WideToBytes(name);
        names->Append(HashItemRef::Bytes(text.data(), text.size()));
    } else if (name) {
        // Atom entries are appended at the full 20 bytes, zero padding included.
        ByteArray atomName(2 * kAtomNameUnits, 0);
        GetAtomNameW(static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)),
                     reinterpret_cast<wchar_t*>(atomName.data()), kAtomNameUnits);
        names->Append(HashItemRef::Bytes(atomName.data(), atomName.size()));
    }
    return TRUE;
}

BOOL CALLBACK CollectWindowPropValue(HWND, LPWSTR, HANDLE data, ULONG_PTR list)
{
    auto* values = reinterpret_cast<HeapList*>(list);
    if (!values)
        return FALSE;
    values->Append(HashItemRef::Integer(reinterpret_cast<std::intptr_t>(data)));
    return TRUE;
}
