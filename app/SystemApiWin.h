// The product's system interface: each call is the system's own.
#pragma once

#include "app/SystemApi.h"

// Gathers calls for windows, dialogs, files, shell links, input, power and the clipboard in one
// object, with no data members of its own. Code holding a SystemApi reference reaches these
// overrides by virtual dispatch. Several methods share a name with a Win32 function: inside the
// class an unqualified RegisterHotKey finds the member, so the system's function needs a leading
// `::`. File paths are narrow strings in some methods and wide in others.
class SystemApiWin : public SystemApi {
public:
    void EndProcess(UINT exitCode) override;
    // `routine` gets only the pointer `argument`, so what it points to must outlive the thread's
    // use of it.
    HANDLE StartThread(LPTHREAD_START_ROUTINE routine, void* argument, SIZE_T stackSize, DWORD flags,
                       DWORD* threadId) override;
    int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT flags) override;
    // An empty optional differs from an optional holding an empty text; test for a value first.
    std::optional<std::wstring> ShowPromptBox(HWND owner, const std::wstring& title, const std::wstring& prompt,
                                              const std::wstring& defaultText) override;
    bool SetForegroundWindow(HWND window) override;
    void SetWindowTopmost(HWND window, bool topmost) override;
    void TakeForeground(HWND window) override;
    void RetakeKeyboardFocus(HWND window) override;
    bool EndMenuMode(HWND window) override;
    void TrackPopupMenu(HMENU menu, POINT at, HWND owner) override;
    void SendCopyData(HWND target, ULONG_PTR tag, const std::string& bytes) override;
    std::string StartupFolder() override;
    // Default arguments follow the static type: a call through SystemApi uses the default declared
    // there, not this one.
    bool CreateShellLink(const std::string& linkPath, const std::string& target, const std::string& arguments,
                         const std::string& description, int showCommand = SW_SHOWNORMAL) override;
    bool RemoveFile(const std::string& path) override;
    bool MoveFileNoReplace(const std::string& from, const std::string& to) override;
    bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk) override;
    void UnregisterHotKey(HWND window, int id) override;
    bool IsKeyDown(int vk) override;
    bool NotifyIcon(DWORD action, HWND window, UINT id, UINT callbackMessage, HICON icon,
                    const std::wstring& tip) override;
    HHOOK SetMouseHook(HOOKPROC procedure) override;
    // (0, 0) is a real screen position, so absence needs the empty optional.
    std::optional<POINT> CursorPos() override;
    HWND ForegroundWindow() override;
    HWND WindowAt(POINT at) override;
    // Keep differences in 64 bits: a millisecond count cut to 32 wraps after about 49.7 days.
    ULONGLONG TickCount() override;
    bool TrimWorkingSet() override;
    std::optional<ShortcutFields> ReadShellLink(const std::wstring& path) override;
    bool StartProgram(const std::wstring& program, const std::wstring& commandLine, WORD show) override;
    // `info` is not const because the system's call writes results into it, such as hInstApp.
    bool RunShellExecute(SHELLEXECUTEINFOW& info) override;
    bool SetProcessPriorityClass(DWORD processId, DWORD priorityClass) override;
    bool SuspendSystem() override;
    bool LockSession() override;
    void TurnOffDisplay(HWND window) override;
    EXECUTION_STATE SetExecutionState(EXECUTION_STATE flags) override;
    void PressKey(BYTE virtualKey) override;
    bool SetClipboardText(const std::wstring& text) override;
    void DragWindow(HWND window) override;
    bool IsLeftButtonDown() override;
    SYSTEMTIME LocalTime() override;
    std::string DesktopFolder() override;
    bool CreateUrlShortcut(const std::string& path, const std::string& address, const std::string& iconLocation,
                           const std::string& hotkey) override;
    void OpenFolderAndSelect(const std::string& path) override;
    // A counted string can hold the zero units that separate entries in a Windows filter list.
    std::optional<std::string> ChooseOpenFile(HWND owner, const std::u16string& filterList,
                                              const std::string& initialFolder, const std::string& title) override;
    std::optional<IconChoice> PickIcon(HWND owner, const std::string& file, int index) override;
};
