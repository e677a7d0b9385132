// System services that not every Windows version has, each looked up by name when used:
// DPI awareness, the system DPI, the message filter for dropped files and copy-data messages,
// and switching off 32-bit file-system redirection around a test of a path.
#pragma once

#include <windows.h>

class SysHelper {
public:
    // Loads "user32.dll", "Kernel32.dll" and "Shcore.dll"; a missing module stays null and its
    // lookups fail. The modules stay loaded until the process ends.
    SysHelper();
    // Looks the services up in the given modules instead (tests).
    SysHelper(HMODULE user32, HMODULE kernel32, HMODULE shcore);

    // The routine's address, or null.
    FARPROC GetUser32Proc(const char* name) const;
    // Per-monitor awareness through Shcore where it exists, else user32's system awareness.
    void SetDpiAware() const;
    // The horizontal DPI of the primary monitor, else of the screen DC.
    int GetSystemDpi() const;
    // Lets WM_DROPFILES, WM_COPYDATA, 0x49 and 0x31 through the window's message filter.
    void AllowDropAndCopyData(HWND window) const;
    // The system's answer (non-zero when redirection is now off); 0 where the switch is missing.
    BOOL DisableFsRedirection(PVOID* previous) const;
    BOOL RevertFsRedirection(PVOID previous) const;
    // The test runs with redirection switched off; its result whatever the switch answered.
    bool FileExistsNative(const char* path) const;
    bool DirExistsNative(const char* path) const;

private:
    template <class Routine>
    Routine Lookup(HMODULE module, const char* name) const
    {
        return module ? reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                      : nullptr;
    }
    template <class Test>
    bool WithoutRedirection(Test test) const;

    HMODULE user32_;
    HMODULE kernel32_;
    HMODULE shcore_;
};
