// Every call of the launcher that acts on the desktop or the system goes through SystemApi:
// the product's SystemApiWin calls the system, tests put a recorder in its place. Texts are
// UTF-16 for the system's wide functions, or 8-bit program text (code page 936) for paths.
// Each area adds its own calls here.
#pragma once

#include "app/ShortcutFields.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>

// The icon dialog's choice.
struct IconChoice {
    std::string file;
    int index = 0;
};

class SystemApi {
public:
    virtual ~SystemApi() = default;

    // Process: ends it with the code; does not return in the product.
    virtual void EndProcess(UINT exitCode) = 0;
    // Threads: a new one running the routine (CreateThread); null, with the calling thread's
    // last error set, when the system refuses it.
    virtual HANDLE StartThread(LPTHREAD_START_ROUTINE routine, void* argument, SIZE_T stackSize, DWORD flags,
                               DWORD* threadId) = 0;

    // Boxes owned by a window: the button the user chose (IDOK, IDYES ...), and the modal
    // input box: the entered text, nothing when cancelled.
    virtual int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT flags) = 0;
    virtual std::optional<std::wstring> ShowPromptBox(HWND owner, const std::wstring& title,
                                                      const std::wstring& prompt,
                                                      const std::wstring& defaultText) = 0;

    // Windows on the desktop: the foreground, the topmost band, the input of the foreground
    // window's thread taken for a moment to come to the front, and popup menus at a point.
    virtual bool SetForegroundWindow(HWND window) = 0;
    virtual void SetWindowTopmost(HWND window, bool topmost) = 0;
    virtual void TakeForeground(HWND window) = 0;
    // The keyboard focus of a window that has it, given up and taken again: Wine moves X's
    // focus only when the focus changes, and a shown window is on the X screen only once its
    // show has ended, so the focus that the show handler took never reached it there.
    virtual void RetakeKeyboardFocus(HWND window) = 0;
    // The menu mode of that window's thread, ended. On Wine a hotkey with Alt takes its other
    // key from the window that has the focus, which then sees Alt pressed and let go alone and
    // goes into its window menu's mode; that mode holds the pointer until a click. Whether
    // there was such a mode, which has ended.
    virtual bool EndMenuMode(HWND window) = 0;
    virtual void TrackPopupMenu(HMENU menu, POINT at, HWND owner) = 0;

    // Other instances: a WM_COPYDATA to a window of another process, given up on when that
    // process hangs.
    virtual void SendCopyData(HWND target, ULONG_PTR tag, const std::string& bytes) = 0;

    // Shell: the user's Startup folder with a trailing "\", shortcut files and their removal.
    virtual std::string StartupFolder() = 0;
    virtual bool CreateShellLink(const std::string& linkPath, const std::string& target,
                                 const std::string& arguments, const std::string& description,
                                 int showCommand = SW_SHOWNORMAL) = 0;
    virtual bool RemoveFile(const std::string& path) = 0;
    // A file moved to another name on its volume, never over an existing file.
    virtual bool MoveFileNoReplace(const std::string& from, const std::string& to) = 0;

    // Panel behaviour: a window's global hotkeys; whether a key is held now; the tray icon
    // (NOTIFYICONDATA's window, id, callback message, icon and tip); the low-level mouse hook
    // on the calling thread (null with the thread's last error set when refused); the cursor;
    // the window in front of the desktop; the window under a point of the screen;
    // the milliseconds since the system started; emptying this process's working set; what
    // a shell link file holds.
    virtual bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk) = 0;
    virtual void UnregisterHotKey(HWND window, int id) = 0;
    virtual bool IsKeyDown(int vk) = 0;
    virtual bool NotifyIcon(DWORD action, HWND window, UINT id, UINT callbackMessage, HICON icon,
                            const std::wstring& tip) = 0;
    virtual HHOOK SetMouseHook(HOOKPROC procedure) = 0;
    virtual std::optional<POINT> CursorPos() = 0;
    virtual HWND ForegroundWindow() = 0;
    virtual HWND WindowAt(POINT at) = 0;
    virtual ULONGLONG TickCount() = 0;
    virtual bool TrimWorkingSet() = 0;
    virtual std::optional<ShortcutFields> ReadShellLink(const std::wstring& path) = 0;
    // Item runs and the panel page's commands: a program started by its full path with its
    // command line and show state; the shell's start of a filled record; a process's priority
    // class; the power, lock, display and key requests of the system commands; the clipboard;
    // the system's window drag and whether the left button is still down as this thread's
    // messages have it (up once its release has been taken from the queue); the local time.
    virtual bool StartProgram(const std::wstring& program, const std::wstring& commandLine, WORD show) = 0;
    virtual bool RunShellExecute(SHELLEXECUTEINFOW& info) = 0;
    virtual bool SetProcessPriorityClass(DWORD processId, DWORD priorityClass) = 0;
    virtual bool SuspendSystem() = 0;
    virtual bool LockSession() = 0;
    virtual void TurnOffDisplay(HWND window) = 0;
    virtual EXECUTION_STATE SetExecutionState(EXECUTION_STATE flags) = 0;
    virtual void PressKey(BYTE virtualKey) = 0;
    virtual bool SetClipboardText(const std::wstring& text) = 0;
    virtual void DragWindow(HWND window) = 0;
    virtual bool IsLeftButtonDown() = 0;
    virtual SYSTEMTIME LocalTime() = 0;

    // Item files: the user's desktop folder with a trailing "\"; an Internet shortcut written
    // by the script host's shell object (whether it was saved); an Explorer window on the
    // file's folder with the file selected.
    virtual std::string DesktopFolder() = 0;
    virtual bool CreateUrlShortcut(const std::string& path, const std::string& address,
                                   const std::string& iconLocation, const std::string& hotkey) = 0;
    virtual void OpenFolderAndSelect(const std::string& path) = 0;
    // Custom icons: the open-file dialog on a filter list of NUL-ended parts (the chosen file,
    // nothing when cancelled); the system's icon dialog on a file with an icon preselected.
    virtual std::optional<std::string> ChooseOpenFile(HWND owner, const std::u16string& filterList,
                                                      const std::string& initialFolder, const std::string& title) = 0;
    virtual std::optional<IconChoice> PickIcon(HWND owner, const std::string& file, int index) = 0;
};

// The process's system interface: the product's unless a test has put another in its place.
SystemApi& Sys();

// Puts a replacement in place for the scope (tests).
class ScopedSystemApi {
public:
    explicit ScopedSystemApi(SystemApi& replacement);
    ~ScopedSystemApi();
    ScopedSystemApi(const ScopedSystemApi&) = delete;
    ScopedSystemApi& operator=(const ScopedSystemApi&) = delete;

private:
    SystemApi* previous_;
};
