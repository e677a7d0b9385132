/*
 * Sets up the framework's services and pumps messages for a main form. Both loops fetch a message,
 * offer it to accelerators, ActiveX hosts and dialog-key handling, and translate and dispatch it
 * only if none of these consumed it; they differ in the order and in who handles the dialog keys.
 * The root window's state supplies the accelerators, while the keyboard flags come from the window
 * that received the key. Init creates the window table these lookups use, so it belongs before a
 * loop.
 */
#include "window/AppObject.h"

#include "core/TextConvert.h"
#include "window/GlobalWindowTable.h"
#include "window/HostWindowList.h"
#include "window/ModuleInstance.h"
#include "window/WindowProperties.h"
#include "window/WindowState.h"

#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlwapi.h>

namespace {

constexpr UINT kForwardMessage = 0x37F;  // WM_FORWARDMSG
constexpr int kAtlAxWinInitOrdinal = 42;

bool IsKeyMessage(UINT message)
{
    // 0x100 to 0x108 takes in key-down, key-up and character messages such as WM_CHAR (0x102), but
    // not WM_UNICHAR (0x109).
    return message >= WM_KEYDOWN && message <= 0x108;
}

bool IsMouseMessage(UINT message)
{
    // Covers moves and the left, right and middle buttons. The wheel (0x20A) lies outside, so it
    // is neither forwarded to a host nor given to the dialog code.
    return message >= 0x200 && message <= 0x209;
}

bool IsInputMessage(UINT message)
{
    return IsKeyMessage(message) || IsMouseMessage(message);
}

int KeyboardFlags(const WindowState* state)
{
    return state ? static_cast<int>(state->Get(prop::kjStyle)) : 0;
}

// What the loops read from the state of the message's root window.
struct RootSettings {
    HWND mdiClient = nullptr;
    HACCEL accelerators = nullptr;
    const HostWindowList* hosts = nullptr;
};

// A root without framework state leaves every field null, which the loops take as having no
// accelerators and no host list.
RootSettings ReadRootSettings(HWND root)
{
    RootSettings settings;
    if (const WindowState* state = GlobalWindowTable::Find(root)) {
        settings.mdiClient = reinterpret_cast<HWND>(state->Get(prop::hWndMDIClient));
        // The accelerator object's data starts with the table handle.
        const auto* accelerator = reinterpret_cast<const InnerObject*>(state->Get(prop::pAccelTable));
        if (accelerator && accelerator->Data())
            settings.accelerators = *static_cast<const HACCEL*>(accelerator->Data());
        settings.hosts = reinterpret_cast<const HostWindowList*>(state->Get(prop::ATLWindows));
    }
    return settings;
}

bool Accelerated(HWND root, const RootSettings& settings, MSG& message)
{
    if (settings.mdiClient && TranslateMDISysAccel(settings.mdiClient, &message))
        return true;
    return settings.accelerators && TranslateAcceleratorW(root, settings.accelerators, &message);
}

bool Forward(HWND host, MSG& message)
{
    return SendMessageW(host, kForwardMessage, 0, reinterpret_cast<LPARAM>(&message)) != 0;
}

// The nearest window, from the message's own up through its parents, whose object hosts an
// ActiveX control ("kjOCX") gets the message first.
bool ForwardToControlHost(MSG& message)
{
    // GetParent gives the owner of an owned popup, so the search can go on from a popup into its
    // owner. It ends at the first host, even when that host declines the message.
    for (HWND window = message.hwnd; window; window = GetParent(window)) {
        const WindowState* state = GlobalWindowTable::Find(window);
        if (state && state->Get(prop::kjOCX))
            return Forward(window, message);
    }
    return false;
}

bool ConsumedByMessageLoop(MSG& message)
{
    // Accelerators come first, so a form's shortcut works even while a hosted control has the
    // focus.
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (Accelerated(root, ReadRootSettings(root), message))
        return true;
    if (IsInputMessage(message.message) && ForwardToControlHost(message))
        return true;
    return IsKeyMessage(message.message) &&
           PreTranslateDialogKey(root, GlobalWindowTable::Find(message.hwnd), message) == 0;
}

bool ConsumedByDialogLoop(MSG& message)
{
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    const RootSettings settings = ReadRootSettings(root);
    const bool input = IsInputMessage(message.message);
    bool forwarded = false;
    // Only the first listed host that contains the target is asked. IsChild is true for
    // descendants only, so a message to the host window itself is not forwarded.
    if (settings.hosts && input) {
        for (HWND host : settings.hosts->Windows()) {
            if (IsChild(host, message.hwnd)) {
                forwarded = Forward(host, message);
                break;
            }
        }
    }
    // Accelerators are tried even after a host took the message, but IsDialogMessageW is not.
    // WantsDialogKey is evaluated after the cheaper tests because it can itself send IDCANCEL for
    // Esc.
    if (Accelerated(root, settings, message))
        return true;
    if (!forwarded && input && WantsDialogKey(GlobalWindowTable::Find(message.hwnd), message) &&
        IsDialogMessageW(root, &message))
        return true;
    return forwarded;
}

// -1 (an invalid call) ends a loop as WM_QUIT does, instead of handling a stale message again.
bool NextMessage(MSG& message)
{
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    return got != 0 && got != -1;
}

ByteArray ModulePath()
{
    ByteArray path(2 * MAX_PATH, 0);
    GetModuleFileNameW(ModuleInstance(), reinterpret_cast<wchar_t*>(path.data()), MAX_PATH);
    return path;
}

void StartControlHost()
{
    // Without the library or the export, start-up goes on with no control host. The library stays
    // loaded because the window classes the routine registers need its code.
    HMODULE atl = LoadLibraryW(L"atl.dll");
    if (!atl)
        return;
    using AtlAxWinInitRoutine = BOOL(WINAPI*)();
    auto init = reinterpret_cast<AtlAxWinInitRoutine>(
        reinterpret_cast<void*>(GetProcAddress(atl, MAKEINTRESOURCEA(kAtlAxWinInitOrdinal))));
    if (init)
        init();
}

bool CountsAsTabStop(HWND window)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

}  // namespace

void AppObject::Init(std::optional<HINSTANCE> instance, std::optional<int> controlHost,
                     std::optional<DWORD> controlClasses)
{
    GlobalWindowTable::Create();
    // The program's module is the default on each call and a given instance then replaces it, so a
    // later Init without one sets the program's module again.
    SetModuleInstance(GetModuleHandleW(nullptr));
    if (!gdiplusToken_) {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplusToken_, &input, nullptr);
    }
    if (instance)
        SetModuleInstance(*instance);
    if (!controlHost || *controlHost == 1)
        StartControlHost();
    INITCOMMONCONTROLSEX controls{sizeof controls, controlClasses.value_or(0xFFFF)};
    InitCommonControlsEx(&controls);
}

HINSTANCE AppObject::GetModuleInstance() const
{
    return ModuleInstance();
}

int AppObject::GetCommandLine(std::vector<ByteArray>& arguments) const
{
    int count = 0;
    // The leading :: reaches the Windows function; through the macro the member has the same name
    // and would be found first.
    LPWSTR* argv = CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!argv)
        return 0;
    std::vector<ByteArray> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(WideToBytes(argv[i]));
    // One block holds both the pointer array and the strings, so it may be freed only after the
    // texts are converted.
    LocalFree(argv);
    arguments = std::move(texts);
    return count;
}

int AppObject::GetCommandLineA(std::vector<std::string>& arguments) const
{
    std::vector<ByteArray> wide;
    const int count = GetCommandLine(wide);
    std::vector<std::string> texts;
    for (const ByteArray& argument : wide)
        texts.push_back(WideToText(argument));
    if (count)
        arguments = std::move(texts);
    return count;
}

ByteArray AppObject::GetProgramFolder() const
{
    ByteArray folder = ModulePath();
    // Cuts the text in place by writing a NUL. The array keeps its 2 * 260 = 520 bytes, so its
    // size is not the path's length.
    PathRemoveFileSpecW(reinterpret_cast<wchar_t*>(folder.data()));
    return folder;
}

std::string AppObject::GetProgramFolderA() const
{
    return WideToText(GetProgramFolder());
}

ByteArray AppObject::GetProgramFileName() const
{
    const ByteArray path = ModulePath();
    return WideToBytes(PathFindFileNameW(reinterpret_cast<const wchar_t*>(path.data())));
}

std::string AppObject::GetProgramFileNameA() const
{
    return WideToText(GetProgramFileName());
}

HWND AppObject::GetRootWindow(HWND window) const
{
    HWND root = nullptr;
    // GetParent also follows owners, so an owned dialog leads to its owner's outermost window,
    // unlike GA_ROOT in the loops.
    for (HWND step = window; step; step = GetParent(step))
        root = step;
    return root;
}

void AppObject::FocusNextTabStop(HWND window) const
{
    const HWND parent = GetParent(window);
    const HWND focus = GetFocus();
    HWND first = nullptr;
    bool afterFocus = false;
    // Walks the siblings once, remembering the first tab stop for the wrap. With tab stops A, B
    // and C, focus on A moves to B; focus on C ends the walk and A gets it. If none of them has
    // the focus, nothing changes.
    for (HWND child = FindWindowExW(parent, nullptr, nullptr, nullptr); child;
         child = FindWindowExW(parent, child, nullptr, nullptr)) {
        if (!CountsAsTabStop(child))
            continue;
        if (afterFocus) {
            SetFocus(child);
            return;
        }
        if (!first)
            first = child;
        if (child == focus)
            afterFocus = true;
    }
    if (afterFocus)
        SetFocus(first);
}

bool AppObject::StartLoop(const BaseWindow& mainForm, std::optional<int> show)
{
    mainWindow_ = mainForm;
    if (!mainWindow_.IsAlive())
        return false;
    // Any nonzero value shows the form with SW_SHOW; the number itself is not used as a show
    // command.
    if (!show || *show != 0) {
        UpdateWindow(mainWindow_.GetHwnd());
        ShowWindow(mainWindow_.GetHwnd(), SW_SHOW);
    }
    return true;
}

WPARAM AppObject::RunDialogMessageLoop(const BaseWindow& mainForm, std::optional<int> show)
{
    if (!StartLoop(mainForm, show))
        return 1;
    MSG message{};
    while (NextMessage(message)) {
        if (!ConsumedByDialogLoop(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Checked after each message, so destroying the main form ends the loop even if nobody
        // posts WM_QUIT.
        if (!mainWindow_.IsAlive())
            break;
    }
    return message.wParam;
}

WPARAM AppObject::RunMessageLoop(const BaseWindow& mainForm, std::optional<int> show)
{
    if (!StartLoop(mainForm, show))
        return 1;
    MSG message{};
    while (NextMessage(message)) {
        if (!ConsumedByMessageLoop(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!mainWindow_.IsAlive())
            break;
    }
    return message.wParam;
}

void AppObject::Quit() const
{
    PostQuitMessage(0);
}

int PreTranslateDialogKey(HWND root, WindowState* state, const MSG& message)
{
    if (message.message != WM_KEYDOWN)
        return 1;
    const int flags = KeyboardFlags(state);
    switch (message.wParam) {
    case VK_TAB: {
        if (flags & keyboard::kKeepTab)
            return 1;
        // From the window that got the key, framework control or not.
        const bool backwards = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
        HWND next = GetNextDlgTabItem(root, message.hwnd, backwards);
        if (!next)
            return 1;
        SetFocus(next);
        return 0;
    }
    case VK_ESCAPE:
        SendMessageW(root, WM_COMMAND, IDCANCEL, 0);
        return 1;  // the key still reaches the window
    case VK_RETURN:
        if (flags & keyboard::kKeepEnter)
            return 1;
        // The answer to IDOK decides: a nonzero result consumes Enter, while 0 lets the key go on
        // to the window that received it.
        return SendMessageW(root, WM_COMMAND, IDOK, 0) ? 0 : 1;
    default:
        return 1;
    }
}

bool WantsDialogKey(WindowState* state, const MSG& message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_KEYUP)
        return IsMouseMessage(message.message);
    const int flags = KeyboardFlags(state);
    switch (message.wParam) {
    case VK_TAB:
        return !(flags & keyboard::kKeepTab);
    case VK_RETURN:
        // Here kKeepTab alone also keeps Enter and the arrows for the control; in
        // PreTranslateDialogKey, Enter depends on kKeepEnter only.
        return !(flags & (keyboard::kKeepTab | keyboard::kKeepEnter));
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        return !(flags & (keyboard::kKeepTab | keyboard::kKeepArrows));
    case VK_ESCAPE:
        // Only key-down sends the command, so the release does not cancel a second time. The false
        // result then lets Esc go on to normal dispatch.
        if (message.message == WM_KEYDOWN) {
            HWND parent = GetParent(message.hwnd);
            SendMessageW(IsWindow(parent) ? parent : message.hwnd, WM_COMMAND, IDCANCEL, 0);
        }
        return false;
    default:
        return false;
    }
}
