/*
 * Carries out the program's system calls behind the SystemApi interface. Callers go through Sys(),
 * which gives the replacement installed by the innermost ScopedSystemApi, or the one real object
 * when there is none. The methods turn UTF-8-side strings and Win32 results into the interface's
 * own types and release the handles they open.
 */
#include "launcher/SystemApiWin.h"

#include "launcher/ComPtr.h"
#include "launcher/ComScope.h"
#include "launcher/PromptBox.h"
#include "launcher/WideText.h"

#include <objbase.h>
#include <powrprof.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>

namespace {

constexpr UINT kCopyDataTimeoutMs = 5000;

SystemApiWin& Product()
{
    static SystemApiWin* product = new SystemApiWin;  // never destroyed: worker threads may still call
    return *product;
}

// Returns a reference to the pointer itself so that ScopedSystemApi can assign it; null stands for
// the real object.
SystemApi*& Current()
{
    static SystemApi* current = nullptr;
    return current;
}

}  // namespace

SystemApi& Sys()
{
    SystemApi* current = Current();
    return current ? *current : Product();
}

// Keeps the address only, so the replacement must outlive this scope. Scopes nest and must end in
// reverse order, since each one puts back what it found.
ScopedSystemApi::ScopedSystemApi(SystemApi& replacement) : previous_(Current())
{
    Current() = &replacement;
}

ScopedSystemApi::~ScopedSystemApi()
{
    Current() = previous_;
}

void SystemApiWin::EndProcess(UINT exitCode)
{
    ExitProcess(exitCode);
}

int SystemApiWin::ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT flags)
{
    return MessageBoxW(owner, text.c_str(), title.c_str(), flags);
}

// No value comes back when the box could not be created; otherwise the modal run decides the
// result.
std::optional<std::wstring> SystemApiWin::ShowPromptBox(HWND owner, const std::wstring& title,
                                                        const std::wstring& prompt, const std::wstring& defaultText)
{
    PromptBox box(owner, title, prompt, defaultText);
    if (!box.Create())
        return std::nullopt;
    return box.RunModal();
}

bool SystemApiWin::SetForegroundWindow(HWND window)
{
    return ::SetForegroundWindow(window) != FALSE;
}

void SystemApiWin::SetWindowTopmost(HWND window, bool topmost)
{
    // The zeros for place and size are ignored because of the two flags; only the stacking order
    // changes.
    SetWindowPos(window, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

// Windows restricts which thread may change the foreground window. Sharing an input queue with the
// thread that holds the foreground lets the request through.
void SystemApiWin::TakeForeground(HWND window)
{
    const DWORD own = GetCurrentThreadId();
    const DWORD foreground = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    // The thread id is 0 when no window has the foreground, and a thread cannot be attached to
    // itself. The same flag guards the detach, so the queues are joined only for the length of the
    // call.
    const bool attach = foreground && foreground != own;
    if (attach)
        AttachThreadInput(own, foreground, TRUE);
    ::SetForegroundWindow(window);
    if (attach)
        AttachThreadInput(own, foreground, FALSE);
}

// With flags of 0 the chosen item is not returned here: it reaches the owner as a WM_COMMAND
// message. The call lasts until the menu closes.
void SystemApiWin::TrackPopupMenu(HMENU menu, POINT at, HWND owner)
{
    ::TrackPopupMenu(menu, 0, at.x, at.y, 0, owner, nullptr);
}

// The send waits for the receiver, so bytes stays valid while the other process reads the copy
// Windows makes. The wait ends after 5000 ms, or sooner if the target hangs, and the caller is not
// told.
void SystemApiWin::SendCopyData(HWND target, ULONG_PTR tag, const std::string& bytes)
{
    COPYDATASTRUCT data{};
    data.dwData = tag;
    data.cbData = static_cast<DWORD>(bytes.size());
    // The structure wants a non-const pointer; the receiver of WM_COPYDATA has to treat the data
    // as read-only.
    data.lpData = const_cast<char*>(bytes.data());
    DWORD_PTR result = 0;
    SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                        kCopyDataTimeoutMs, &result);
}

std::string SystemApiWin::StartupFolder()
{
    wchar_t folder[MAX_PATH] = {};
    // A failure gives an empty string without the backslash, so a caller can tell it from a
    // folder.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return {};
    return FromWide(folder) + "\\";
}

bool SystemApiWin::CreateShellLink(const std::string& linkPath, const std::string& target,
                                   const std::string& arguments, const std::string& description)
{
    // Declared ahead of both interface pointers so that it is destroyed after them: COM must still
    // be running when they are released.
    ComScope com;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.OutVoid())))
        return false;
    link->SetPath(ToWide(target).c_str());
    link->SetArguments(ToWide(arguments).c_str());
    link->SetDescription(ToWide(description).c_str());
    // The link's fields are set through one interface and saved to disk through another of the
    // same object.
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.OutVoid())))
        return false;
    return SUCCEEDED(file->Save(ToWide(linkPath).c_str(), TRUE));
}

bool SystemApiWin::RemoveFile(const std::string& path)
{
    return DeleteFileW(ToWide(path).c_str()) != FALSE;
}

bool SystemApiWin::StartProgram(const std::wstring& program, const std::wstring& commandLine, WORD show)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Without this flag Windows ignores wShowWindow.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show;
    std::wstring line = commandLine;  // the system may write into it
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Closing the handles does not end the new program; it only gives up this process's hold on
    // it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool SystemApiWin::RunShellExecute(SHELLEXECUTEINFOW& info)
{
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
    // The first argument chooses sleep rather than hibernation.
    return SetSuspendState(FALSE, FALSE, FALSE) != FALSE;
}

bool SystemApiWin::LockSession()
{
    return LockWorkStation() != FALSE;
}

void SystemApiWin::TurnOffDisplay(HWND window)
{
    constexpr LPARAM kDisplayOff = 2;
    SendMessageW(window, WM_SYSCOMMAND, SC_MONITORPOWER, kDisplayOff);
}

EXECUTION_STATE SystemApiWin::SetExecutionState(EXECUTION_STATE flags)
{
    return SetThreadExecutionState(flags);
}

void SystemApiWin::PressKey(BYTE virtualKey)
{
    // The release has to follow the press, or the system would go on treating the key as held
    // down.
    keybd_event(virtualKey, 0, 0, 0);
    keybd_event(virtualKey, 0, KEYEVENTF_KEYUP, 0);
}

bool SystemApiWin::SetClipboardText(const std::wstring& text)
{
    // The size counts the terminating null that CF_UNICODETEXT needs: "ab" takes (2 + 1) * 2 = 6
    // bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // The clipboard requires movable memory, which must be locked to get an address and unlocked
    // before it is handed over.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* block = memory ? GlobalLock(memory) : nullptr;
    if (!block) {
        GlobalFree(memory);
        return false;
    }
    std::memcpy(block, text.c_str(), bytes);
    GlobalUnlock(memory);
    bool put = false;
    if (OpenClipboard(nullptr)) {
        put = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    }
    if (!put)
        GlobalFree(memory);  // the clipboard owns it only once it took it
    return put;
}

void SystemApiWin::DragWindow(HWND window)
{
    // The page's press may have captured the mouse; the capture is released so that the window's
    // move loop can take it.
    ReleaseCapture();
    // Poses as a press on the title bar. The send returns only when the move loop ends, so code
    // after DragWindow sees the window's final place.
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

SYSTEMTIME SystemApiWin::LocalTime()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}
