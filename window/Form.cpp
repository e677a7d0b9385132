// Forms: class, creation, start position and modal showing.
#include "window/Form.h"

#include "core/TextConvert.h"
#include "window/AppObject.h"
#include "window/FormProperties.h"
#include "window/FormState.h"
#include "window/GlobalWindowTable.h"
#include "window/ModuleInstance.h"
#include "window/WindowProcedures.h"

namespace {

constexpr wchar_t kDefaultClass[] = L"kjWindow";
// The form's type name, "窗口" in code page 936.
constexpr char kFormType[] = "\xB4\xB0\xBF\xDA";
constexpr DWORD kDefaultStyle = WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
constexpr POINT kDefaultPosition{50, 50};
constexpr SizeRecord kDefaultSize{380, 250};
constexpr UINT kForwardMessage = 0x37F;

// In screen coordinates, the primary monitor without the taskbar; all zeros if the query fails.
RECT WorkArea()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// A window owned by a hidden one normally gets no taskbar button, which is what this popup is for.
// It has no WS_VISIBLE and is passed no state.
HWND CreateHiddenOwner(const ByteArray& className, const wchar_t* title)
{
    return CreateWindowExW(0, WidePointer(className), title, WS_POPUP, 0, 0, 250, 110, nullptr,
                           nullptr, ModuleInstance(), nullptr);
}

bool IsKeyMessage(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// Runs from 0x200 to 0x209, so wheel messages (0x20A) are not offered to a control host.
bool IsMouseMessage(UINT message)
{
    return message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK;
}

// The first window up from the message's whose object hosts an ActiveX control ("kjOCX").
bool ForwardedToControlHost(MSG& message)
{
    for (HWND step = message.hwnd; step; step = GetParent(step)) {
        WindowState* state = GlobalWindowTable::Find(step);
        if (state && state->Get(prop::kjOCX))
            return SendMessageW(step, kForwardMessage, 0, reinterpret_cast<LPARAM>(&message)) != 0;
    }
    return false;
}

// The modal loop's step: true when the message was consumed before dispatching.
bool Consumed(HWND form, WindowState* state, MSG& message)
{
    // Accelerators come first, then a control host, then dialog keys; the first to take the
    // message ends the step. The table is looked up for each message, so one changed during the
    // loop takes effect at once.
    if (auto* accelerator = reinterpret_cast<InnerObject*>(state->Get(prop::pAccelTable))) {
        const auto table = *static_cast<HACCEL*>(accelerator->Data());
        if (table && TranslateAcceleratorW(form, table, &message))
            return true;
    }
    const bool key = IsKeyMessage(message.message);
    if ((key || IsMouseMessage(message.message)) && ForwardedToControlHost(message))
        return true;
    return key && PreTranslateDialogKey(form, GlobalWindowTable::Find(message.hwnd), message) == 0;
}

// Writes the defaults into the caller's own record, so that CreateWindowFor can dereference the
// optionals. The class is registered on each call; a repeat fails, and the class from the first
// call serves.
void Fill(FormCreateArgs& args)
{
    if (WideView(args.className).empty())
        args.className = WideBytes(reinterpret_cast<const char16_t*>(kDefaultClass));
    FormRegisterClass(ModuleInstance(), WidePointer(args.className));
    if (args.title.empty())
        args.title = WideBytes(u"");
    args.position = args.position.value_or(kDefaultPosition);
    args.size = args.size.value_or(kDefaultSize);
    args.style = args.style.value_or(kDefaultStyle);
    args.exStyle = args.exStyle.value_or(0);
}

// The default style has to be filled in before the clip bits are added: 0x10C80000 with 0x06000000
// gives 0x16C80000. With an empty style the bits would have nothing to join.
FormCreateArgs Widen(const FormCreateArgsA& args, DWORD clipBits)
{
    FormCreateArgs wide{args.owner, TextToWide(args.title), args.position, args.size, args.style,
                        args.exStyle, args.noTaskbar, TextToWide(args.className)};
    wide.position = wide.position.value_or(kDefaultPosition);
    wide.size = wide.size.value_or(kDefaultSize);
    wide.style = wide.style.value_or(kDefaultStyle) | clipBits;
    return wide;
}

// Only position and size go back; the caller's style stays without the clip bits.
void WriteBack(const FormCreateArgs& wide, FormCreateArgsA& args)
{
    args.position = wide.position;
    args.size = wide.size;
}

}  // namespace

Form::Form() : FormBase(FormState::Create())
{
    // 2 centres the form on its owner, or on the work area without one; see FormStartPosition.
    SetProperty(prop::StartPosition, 2);
    SetTypeName(kFormType);
}

FormState* Form::State() const
{
    return static_cast<FormState*>(GetInnerObject());
}

// Fills in defaults, places the form, adjusts its border and creates it; 1 on success, 0 on
// failure. The chosen position stays in args for the caller.
std::intptr_t Form::CreateWindowFor(FormCreateArgs& args, const wchar_t* ownerTitle, DWORD clipBits,
                                    HWND* hiddenOut)
{
    Fill(args);
    HWND owner = args.owner;
    HWND hiddenOwner = nullptr;
    if (!owner && args.noTaskbar) {
        hiddenOwner = CreateHiddenOwner(args.className, ownerTitle);
        owner = hiddenOwner;
    }
    // The hidden owner is a small window at the screen's corner: centre on the work area.
    FormStartPosition(hiddenOwner ? nullptr : owner, GetProperty(prop::StartPosition), *args.size,
                      *args.position, false);
    // Copies, so the border and clip bits added here do not end up in the caller's record.
    DWORD style = *args.style;
    DWORD exStyle = *args.exStyle;
    FormBorderStyle(static_cast<int>(GetProperty(prop::Border)), style, exStyle);
    style |= clipBits;
    if (!CreateHandle(owner, args.title, *args.position, *args.size, nullptr, style, exStyle,
                      args.className)) {
        // On failure nothing else keeps the hidden owner's handle, so it is destroyed here; on
        // success the state takes it.
        if (hiddenOwner)
            DestroyWindow(hiddenOwner);
        return 0;
    }
    if (hiddenOwner)
        State()->SetHiddenOwner(hiddenOwner);
    if (hiddenOut)
        *hiddenOut = hiddenOwner;
    return 1;
}

bool Form::Create(FormCreateArgs& args)
{
    return CreateWindowFor(args, kCreateOwnerTitle, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, nullptr) != 0;
}

bool Form::Create()
{
    FormCreateArgs args;
    return Create(args);
}

bool Form::CreateA(FormCreateArgsA& args)
{
    FormCreateArgs wide = Widen(args, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    const bool created = Create(wide);
    WriteBack(wide, args);
    return created;
}

// Runs its own message loop until the form's window is gone, then returns the DialogResult
// property. 0 also stands for a form that could not be created.
std::intptr_t Form::ShowModal(FormCreateArgs& args)
{
    // Taken before creation, which can move the focus to the new form.
    const HWND focus = ::GetFocus();
    HWND hiddenOwner = nullptr;
    if (!CreateWindowFor(args, kModalOwnerTitle, WS_CLIPCHILDREN, &hiddenOwner))
        return 0;
    const HWND form = GetHwnd();
    // Read back from the window, so that it covers the hidden owner as well; that one is not
    // visible and is therefore not disabled.
    const auto owner = reinterpret_cast<HWND>(GetWindowLongPtrW(form, GWLP_HWNDPARENT));
    const bool disabledOwner = IsWindow(owner) && IsWindowVisible(owner);
    if (disabledOwner)
        EnableWindow(owner, FALSE);
    // Held for the loop: a handler may let the form's other holders go.
    AddRefObject(GetInnerObject());
    WindowState* state = GetInnerObject();
    MSG message{};
    for (;;) {
        // The null filter takes messages for every window of the thread, so other windows keep
        // working during the loop.
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The outer loop has to end as well.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1)
            break;
        if (!Consumed(form, state, message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Tested after each message, because the destruction of the form posts no quit message by
        // itself and GetMessageW would go on waiting.
        if (!IsWindow(form))
            break;
    }
    if (disabledOwner && IsWindow(owner) && !IsWindowEnabled(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(hiddenOwner))
        DestroyWindow(hiddenOwner);
    if (IsWindow(focus))
        ::SetFocus(focus);
    // The reference added above keeps the state alive after its window, so the result has to be
    // read before ReleaseObject.
    const std::intptr_t result = state->Get(prop::DialogResult);
    ReleaseObject(state);
    return result;
}

std::intptr_t Form::ShowModalA(FormCreateArgsA& args)
{
    FormCreateArgs wide = Widen(args, WS_CLIPCHILDREN);
    const std::intptr_t result = ShowModal(wide);
    WriteBack(wide, args);
    return result;
}

int Form::GetControl(std::string_view name, BaseWindow& target) const
{
    const auto* controls = reinterpret_cast<const PropertyTable*>(GetProperty(prop::Controls));
    if (!controls)
        return 0;
    auto* control = reinterpret_cast<WindowState*>(controls->GetInteger(HashItemRef::Text(name)));
    if (!control)
        return 0;
    return target.SetInnerObject(control) ? 1 : 0;
}

// The pointers are borrowed: no reference is added, so a caller that keeps one past the table's
// life needs its own. Without a table the vector is left unchanged.
int Form::GetControlObjects(std::vector<InnerObject*>& objects) const
{
    const auto* controls = reinterpret_cast<const PropertyTable*>(GetProperty(prop::Controls));
    if (!controls)
        return 0;
    objects.clear();
    for (const HashItem& value : controls->Values())
        objects.push_back(reinterpret_cast<InnerObject*>(value.number));
    return static_cast<int>(objects.size());
}

// Null or missing arguments fall back to the form's defaults. Returns 0 when the instance already
// has a class of that name, a result Fill ignores.
ATOM FormRegisterClass(HINSTANCE instance, const wchar_t* className, WNDPROC procedure,
                       HICON icon, std::optional<UINT> classStyle)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = classStyle.value_or(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
    windowClass.lpfnWndProc = procedure ? procedure : FormClassProc;
    windowClass.hInstance = instance ? instance : ModuleInstance();
    windowClass.hIcon = icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    return RegisterClassExW(&windowClass);
}

// Messages that arrive before WM_NCCREATE has bound the window find no state and fall through to
// DefWindowProcW, as do those the object leaves unhandled.
LRESULT CALLBACK FormClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        if (WindowState* state = BindCreatingWindow(hwnd, reinterpret_cast<CREATESTRUCTW*>(lParam)))
            EnsureWindowProc(state, hwnd, FormClassProc);
    }
    if (WindowState* state = GlobalWindowTable::Find(hwnd)) {
        BOOL handled = FALSE;
        const LRESULT result = DeliverMessage(state, hwnd, message, wParam, lParam, &handled);
        if (handled)
            return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// 1 centres on the work area, 2 on the owner if there is one; other values leave the position as
// passed. A 380 x 250 form on a work area of 1920 x 1040 at (0, 0) goes to (770, 395).
void FormStartPosition(HWND owner, std::intptr_t startPosition, const SizeRecord& size,
                       POINT& position, bool relative)
{
    const bool hasOwner = owner && IsWindow(owner);
    if (startPosition == 1) {
        const RECT work = WorkArea();
        position.x = work.left + (work.right - work.left - size.width) / 2;
        position.y = work.top + (work.bottom - work.top - size.height) / 2;
        if (relative && hasOwner) {
            RECT ownerRect{};
            GetWindowRect(owner, &ownerRect);
            position.x -= ownerRect.left;
            position.y -= ownerRect.top;
        }
    } else if (startPosition == 2) {
        RECT area = WorkArea();
        if (hasOwner) {
            if (relative)
                GetClientRect(owner, &area);
            else
                GetWindowRect(owner, &area);
        }
        // For the same form and an owner from (100, 100) to (900, 700), x is 210 and y is 175, so
        // the screen position is (310, 275). A relative position stays an offset, as the client
        // rectangle starts at (0, 0).
        const int x = (area.right - area.left - size.width) / 2;
        const int y = (area.bottom - area.top - size.height) / 2;
        position.x = relative ? x : area.left + x;
        position.y = relative ? y : area.top + y;
    }
}

// Returns 1 when the procedure was replaced and 0 when it was already in place.
int EnsureWindowProc(WindowState*, HWND hwnd, WNDPROC procedure)
{
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == procedure)
        return 0;
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    return 1;
}
