// Window creation, dialogs and attachment.
#include "window/BaseWindow.h"

#include "core/TextConvert.h"
#include "window/DialogTemplate.h"
#include "window/GlobalWindowTable.h"
#include "window/ModuleInstance.h"
#include "window/WindowProcedures.h"
#include "window/WindowProperties.h"
#include "window/WindowState.h"

namespace {

// Decides in the dialog methods whether a class gets registered: with an empty name they skip the
// registration and go straight to the dialog.
bool IsEmpty(const ByteArray& text)
{
    return WideView(text).empty();
}

// The system dialog class as read; a failed read leaves the record empty.
WNDCLASSEXW SystemDialogClass()
{
    WNDCLASSEXW dialogClass{};
    dialogClass.cbSize = sizeof dialogClass;
    // GetClassInfoExW needs cbSize set beforehand. After a failure the record is wiped and cbSize
    // set again, so that the procedure read from it is null rather than something half filled.
    if (!GetClassInfoExW(ModuleInstance(), L"#32770", &dialogClass)) {
        dialogClass = WNDCLASSEXW{};
        dialogClass.cbSize = sizeof dialogClass;
    }
    return dialogClass;
}

// A class of that name that serves like the system dialog class. A failure (the name is
// taken already, for one) is left to the creation, which then uses the class registered first.
void RegisterDialogClassCopy(WNDCLASSEXW dialogClass, const ByteArray& className)
{
    // The record comes by value, so the new name stays out of the caller's copy. Everything else
    // carries over, including the extra window bytes that the dialog manager relies on.
    dialogClass.lpszClassName = WidePointer(className);
    RegisterClassExW(&dialogClass);
}

LPCDLGTEMPLATEW AsTemplate(const ByteArray& block)
{
    // Only a cast, no copy: the block must stay alive until the dialog call that reads it returns.
    return reinterpret_cast<LPCDLGTEMPLATEW>(block.data());
}

}  // namespace

// One state serves one window. A non-null "hWnd" refuses the creation without asking whether that
// window still exists, so the property has to be cleared before the object can create again.
bool BaseWindow::CanCreate() const
{
    return inner_ && !GetHwnd();
}

void BaseWindow::MapBorder(DWORD& style, DWORD& exStyle) const
{
    // Uses the form mapping whatever the object's class. Without a "Border" property the mapping
    // returns early and the caller's styles go through unchanged.
    FormBorderStyle(static_cast<int>(GetProperty(prop::Border)), style, exStyle);
}

bool BaseWindow::CreateHandle(HWND parent, const ByteArray& title, POINT position,
                              SizeRecord size, HMENU menuOrId, DWORD style, DWORD exStyle,
                              const ByteArray& className)
{
    if (!CanCreate())
        return false;
    MapBorder(style, exStyle);
    // The state travels as the creation parameter and reaches the window procedure in
    // CREATESTRUCT. The new handle is only compared with null here, not stored in "hWnd".
    return CreateWindowExW(exStyle, WidePointer(className), WidePointer(title), style, position.x,
                           position.y, size.width, size.height, parent, menuOrId,
                           ModuleInstance(), inner_) != nullptr;
}

bool BaseWindow::CreateDialogFromTemplate(HWND parent, const ByteArray& title, POINT position,
                                          SizeRecord size, DWORD style, DWORD exStyle,
                                          const ByteArray& className)
{
    if (!CanCreate())
        return false;
    MapBorder(style, exStyle);
    const WNDCLASSEXW dialogClass = SystemDialogClass();
    // Stored before the dialog exists because the system sends messages, WM_INITDIALOG among them,
    // before the creation call returns.
    SetProperty(prop::oldWndProp, reinterpret_cast<std::intptr_t>(dialogClass.lpfnWndProc));
    if (!IsEmpty(className))
        RegisterDialogClassCopy(dialogClass, className);
    // The template takes the styles after the border mapping, and the class name it carries must
    // be registered by the time the dialog is created.
    const ByteArray block = BuildDialogTemplate(style, exStyle, position, size,
                                                WideView(className), WideView(title));
    if (CreateDialogIndirectParamW(ModuleInstance(), AsTemplate(block), parent, DialogProc,
                                   reinterpret_cast<LPARAM>(inner_.Get())))
        return true;
    // No dialog to go back to: a stale procedure would serve the object's next window.
    SetProperty(prop::oldWndProp, 0);
    return false;
}

// Blocks until the dialog ends and gives the value passed to EndDialog. A refusal gives 0, which
// looks the same as a dialog ended with 0; a failure to create the dialog is usually -1.
INT_PTR BaseWindow::RunDialogFromTemplate(HWND parent, const ByteArray& title, POINT position,
                                          SizeRecord size, DWORD style, DWORD exStyle,
                                          const ByteArray& className)
{
    if (!CanCreate())
        return 0;
    MapBorder(style, exStyle);
    if (!IsEmpty(className))
        RegisterDialogClassCopy(SystemDialogClass(), className);
    const ByteArray block = BuildDialogTemplate(style, exStyle, position, size,
                                                WideView(className), WideView(title));
    return DialogBoxIndirectParamW(ModuleInstance(), AsTemplate(block), parent, ModalDialogProc,
                                   reinterpret_cast<LPARAM>(inner_.Get()));
}

// Styles, size and title come from the resource, so no border mapping takes place. A class name is
// only registered here; it matters when the resource itself names that class.
bool BaseWindow::CreateDialogFromResource(HWND parent, const wchar_t* resource,
                                          const ByteArray& className)
{
    if (!CanCreate())
        return false;
    if (!IsEmpty(className))
        RegisterDialogClassCopy(SystemDialogClass(), className);
    return CreateDialogParamW(ModuleInstance(), resource, parent, DialogProc,
                              reinterpret_cast<LPARAM>(inner_.Get())) != nullptr;
}

INT_PTR BaseWindow::RunDialogFromResource(HWND parent, const wchar_t* resource,
                                          const ByteArray& className)
{
    if (!CanCreate())
        return 0;
    if (!IsEmpty(className))
        RegisterDialogClassCopy(SystemDialogClass(), className);
    return DialogBoxParamW(ModuleInstance(), resource, parent, ModalDialogProc,
                           reinterpret_cast<LPARAM>(inner_.Get()));
}

bool BaseWindow::CreateMdiChild(HWND mdiClient, const ByteArray& title, POINT position,
                                SizeRecord size, DWORD style, const ByteArray& className)
{
    if (!CanCreate())
        return false;
    DWORD exStyle = 0;  // an MDI child takes no ex-style here
    // Only the style half of the mapping takes effect, since CreateMDIWindowW has no ex-style
    // parameter. Kind 4, for example, gives the fixed caption frame but loses its tool-window bit.
    MapBorder(style, exStyle);
    // For an MDI child the creation parameter in CREATESTRUCT points to an MDICREATESTRUCT, and
    // the state is in that record's lParam, one step further than in CreateHandle.
    return CreateMDIWindowW(WidePointer(className), WidePointer(title), style, position.x,
                            position.y, size.width, size.height, mdiClient, ModuleInstance(),
                            reinterpret_cast<LPARAM>(inner_.Get())) != nullptr;
}

bool BaseWindow::Attach(HWND window)
{
    if (!IsWindow(window))
        return false;
    // Comes before the state check, so even an object without a state can join a window that is
    // already served.
    if (GlobalWindowTable::Find(window))
        return ShareWindowObject(window);
    if (!inner_)
        return false;
    if (GetHwnd()) {
        // A state that other objects share stays bound to its window for them.
        if (GetReferenceCount() != 1)
            return false;
        // Reached only with a count of 1, when no other object uses the old window. It runs before
        // "hWnd" is overwritten below; with a count of 2 the attach has already failed and changed
        // nothing.
        CallSlot(inner_, WindowState::kDestroySlot);
    }
    const auto subclass = reinterpret_cast<LONG_PTR>(SubclassWndProc);
    // Subclassing twice would save SubclassWndProc as its own predecessor, and passing a message
    // on to it would never end.
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == subclass)
        return false;
    // The swap returns the procedure that served the window until now, which is why it precedes
    // the write to "oldWndProp".
    const LONG_PTR old = SetWindowLongPtrW(window, GWLP_WNDPROC, subclass);
    SetProperty(prop::hWnd, reinterpret_cast<std::intptr_t>(window));
    SetProperty(prop::oldWndProp, old);
    GlobalWindowTable::Enter(window, inner_);
    return true;
}

void BaseWindow::Detach()
{
    if (inner_)
        inner_->DetachHandle();
}

bool BaseWindow::ShareWindowObject(HWND window)
{
    // IsWindow is asked first, so a dead handle finds nothing even if the table still has an entry
    // for it.
    WindowState* served = IsWindow(window) ? GlobalWindowTable::Find(window) : nullptr;
    if (!served)
        return false;
    // From here on the object works on the window's state, and properties set on its former state
    // are no longer seen through it. On failure the former state stays.
    inner_.Hold(served);
    return true;
}

bool BaseWindow::AttachWindow(HWND window)
{
    return Attach(window);
}

void BaseWindow::DetachWindow()
{
    Detach();
}
