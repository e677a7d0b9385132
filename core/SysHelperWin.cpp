/*
 * Calls system services through addresses looked up at each use, so the program also starts on
 * systems that lack them. Each method looks its routine up in one of three module handles held
 * since construction, and falls back to an older service, a plain answer or nothing when the
 * lookup gives null. The path tests share WithoutRedirection, which brackets a test between
 * switching redirection off and restoring it.
 */
#include "core/SysHelper.h"

#include "core/SmallRoutines.h"

#include <shlwapi.h>

namespace {

using SetProcessDpiAwarenessRoutine = HRESULT(WINAPI*)(int awareness);
using SetProcessDpiAwareRoutine = BOOL(WINAPI*)();
using GetDpiForMonitorRoutine = HRESULT(WINAPI*)(HMONITOR monitor, int type, UINT* x, UINT* y);
using ChangeWindowMessageFilterExRoutine = BOOL(WINAPI*)(HWND window, UINT message, DWORD action,
                                                         void* filterStatus);
using DisableRedirectionRoutine = BOOL(WINAPI*)(PVOID* previous);
using RevertRedirectionRoutine = BOOL(WINAPI*)(PVOID previous);

// The system's own enumeration values, written as plain numbers because the routine types above
// take int and DWORD.
constexpr int kPerMonitorAware = 2;
constexpr int kEffectiveDpi = 0;
constexpr DWORD kAllowMessage = 1;
constexpr UINT kFilteredMessages[] = {WM_DROPFILES, WM_COPYDATA, 0x49, 0x31};

}  // namespace

SysHelper::SysHelper()
    : SysHelper(LoadLibraryA("user32.dll"), LoadLibraryA("Kernel32.dll"), LoadLibraryA("Shcore.dll"))
{
}

SysHelper::SysHelper(HMODULE user32, HMODULE kernel32, HMODULE shcore)
    : user32_(user32), kernel32_(kernel32), shcore_(shcore)
{
}

FARPROC SysHelper::GetUser32Proc(const char* name) const
{
    return user32_ ? GetProcAddress(user32_, name) : nullptr;
}

void SysHelper::SetDpiAware() const
{
    if (auto perMonitor = Lookup<SetProcessDpiAwarenessRoutine>(shcore_, "SetProcessDpiAwareness")) {
        perMonitor(kPerMonitorAware);
        // The presence of the Shcore routine decides, not its answer: user32's call is not tried
        // after a refusal.
        return;
    }
    if (auto system = Lookup<SetProcessDpiAwareRoutine>(user32_, "SetProcessDPIAware"))
        system();
}

int SysHelper::GetSystemDpi() const
{
    HWND desktop = GetDesktopWindow();
    if (auto forMonitor = Lookup<GetDpiForMonitorRoutine>(shcore_, "GetDpiForMonitor")) {
        UINT x = 0;
        UINT y = 0;
        // A refusal falls through to the screen DC, just as a missing routine does.
        if (forMonitor(MonitorFromWindow(desktop, MONITOR_DEFAULTTOPRIMARY), kEffectiveDpi, &x, &y) == S_OK)
            return static_cast<int>(x);
    }
    HDC dc = GetDC(desktop);
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    // A DC from GetDC must be given back with the same window it was asked for.
    ReleaseDC(desktop, dc);
    return dpi;
}

void SysHelper::AllowDropAndCopyData(HWND window) const
{
    auto change = Lookup<ChangeWindowMessageFilterExRoutine>(user32_, "ChangeWindowMessageFilterEx");
    if (!change)
        return;
    for (UINT message : kFilteredMessages)
        change(window, message, kAllowMessage, nullptr);
}

BOOL SysHelper::DisableFsRedirection(PVOID* previous) const
{
    auto disable = Lookup<DisableRedirectionRoutine>(kernel32_, "Wow64DisableWow64FsRedirection");
    return disable ? disable(previous) : FALSE;
}

BOOL SysHelper::RevertFsRedirection(PVOID previous) const
{
    auto revert = Lookup<RevertRedirectionRoutine>(kernel32_, "Wow64RevertWow64FsRedirection");
    return revert ? revert(previous) : FALSE;
}

template <class Test>
bool SysHelper::WithoutRedirection(Test test) const
{
    // Carries the system's old state from the first call to the last. Redirection is switched per
    // thread, so the test has to do its file access on this thread, before the revert.
    PVOID previous = nullptr;
    DisableFsRedirection(&previous);
    bool result = test();
    RevertFsRedirection(previous);
    return result;
}

bool SysHelper::FileExistsNative(const char* path) const
{
    // PathFileExistsA accepts directories too, so this is true for a folder; DirExistsNative tells
    // them apart.
    return WithoutRedirection([&] { return PathFileExistsA(path) != FALSE; });
}

bool SysHelper::DirExistsNative(const char* path) const
{
    return WithoutRedirection([&] { return IsDirectory(path); });
}
