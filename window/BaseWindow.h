// The object every framework window starts from: a light handle on its shared state
// (a WindowState holding the named properties). Copies share the state, each holding one
// reference. Operations read the window handle from "hWnd" and make one or two Win32 calls;
// an object without a window passes a null handle on and reports what the system answers.
#pragma once

#include "core/ByteArray.h"
#include "core/Heap.h"
#include "core/SharedInner.h"
#include "core/SmallRoutines.h"
#include "graphics/Font.h"
#include "graphics/IconObject.h"
#include "window/EventProperty.h"

#include <windows.h>
// The A/W macros of these names would rename the methods below.
#undef GetClassName
#undef MessageBox
#undef PostMessage
#undef SendMessage

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Layout;
class WindowState;

class BaseWindow {
public:
    // WindowObjectInit and ControlInit.
    BaseWindow();
    BaseWindow(const BaseWindow& other) = default;
    BaseWindow& operator=(const BaseWindow& other) = default;
    virtual ~BaseWindow();

    // Object state.
    WindowState* GetInnerObject() const { return inner_; }
    bool SetInnerObject(WindowState* inner);
    WindowState** GetInnerObjectCell() { return inner_.Cell(); }
    long GetReferenceCount() const;
    std::intptr_t GetProperty(std::string_view name) const;
    // PropertyTable::Put's result (1 replaced, 0 added); 0 without a state.
    int SetProperty(std::string_view name, std::intptr_t value);
    bool RemoveProperty(std::string_view name);
    bool HasProperty(std::string_view name) const;
    // Every property name, in the table's bucket order; the count. 0 and `names` untouched
    // without a state.
    int GetPropertyNames(std::vector<std::string>& names) const;
    // Keeps the address: the text must outlive the object (the class names are constants).
    void SetTypeName(const char* text);
    std::string GetTypeName() const;
    void SetName(std::string_view text);
    std::string GetName() const;
    HWND GetHwnd() const;

    // Creation, dialogs and attachment. Child controls create their windows their own way.
    virtual bool CreateHandle(HWND parent, const ByteArray& title, POINT position,
                              SizeRecord size, HMENU menuOrId, DWORD style, DWORD exStyle,
                              const ByteArray& className);
    bool CreateDialogFromTemplate(HWND parent, const ByteArray& title, POINT position,
                                  SizeRecord size, DWORD style, DWORD exStyle,
                                  const ByteArray& className);
    INT_PTR RunDialogFromTemplate(HWND parent, const ByteArray& title, POINT position,
                                  SizeRecord size, DWORD style, DWORD exStyle,
                                  const ByteArray& className);
    bool CreateDialogFromResource(HWND parent, const wchar_t* resource, const ByteArray& className);
    INT_PTR RunDialogFromResource(HWND parent, const wchar_t* resource, const ByteArray& className);
    bool CreateMdiChild(HWND mdiClient, const ByteArray& title, POINT position, SizeRecord size,
                        DWORD style, const ByteArray& className);
    bool Attach(HWND window);
    void Detach();
    bool ShareWindowObject(HWND window);
    // The attach of the object's class; forms and child controls bring their own.
    virtual bool AttachWindow(HWND window);
    void DetachWindow();

    // Keyboard flags ("kjStyle"); each setter gives the flags before the change.
    int AddKeyboardFlags(int bits);
    int RemoveKeyboardFlags(int bits);
    int GetKeyboardFlags() const;
    int SetKeyboardFlags(int flags);

    // Window state, focus and painting.
    bool IsAlive() const;
    void SetFocus();
    bool HasFocus() const;
    RECT GetClientRect() const;
    int ClientWidth() const;
    int ClientHeight() const;
    // Child windows in their parent's client coordinates, top-level windows on the screen.
    RECT GetBounds() const;
    LRESULT SuspendRedraw();
    LRESULT ResumeRedraw();
    void Invalidate(bool erase = true);
    void InvalidateRect(const RECT& area, bool erase = false);
    void Validate();
    void Update();
    void RefreshFrame();
    HWND SetParent(HWND parent);
    HWND GetParent() const;
    // With a value: shown or hidden; whether the window was visible before. Without: visible.
    bool Visible(std::optional<bool> value = std::nullopt);
    // With a value: disabled or enabled; whether it was disabled before. Without: disabled.
    bool Disabled(std::optional<bool> value = std::nullopt);

    // Geometry: positions as MoveWindow takes them, see GetBounds.
    void Move(std::optional<int> x = std::nullopt, std::optional<int> y = std::nullopt,
              std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
              bool repaint = true);
    POINT GetPosition() const;
    void SetPosition(POINT position, bool repaint = true);
    SizeRecord GetSize() const;
    void SetSize(SizeRecord size, bool repaint = true);
    // Without a value: the edge or extent. With one: MoveWindow's result.
    int Left(std::optional<int> value = std::nullopt, bool repaint = true);
    int Top(std::optional<int> value = std::nullopt, bool repaint = true);
    int Width(std::optional<int> value = std::nullopt, bool repaint = true);
    int Height(std::optional<int> value = std::nullopt, bool repaint = true);
    // 1 top, 2 bottom, 3 topmost, 4 not topmost; anything else as 1.
    void SetZOrder(std::optional<int> order = std::nullopt);

    // ---- Styles, texts, fonts, messages and the window's own property list ----
    // Each reads "hWnd" and makes one or two Win32 calls; failures show only in the result.

    // Whether the window was visible before.
    bool Show(int command = SW_SHOW);
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The window that had the capture before.
    HWND SetCapture();
    bool ReleaseCapture();
    // See GetWindowClassName: the whole 520-byte buffer.
    ByteArray GetClassNameW() const;
    std::string GetClassName() const;
    // The object keeps a copy of the cursor in "hCursor" and shows it at once; the caller's
    // cursor stays the caller's.
    void SetCursor(const IconObject& cursor);
    // A copy of "hCursor"; a null handle without one.
    IconObject GetCursor() const;
    LRESULT Close();

    // Each writer gives the style before the change and refreshes the frame without moving,
    // sizing, reordering or activating the window.
    DWORD GetStyle() const;
    DWORD SetStyle(DWORD style);
    DWORD AddStyle(DWORD bits);
    DWORD RemoveStyle(DWORD bits);
    DWORD GetExStyle() const;
    DWORD SetExStyle(DWORD style);
    DWORD AddExStyle(DWORD bits);
    DWORD RemoveExStyle(DWORD bits);

    // Texts: UTF-16 byte arrays with their NUL, or 8-bit texts in code page 936.
    int TextLength() const;
    // 2n + 2 bytes for n units; empty for a window without text.
    ByteArray GetTextW() const;
    std::string GetText() const;
    bool SetTextW(const ByteArray& text);
    bool SetText(std::string_view text);
    // Owned by the window; the caption is "信息：" when none is given. The button id.
    int MessageBoxW(const ByteArray& text, UINT type = MB_OK,
                    const std::optional<ByteArray>& title = std::nullopt);
    int MessageBox(std::string_view text, UINT type = MB_OK,
                   std::optional<std::string_view> title = std::nullopt);

    // The object owns the HFONT it makes ("hFont") and deletes the one it made before.
    void SetFont(const Font& font);
    // The window's WM_GETFONT font, or the default GUI font when it has none.
    Font GetFont() const;
    // Dropped files then reach "OnDropFiles".
    void AcceptFiles(bool accept);
    // Ticks reach "OnTimer".
    bool SetTimer(UINT elapse, UINT_PTR id = 1);
    bool KillTimer(UINT_PTR id = 1);

    // The window's Win32 property list, apart from the named properties above. 8-bit names go
    // to the ANSI functions unconverted.
    bool SetWindowPropW(const ByteArray& name, std::intptr_t data);
    bool SetWindowPropA(std::string_view name, std::intptr_t data);
    // 0 when absent.
    std::intptr_t GetWindowPropW(const ByteArray& name) const;
    std::intptr_t GetWindowPropA(std::string_view name) const;
    // The removed data; 0 when absent.
    std::intptr_t RemoveWindowPropW(const ByteArray& name);
    std::intptr_t RemoveWindowPropA(std::string_view name);
    // The names (see CollectWindowPropName) or data of every property in enumeration order;
    // the count. 0 and the array untouched when the window has none.
    int GetWindowPropNames(std::vector<ByteArray>& names) const;
    int GetWindowPropValues(std::vector<std::intptr_t>& values) const;

    // Layout and default processing.
    bool SetLayout(Layout& layout);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Border kind ("Border"): the previous kind; with a value the kind is stored and a live
    // window restyled at once.
    virtual int Border(std::optional<int> value = std::nullopt);
    // Both mappings change the styles only when the object has a "Border" property.
    void ControlBorderStyle(int value, DWORD& style, DWORD& exStyle) const;
    void FormBorderStyle(int value, DWORD& style, DWORD& exStyle) const;

    // Event handlers; a null handler makes the event unhandled again.
    void SetOnPaint(PaintHandler handler);
    void SetOnLButtonDown(MouseHandler handler);
    void SetOnLButtonUp(MouseHandler handler);
    void SetOnLButtonDblClk(MouseHandler handler);
    void SetOnRButtonDown(MouseHandler handler);
    void SetOnRButtonUp(MouseHandler handler);
    void SetOnMouseMove(MouseHandler handler);
    // The three hover events switch hover tracking on ("EnlableHover").
    void SetOnMouseIn(MouseHandler handler);
    void SetOnMouseHover(WindowHandler handler);
    void SetOnMouseLeave(WindowHandler handler);
    void SetOnSetFocus(WindowHandler handler);
    void SetOnKillFocus(WindowHandler handler);
    void SetOnKeyDown(KeyHandler handler);
    void SetOnKeyUp(KeyHandler handler);
    void SetOnMouseWheel(WheelHandler handler);
    void SetOnChar(CharHandler handler);
    void SetOnDropFiles(DropFilesHandler handler);
    void SetOnTimer(TimerHandler handler);
    void SetOnWndMsg(WndMsgHandler handler);

protected:
    // Takes over the creator's reference on `inner`: the initialisers of derived classes.
    explicit BaseWindow(WindowState* inner);

    // Border with the style mapping of the window's kind.
    using BorderMapping = void (BaseWindow::*)(int value, DWORD& style, DWORD& exStyle) const;
    int SetBorder(std::optional<int> value, BorderMapping mapping);

    template <class Handler>
    void SetEventHandler(EventProperty<Handler> event, Handler handler)
    {
        SetProperty(event.name, reinterpret_cast<std::intptr_t>(handler));
    }

private:
    // The refusal of every creating operation: no state, or a window already bound.
    bool CanCreate() const;
    void MapBorder(DWORD& style, DWORD& exStyle) const;
    POINT Corner() const;
    DWORD WriteStyle(int index, DWORD style);

    SharedInner<WindowState> inner_;
};

// A zero-filled copy of the text with its NUL on `heap` (the process heap when none).
char* HeapCopyText(std::string_view text, HeapHandle heap = nullptr);

class PropertyTable;
// Replaces `names` with a copy of every key of the text-keyed table, bucket by bucket and
// along each chain from its head; gives the entry count.
int CopyPropertyNames(const PropertyTable& table, std::vector<std::string>& names);

// The frame redrawn after a style change; the window is not moved, sized, reordered or
// activated.
void RefreshStyledFrame(HWND window);

class HeapList;
// The class name as UTF-16: a zero-filled buffer of 260 units (520 bytes) filled by
// GetClassNameW, all of it on success; an empty byte array on failure.
ByteArray GetWindowClassName(HWND window);
// EnumPropsExW routines appending to the HeapList at `list`. A string name goes in as UTF-16
// with its NUL, an atom as the whole 20-byte buffer of its name; the data as an integer.
// A null list stops the enumeration.
BOOL CALLBACK CollectWindowPropName(HWND window, LPWSTR name, HANDLE data, ULONG_PTR list);
BOOL CALLBACK CollectWindowPropValue(HWND window, LPWSTR name, HANDLE data, ULONG_PTR list);
