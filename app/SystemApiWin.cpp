/*
 * Carries out the launcher's system requests through Win32, the shell and COM, and decides which
 * implementation Sys() hands out. Sys() gives the replacement that a ScopedSystemApi has put in
 * place, or else a single product object made on first need. 8-bit texts pass through ToWide on
 * the way in and FromWide on the way out. Methods using COM interfaces declare their ComScope
 * first, so that the interface pointers are destroyed before it.
 */
#include "app/SystemApiWin.h"

#include "app/ComPtr.h"
#include "app/ComScope.h"
#include "app/Globals.h"
#include "app/PromptBox.h"
#include "app/WideText.h"
#include "core/Clipboard.h"

#include <oleauto.h>
#include <objbase.h>
#include <powrprof.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <commdlg.h>
#include <shobjidl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kCopyDataTimeoutMs = 5000;

SystemApiWin& Product()
{
    static SystemApiWin* product = new SystemApiWin;  // never destroyed: worker threads may still call
    return *product;
}

// Returns a reference to the pointer so that ScopedSystemApi can change it; null stands for the
// product.
SystemApi*& CurrentApi()
{
    static SystemApi* current = nullptr;
    return current;
}

// wchar_t and char16_t are both 16 bits wide on Windows, so the units are copied one by one up to
// the first NUL.
std::u16string Units(const wchar_t* text)
{
    return {text, text + wcslen(text)};
}

// The script host's shell object, whose shortcuts can be Internet shortcuts.
constexpr CLSID kScriptShellClass = {0xF935DC22, 0x1CF0, 0x11D0, {0xAD, 0xB9, 0x00, 0xC0, 0x4F, 0xD5, 0x8A, 0x0B}};

// One automation call by member name: a method with arguments, or a property written.
bool Automate(IDispatch* object, const wchar_t* name, WORD kind, std::vector<VARIANT> arguments,
              VARIANT* result = nullptr)
{
    DISPID member = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member)))
        return false;
    // A property write has to pass its value as an argument named DISPID_PROPERTYPUT; a method
    // call names none.
    DISPID named = DISPID_PROPERTYPUT;
    // IDispatch takes arguments last first. The calls here pass one or none, so the order does not
    // show; a call with two would have to reverse them.
    DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    if (kind == DISPATCH_PROPERTYPUT) {
        parameters.rgdispidNamedArgs = &named;
        parameters.cNamedArgs = 1;
    }
    return SUCCEEDED(object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, kind, &parameters, result, nullptr, nullptr));
}

// A variant that owns its text.
class TextVariant {
public:
    explicit TextVariant(const std::string& text)
    {
        VariantInit(&value_);
        value_.vt = VT_BSTR;
        value_.bstrVal = SysAllocString(ToWide(text).c_str());
    }
    ~TextVariant() { VariantClear(&value_); }
    // A copy would hold the same BSTR, and both destructors would free it.
    TextVariant(const TextVariant&) = delete;
    TextVariant& operator=(const TextVariant&) = delete;
    // A VARIANT copied from this shares the BSTR without owning it, so the TextVariant must
    // outlive the call it is passed to.
    const VARIANT& Get() const { return value_; }

private:
    VARIANT value_;
};

// A VT_I4 value owns nothing, so it needs no VariantClear.
VARIANT IntVariant(int number)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

}  // namespace

SystemApi& Sys()
{
    SystemApi* current = CurrentApi();
    return current ? *current : Product();
}

ScopedSystemApi::ScopedSystemApi(SystemApi& replacement) : previous_(CurrentApi())
{
    CurrentApi() = &replacement;
}

// Puts back what was in place before, so nested scopes must end in the reverse order of their
// start.
ScopedSystemApi::~ScopedSystemApi()
{
    CurrentApi() = previous_;
}

void SystemApiWin::EndProcess(UINT exitCode)
{
    ExitProcess(exitCode);
}

HANDLE SystemApiWin::StartThread(LPTHREAD_START_ROUTINE routine, void* argument, SIZE_T stackSize, DWORD flags,
                                 DWORD* threadId)
{
    return CreateThread(nullptr, stackSize, routine, argument, flags, threadId);
}

int SystemApiWin::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT flags)
{
    return MessageBoxW(owner, text.c_str(), title.c_str(), flags);
}

std::optional<std::wstring> SystemApiWin::ShowPromptBox(HWND owner, const std::wstring& title,
                                                        const std::wstring& prompt, const std::wstring& defaultText)
{
    PromptBox box(owner, title, prompt, defaultText);
    // A box that could not be created looks to the caller like a cancelled one.
    if (!box.Create())
        return std::nullopt;
    return box.RunModal();
}

bool SystemApiWin::SetForegroundWindow(HWND window)
{
    // The leading "::" picks the system's function; without it the name would find this method
    // again.
    return ::SetForegroundWindow(window) != FALSE;
}

void SystemApiWin::SetWindowTopmost(HWND window, bool topmost)
{
    SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

void SystemApiWin::TakeForeground(HWND window)
{
    // Windows limits which threads may change the foreground window. Sharing the input state of
    // the foreground thread lifts that for the moment, and the attachment is undone right after.
    // With no foreground window the id is 0, and a thread cannot attach to itself, so both cases
    // skip the attachment.
    const DWORD own = GetCurrentThreadId();
    const DWORD foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const bool attach = foreground && foreground != own;
    if (attach)
        AttachThreadInput(own, foreground, TRUE);
    ::SetForegroundWindow(window);
    if (attach)
        AttachThreadInput(own, foreground, FALSE);
}

// A menu's mode ends on the cancel message posted to its owner, as the system's EndMenu does;
// the wait for that thread to leave it is short.
bool SystemApiWin::EndMenuMode(HWND window)
{
    constexpr int kWaitMs = 200;
    const DWORD id = window ? GetWindowThreadProcessId(window, nullptr) : 0;
    const auto inMenuMode = [id](HWND* owner) {
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        // GetGUIThreadInfo takes id 0 as the foreground thread, so a missing window must be ruled
        // out before the call.
        const bool in = id != 0 && GetGUIThreadInfo(id, &thread) && (thread.flags & GUI_INMENUMODE);
        if (owner)
            *owner = thread.hwndMenuOwner;
        return in;
    };
    HWND owner = nullptr;
    if (!inMenuMode(&owner) || !owner || !PostMessageW(owner, WM_CANCELMODE, 0, 0))
        return false;
    // Stops as soon as the mode is left, or after 200 rounds; a round can take longer than 1 ms,
    // depending on the system's timer resolution.
    for (int waited = 0; waited < kWaitMs && inMenuMode(nullptr); ++waited)
        Sleep(1);
    return true;
}

void SystemApiWin::RetakeKeyboardFocus(HWND window)
{
    // GetFocus knows only the calling thread's windows, so this has an effect only on the thread
    // that owns the window.
    if (::GetFocus() != window)
        return;
    ::SetFocus(nullptr);
    ::SetFocus(window);
}

// Returns once the menu has closed. Without TPM_RETURNCMD the chosen item reaches the owner as a
// WM_COMMAND.
void SystemApiWin::TrackPopupMenu(HMENU menu, POINT at, HWND owner)
{
    ::TrackPopupMenu(menu, 0, at.x, at.y, 0, owner, nullptr);
}

void SystemApiWin::SendCopyData(HWND target, ULONG_PTR tag, const std::string& bytes)
{
    COPYDATASTRUCT data{};
    data.dwData = tag;
    data.cbData = static_cast<DWORD>(bytes.size());
    // The field is not const, but WM_COPYDATA data is read-only for the receiver. The send is
    // synchronous, so the bytes need to live only as long as this call.
    data.lpData = const_cast<char*>(bytes.data());
    DWORD_PTR result = 0;
    SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                        kCopyDataTimeoutMs, &result);
}

std::string SystemApiWin::StartupFolder()
{
    wchar_t folder[MAX_PATH] = {};
    // A failure gives an empty string rather than a lone "\", so callers can tell it from a
    // folder.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return FromWide(folder) + "\\";
}

bool SystemApiWin::CreateShellLink(const std::string& linkPath, const std::string& target,
                                   const std::string& arguments, const std::string& description, int showCommand)
{
    ComScope com;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.OutVoid())))
        return false;
    link->SetPath(ToWide(target).c_str());
    link->SetArguments(ToWide(arguments).c_str());
    link->SetDescription(ToWide(description).c_str());
    link->SetShowCmd(showCommand);
    // The link object is saved through its second interface, IPersistFile; nothing is on disk
    // before Save.
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.OutVoid())))
        return false;
    return SUCCEEDED(file->Save(ToWide(linkPath).c_str(), TRUE));
}

bool SystemApiWin::RemoveFile(const std::string& path)
{
    return DeleteFileW(ToWide(path).c_str()) != FALSE;
}

bool SystemApiWin::MoveFileNoReplace(const std::string& from, const std::string& to)
{
    // With no flags the move fails when the target exists, and also when it is on another volume,
    // since neither replacing nor copying is allowed.
    return MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(), 0) != FALSE;
}

bool SystemApiWin::StartProgram(const std::wstring& program, const std::wstring& commandLine, WORD show)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag the system ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show;
    std::wstring line = commandLine;  // the system may write into it
    PROCESS_INFORMATION process{};
    // The new program inherits no handles and starts with this process's environment and current
    // directory.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Closing the handles does not end the program; keeping them would leak two with each start.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool SystemApiWin::RunShellExecute(SHELLEXECUTEINFOW& info)
{
    // The caller's own record is passed on, so what the shell writes into it, such as hInstApp or
    // a requested process handle, is there after the call. A handle requested this way is the
    // caller's to close.
    return ShellExecuteExW(&info) != FALSE;
}

bool SystemApiWin::SetProcessPriorityClass(DWORD processId, DWORD priorityClass)
{
    const HANDLE process = OpenProcess(PROCESS_SET_INFORMATION, FALSE, processId);
    if (!process)
        return false;
    const bool set = SetPriorityClass(process, priorityClass) != FALSE;
    CloseHandle(process);
    return set;
}

bool SystemApiWin::SuspendSystem()
{
    // The first argument asks for sleep rather than hibernation, and the last leaves wake events
    // enabled.
    return SetSuspendState(FALSE, FALSE, FALSE) != FALSE;
}

bool SystemApiWin::LockSession()
{
    // The lock happens asynchronously: true means that it was started, not that the session is
    // locked already.
    return LockWorkStation() != FALSE;
}

void SystemApiWin::TurnOffDisplay(HWND window)
{
    constexpr LPARAM kDisplayOff = 2;
    // The display reacts when the window's procedure passes this message on to DefWindowProc.
    SendMessageW(window, WM_SYSCOMMAND, SC_MONITORPOWER, kDisplayOff);
}

EXECUTION_STATE SystemApiWin::SetExecutionState(EXECUTION_STATE flags)
{
    // Gives the previous state, or 0 on failure. A state set with ES_CONTINUOUS belongs to the
    // calling thread, so it has to be cleared from the same thread.
    return SetThreadExecutionState(flags);
}

void SystemApiWin::PressKey(BYTE virtualKey)
{
    keybd_event(virtualKey, 0, 0, 0);
    // Without the release the system would take the key as still held down.
    keybd_event(virtualKey, 0, KEYEVENTF_KEYUP, 0);
}

bool SystemApiWin::SetClipboardText(const std::wstring& text)
{
    return clipboard::PutText(text);
}

void SystemApiWin::DragWindow(HWND window)
{
    // A window that holds the capture would keep the mouse from the system's move loop. The
    // message then acts as a press on the title bar, and the send returns when the drag has ended.
    ReleaseCapture();
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

// The thread's own key state, not the device's: the system's move loop ends on a release that
// is still to come to this thread, and swapped buttons are already mapped there.
bool SystemApiWin::IsLeftButtonDown()
{
    // The high bit says that the button is down; the low bit is only a toggle state.
    return (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

SYSTEMTIME SystemApiWin::LocalTime()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

bool SystemApiWin::RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk)
{
    return ::RegisterHotKey(window, id, modifiers, vk) != FALSE;
}

void SystemApiWin::UnregisterHotKey(HWND window, int id)
{
    ::UnregisterHotKey(window, id);
}

bool SystemApiWin::IsKeyDown(int vk)
{
    return GetAsyncKeyState(vk) != 0;
}

bool SystemApiWin::NotifyIcon(DWORD action, HWND window, UINT id, UINT callbackMessage, HICON icon,
                              const std::wstring& tip)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = id;
    // Marks the message, icon and tip fields as filled in; an icon is identified by its window and
    // id.
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = callbackMessage;
    data.hIcon = icon;
    // Leaves room for the terminating NUL, which the zeroed structure already holds: with 128
    // units in szTip, a longer tip is cut to 127.
    const std::size_t length = std::min(tip.size(), std::size(data.szTip) - 1);
    std::copy_n(tip.begin(), length, data.szTip);
    return Shell_NotifyIconW(action, &data) != FALSE;
}

HHOOK SystemApiWin::SetMouseHook(HOOKPROC procedure)
{
    // Thread id 0 hooks the mouse for the whole desktop. The procedure is called on the installing
    // thread, which must therefore keep pumping messages.
    return SetWindowsHookExW(WH_MOUSE_LL, procedure, GetModuleHandleW(nullptr), 0);
}

std::optional<POINT> SystemApiWin::CursorPos()
{
    POINT point{};
    if (!GetCursorPos(&point))
        return std::nullopt;
    return point;
}

HWND SystemApiWin::ForegroundWindow()
{
    return GetForegroundWindow();
}

HWND SystemApiWin::WindowAt(POINT at)
{
    return WindowFromPoint(at);
}

ULONGLONG SystemApiWin::TickCount()
{
    // The 64-bit count does not wrap after about 49.7 days as the 32-bit one does.
    return GetTickCount64();
}

bool SystemApiWin::TrimWorkingSet()
{
    return EmptyWorkingSet(GetCurrentProcess()) != FALSE;
}

std::optional<ShortcutFields> SystemApiWin::ReadShellLink(const std::wstring& path)
{
    ComScope com;
    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Out()))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))) ||
        FAILED(file->Load(path.c_str(), STGM_READ)))
        return std::nullopt;
    // INFOTIPSIZE is the longest text a link holds.
    std::wstring text(INFOTIPSIZE, L'\0');
    // One buffer serves every getter below, and Units copies the text out before the next call
    // overwrites it. A getter that fails leaves its field empty; only a link that cannot be loaded
    // gives nothing at all.
    const int size = static_cast<int>(text.size());
    ShortcutFields fields;
    // No flags: the long path with its environment variables expanded.
    if (SUCCEEDED(link->GetPath(text.data(), size, nullptr, 0)))
        fields.target = Units(text.c_str());
    if (SUCCEEDED(link->GetArguments(text.data(), size)))
        fields.arguments = Units(text.c_str());
    if (SUCCEEDED(link->GetWorkingDirectory(text.data(), size)))
        fields.workingDirectory = Units(text.c_str());
    if (SUCCEEDED(link->GetDescription(text.data(), size)))
        fields.description = Units(text.c_str());
    if (SUCCEEDED(link->GetIconLocation(text.data(), size, &fields.iconIndex)))
        fields.iconLocation = Units(text.c_str());
    return fields;
}

std::string SystemApiWin::DesktopFolder()
{
    wchar_t folder[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, folder, CSIDL_DESKTOPDIRECTORY, FALSE))
        return {};
    return FromWide(folder) + "\\";
}

bool SystemApiWin::CreateUrlShortcut(const std::string& path, const std::string& address,
                                     const std::string& iconLocation, const std::string& hotkey)
{
    ComScope com;
    ComPtr<IDispatch> shell;
    if (FAILED(CoCreateInstance(kScriptShellClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(shell.Out()))))
        return false;
    const TextVariant linkPath(path);
    VARIANT made;
    VariantInit(&made);
    // The result must be an object; a result of another kind is cleared and counts as failure.
    if (!Automate(shell.Get(), L"CreateShortcut", DISPATCH_METHOD, {linkPath.Get()}, &made) ||
        made.vt != VT_DISPATCH || !made.pdispVal) {
        VariantClear(&made);
        return false;
    }
    // Borrows the reference that made holds, and the VariantClear at the end releases it, so it
    // must not be released separately.
    IDispatch* shortcut = made.pdispVal;
    const TextVariant target(address);
    const TextVariant icon(iconLocation);
    const TextVariant keys(hotkey);
    // The script host makes an Internet shortcut for a path ending in ".url", and that kind has no
    // window style, icon or hotkey property. Failed property writes are therefore passed over, and
    // Save alone decides the result.
    Automate(shortcut, L"TargetPath", DISPATCH_PROPERTYPUT, {target.Get()});
    Automate(shortcut, L"WindowStyle", DISPATCH_PROPERTYPUT, {IntVariant(2)});
    Automate(shortcut, L"IconLocation", DISPATCH_PROPERTYPUT, {icon.Get()});
    const std::wstring file = ToWide(path);
    // The icon goes straight into the file's own section, not through the shortcut object.
    WritePrivateProfileStringW(L"InternetShortcut", L"IconFile", ToWide(iconLocation).c_str(), file.c_str());
    WritePrivateProfileStringW(L"InternetShortcut", L"IconIndex", L"0", file.c_str());
    Automate(shortcut, L"Hotkey", DISPATCH_PROPERTYPUT, {keys.Get()});
    const bool saved = Automate(shortcut, L"Save", DISPATCH_METHOD, {});
    VariantClear(&made);
    return saved;
}

void SystemApiWin::OpenFolderAndSelect(const std::string& path)
{
    PVOID redirection = nullptr;
    const bool switched = Globals().systemHelper.DisableFsRedirection(&redirection) != FALSE;
    {
        // The inner block ends the COM scope before the file system redirection is put back.
        ComScope com(COINIT_MULTITHREADED);
        if (PIDLIST_ABSOLUTE list = ILCreateFromPathW(ToWide(path).c_str())) {
            // With a count of 0 the list names the item itself: its parent folder is opened and
            // the item is selected in it.
            SHOpenFolderAndSelectItems(list, 0, nullptr, 0);
            ILFree(list);
        }
    }
    // Reverts only what was really switched, with the value that the disabling call gave back.
    if (switched)
        Globals().systemHelper.RevertFsRedirection(redirection);
}

std::optional<std::string> SystemApiWin::ChooseOpenFile(HWND owner, const std::u16string& filterList,
                                                        const std::string& initialFolder, const std::string& title)
{
    constexpr DWORD kBufferSize = 512;
    wchar_t file[kBufferSize] = {};
    wchar_t fileTitle[kBufferSize] = {};
    // Copying by iterators keeps the NULs between the parts. The string's own terminator after the
    // last part's NUL makes the double NUL that ends the list.
    const std::wstring filter(filterList.begin(), filterList.end());
    const std::wstring folder = ToWide(initialFolder);
    const std::wstring caption = ToWide(title);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    // Also read by the dialog as the name to start with, so the buffer must begin with a NUL to
    // preselect nothing.
    dialog.lpstrFile = file;
    dialog.nMaxFile = kBufferSize;
    dialog.lpstrFileTitle = fileTitle;
    dialog.nMaxFileTitle = kBufferSize;
    // Null leaves the choice of the first folder to the dialog.
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = caption.c_str();
    if (!GetOpenFileNameW(&dialog))
        return std::nullopt;
    return FromWide(file);
}

std::optional<IconChoice> SystemApiWin::PickIcon(HWND owner, const std::string& file, int index)
{
    wchar_t path[MAX_PATH] = {};
    // Cuts a longer path to MAX_PATH - 1 units and still ends it with a NUL.
    lstrcpynW(path, ToWide(file).c_str(), MAX_PATH);
    int chosen = index;
    // The path and index go both ways: they preselect the icon and are overwritten with the user's
    // choice.
    if (!PickIconDlg(owner, path, MAX_PATH, &chosen))
        return std::nullopt;
    return IconChoice{FromWide(path), chosen};
}
