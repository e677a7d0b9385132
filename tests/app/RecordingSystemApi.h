// The tests' system interface: every call becomes one readable line of the log (texts in
// UTF-8, windows named "main", "settings", "none" or "other"), and answers are programmable.
#pragma once

#include "TestText.h"
#include "app/Globals.h"
#include "app/SystemApi.h"
#include "app/SystemApiWin.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Tests set the answer fields first, run the launcher code, then read the log. Methods that go
// through Record lock the log and the others append directly, so a method that worker threads can
// reach has to use Record.
class RecordingSystemApi : public SystemApi {
public:
    RecordingSystemApi() : scope_(*this) {}

    // Lines stand in the order they were recorded, which for starts and priority calls is after
    // the action itself.
    std::vector<std::string> log;
    // Threads start for real unless refused, with this error.
    std::optional<DWORD> threadStartRefusal;
    int messageBoxAnswer = IDOK;
    // Empty by default, so a prompt gives no text unless the test supplies one.
    std::optional<std::wstring> promptAnswer;
    bool shellLinkAnswer = true;
    std::string startupFolder = "C:\\Startup\\";
    std::string desktopFolder = "C:\\Desktop\\";
    bool urlShortcutAnswer = true;
    std::optional<std::string> openFileAnswer;
    std::optional<IconChoice> pickIconAnswer;
    // Sees each menu while it would be shown.
    std::function<void(HMENU)> onTrackPopupMenu;
    // Sees the window while its focus is given up and taken again.
    std::function<void(HWND)> onRetakeKeyboardFocus;
    // Hotkeys held now, by id: a combination another id holds is refused, as the system does.
    std::map<int, std::pair<UINT, UINT>> hotKeys;
    // Read by both IsKeyDown and IsLeftButtonDown, so VK_LBUTTON in the set holds the mouse button
    // down.
    std::set<int> keysDown;
    // The hook handle handed out, and the error of a refusal when it is null.
    HHOOK mouseHookAnswer = reinterpret_cast<HHOOK>(0x5150);
    DWORD mouseHookError = 5;
    // Each call of SetMouseHook, from any thread.
    std::atomic<int> mouseHooksSet{0};
    // Cursor reads in order; the last one repeats; none: the read fails.
    std::vector<POINT> cursorReads;
    // None by default: no program's window covers the screen.
    HWND foreground = nullptr;
    bool menuModeEnds = false;  // what EndMenuMode answers
    // The window under a point; none by default. Other test programs' windows share the
    // screen, so no test asks the desktop.
    std::function<HWND(POINT)> windowAt;
    // Time stands still until a test changes this value.
    ULONGLONG tick = 0;
    // Keyed by the exact path text, letter case included; a path that is not here reads as no
    // shortcut.
    std::map<std::wstring, ShortcutFields> shellLinks;
    // Item runs. The shell start answers with shellInstApp (a failure at 32 or less) and no
    // process, unless onShellExecute takes the call or realStarts hands it and the priority
    // calls to the system. Worker threads call the start and priority methods, which record
    // under the lock.
    std::function<bool(SHELLEXECUTEINFOW&)> onShellExecute;
    // Does not affect StartProgram, which only records, and onShellExecute takes precedence over
    // it for shell starts.
    bool realStarts = false;
    INT_PTR shellInstApp = 42;
    bool priorityAnswer = true;
    EXECUTION_STATE executionStateAnswer = ES_CONTINUOUS;
    // The thread of the last SetExecutionState, whose state it set.
    std::atomic<DWORD> executionStateThread{0};
    bool clipboardAnswer = true;
    // Moves are made on disk unless an answer is set, which is then given without moving.
    std::optional<bool> moveFileAnswer;
    // SYSTEMTIME puts the weekday before the day: 3 is Wednesday, 30 the day of the month, and the
    // time is 14:30:05.
    SYSTEMTIME localTime{2021, 6, 3, 30, 14, 30, 5, 0};

    // The log lines that start with the prefix.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        // Takes no lock, because WaitForLine calls this with mutex_ held and a std::mutex must not
        // be locked twice by one thread. The match is on the bare start of the line, so
        // "RegisterHotKey main 1" also finds id 10; end the prefix with a space to tell them
        // apart.
        std::vector<std::string> lines;
        for (const std::string& line : log) {
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    // Waits until a line with the prefix is recorded; whether it came within the time.
    bool WaitForLine(const std::string& prefix, int timeoutMs = 20000)
    {
        // Looks every 10 ms, so the default of 20000 allows 2000 looks. Only the sleeps are
        // counted, which makes the real wait somewhat longer. A line recorded before the call
        // counts too, and a timeout of 0 returns false without looking.
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            {
                // The lock is released before the sleep; held through it, it would keep Record
                // from adding the awaited line.
                std::lock_guard<std::mutex> lock(mutex_);
                if (!Lines(prefix).empty())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Returns to the caller, unlike a real process end, so the code after the call goes on running
    // in a test.
    void EndProcess(UINT exitCode) override { log.push_back("EndProcess " + std::to_string(exitCode)); }
    HANDLE StartThread(LPTHREAD_START_ROUTINE routine, void* argument, SIZE_T stackSize, DWORD flags,
                       DWORD* threadId) override
    {
        // A start that is let through leaves no line in the log; only a refusal does.
        if (!threadStartRefusal)
            return SystemApiWin().StartThread(routine, argument, stackSize, flags, threadId);
        Record("StartThread refused");
        // Set after the recording, since locking and allocating could change the thread's last
        // error before the caller reads it.
        SetLastError(*threadStartRefusal);
        return nullptr;
    }
    int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT flags) override
    {
        // The text comes before the title here, while the PromptBox line has the title first.
        log.push_back("MessageBox " + Name(owner) + " [" + ::Utf8(text) + "] [" + ::Utf8(title) + "] " + Hex(flags));
        return messageBoxAnswer;
    }
    std::optional<std::wstring> ShowPromptBox(HWND owner, const std::wstring& title, const std::wstring& prompt,
                                              const std::wstring& defaultText) override
    {
        log.push_back("PromptBox " + Name(owner) + " [" + ::Utf8(title) + "] [" + ::Utf8(prompt) + "] [" +
                      ::Utf8(defaultText) + "]");
        return promptAnswer;
    }
    bool SetForegroundWindow(HWND window) override
    {
        log.push_back("SetForegroundWindow " + Name(window));
        return true;
    }
    void SetWindowTopmost(HWND window, bool topmost) override
    {
        // The flag is written as 1 or 0.
        log.push_back("SetWindowTopmost " + Name(window) + " " + std::to_string(topmost));
    }
    void TakeForeground(HWND window) override { log.push_back("TakeForeground " + Name(window)); }
    void RetakeKeyboardFocus(HWND window) override
    {
        // Recorded before the callback runs, so any lines the callback causes follow this one.
        // TrackPopupMenu keeps the same order.
        log.push_back("RetakeKeyboardFocus " + Name(window));
        if (onRetakeKeyboardFocus)
            onRetakeKeyboardFocus(window);
    }
    bool EndMenuMode(HWND window) override
    {
        log.push_back("EndMenuMode " + Name(window));
        return menuModeEnds;
    }
    void TrackPopupMenu(HMENU menu, POINT, HWND owner) override
    {
        // The number is the count of menu items at the moment of the call; the position is not
        // recorded.
        log.push_back("TrackPopupMenu " + Name(owner) + " " + std::to_string(GetMenuItemCount(menu)));
        if (onTrackPopupMenu)
            onTrackPopupMenu(menu);
    }
    void SendCopyData(HWND target, ULONG_PTR tag, const std::string& bytes) override
    {
        // The text stops at the first null byte but the size counts them all, so three bytes
        // "ab\0" are logged as "[ab] 3" and a missing terminator shows in the number. The tag is
        // cut to its low 32 bits.
        log.push_back("SendCopyData " + Name(target) + " " + Hex(static_cast<std::uint32_t>(tag)) + " [" +
                      std::string(bytes.c_str()) + "] " + std::to_string(bytes.size()));
    }
    std::string StartupFolder() override
    {
        log.push_back("StartupFolder");
        return startupFolder;
    }
    bool CreateShellLink(const std::string& linkPath, const std::string& target, const std::string& arguments,
                         const std::string& description, int showCommand = SW_SHOWNORMAL) override
    {
        // The show command is added only when it differs from SW_SHOWNORMAL, so lines for ordinary
        // links stay without it; a value of 3 adds " show 3".
        log.push_back("CreateShellLink [" + ::Utf8(linkPath) + "] [" + ::Utf8(target) + "] [" + ::Utf8(arguments) + "] [" +
                      ::Utf8(description) + "]" + (showCommand == SW_SHOWNORMAL ? "" : " show " + std::to_string(showCommand)));
        return shellLinkAnswer;
    }
    bool RemoveFile(const std::string& path) override
    {
        // Nothing is deleted on disk, unlike MoveFileNoReplace, which moves for real by default.
        log.push_back("RemoveFile [" + ::Utf8(path) + "]");
        return true;
    }
    bool MoveFileNoReplace(const std::string& from, const std::string& to) override
    {
        log.push_back("MoveFile [" + ::Utf8(from) + "] [" + ::Utf8(to) + "]");
        return moveFileAnswer ? *moveFileAnswer : SystemApiWin().MoveFileNoReplace(from, to);
    }
    bool RegisterHotKey(HWND window, int id, UINT modifiers, UINT vk) override
    {
        // Recorded before the check, so a refused attempt is in the log as well.
        log.push_back("RegisterHotKey " + Name(window) + " " + std::to_string(id) + " " + Hex(modifiers) + " " + Hex(vk));
        for (const auto& [held, combination] : hotKeys) {
            // An id never conflicts with itself: with id 1 holding a combination, id 2 is refused
            // the same one while id 1 may register it again. A refusal leaves the map unchanged,
            // and a success replaces what the id held before.
            if (held != id && combination == std::make_pair(modifiers, vk))
                return false;
        }
        hotKeys[id] = {modifiers, vk};
        return true;
    }
    void UnregisterHotKey(HWND window, int id) override
    {
        log.push_back("UnregisterHotKey " + Name(window) + " " + std::to_string(id));
        // Erasing an id that holds nothing has no effect.
        hotKeys.erase(id);
    }
    bool IsKeyDown(int vk) override { return keysDown.count(vk) != 0; }
    bool NotifyIcon(DWORD action, HWND window, UINT id, UINT callbackMessage, HICON icon,
                    const std::wstring& tip) override
    {
        // Ordered by the values of NIM_ADD, NIM_MODIFY and NIM_DELETE, which are 0, 1 and 2.
        // Larger actions are logged as "?" and do not index the array.
        static const char* const kActions[] = {"add", "modify", "delete"};
        // Each action overwrites this, delete included, even with a null icon.
        lastTrayIcon = icon;
        log.push_back(std::string("NotifyIcon ") + (action < 3 ? kActions[action] : "?") + " " + Name(window) + " " +
                      std::to_string(id) + " " + Hex(callbackMessage) + " " + (icon ? "icon" : "no-icon") + " [" +
                      ::Utf8(tip) + "]");
        return true;
    }
    HHOOK SetMouseHook(HOOKPROC) override
    {
        // Counted in an atomic instead of logged, as calls may come from any thread. The procedure
        // passed in is ignored, so no hook is installed and a test has to deliver mouse events
        // itself.
        ++mouseHooksSet;
        if (!mouseHookAnswer)
            SetLastError(mouseHookError);
        return mouseHookAnswer;
    }
    std::optional<POINT> CursorPos() override
    {
        if (cursorReads.empty())
            return std::nullopt;
        const POINT point = cursorReads.front();
        // The last point stays in the list: reads of {A, B} give A, B, B and so on.
        if (cursorReads.size() > 1)
            cursorReads.erase(cursorReads.begin());
        return point;
    }
    // This and the queries below it up to TickCount leave no line in the log.
    HWND ForegroundWindow() override { return foreground; }
    HWND WindowAt(POINT at) override { return windowAt ? windowAt(at) : nullptr; }
    ULONGLONG TickCount() override { return tick; }
    bool TrimWorkingSet() override
    {
        log.push_back("TrimWorkingSet");
        return true;
    }
    std::optional<ShortcutFields> ReadShellLink(const std::wstring& path) override
    {
        log.push_back("ReadShellLink [" + ::Utf8(path) + "]");
        const auto found = shellLinks.find(path);
        if (found == shellLinks.end())
            return std::nullopt;
        return found->second;
    }

    // The icon of the last NotifyIcon call, which the launcher still owns.
    HICON lastTrayIcon = nullptr;

    // Not recorded, unlike StartupFolder.
    std::string DesktopFolder() override { return desktopFolder; }
    bool CreateUrlShortcut(const std::string& path, const std::string& address, const std::string& iconLocation,
                           const std::string& hotkey) override
    {
        Record("CreateUrlShortcut [" + ::Utf8(path) + "] [" + ::Utf8(address) + "] [" + ::Utf8(iconLocation) +
                      "] [" + ::Utf8(hotkey) + "]");
        return urlShortcutAnswer;
    }
    void OpenFolderAndSelect(const std::string& path) override
    {
        Record("OpenFolderAndSelect [" + ::Utf8(path) + "]");
    }
    std::optional<std::string> ChooseOpenFile(HWND owner, const std::u16string& filterList,
                                              const std::string& initialFolder, const std::string& title) override
    {
        // The list separates its entries with null characters, which the loop below turns into "|"
        // so that they can be read in the log. A list "A\0*.exe\0" appears as "A|*.exe|".
        std::string filter = ::Utf8(std::wstring(filterList.begin(), filterList.end()));
        for (char& c : filter)
            c = c == '\0' ? '|' : c;
        Record("ChooseOpenFile " + Name(owner) + " [" + filter + "] [" + ::Utf8(initialFolder) + "] [" +
                      ::Utf8(title) + "]");
        return openFileAnswer;
    }
    std::optional<IconChoice> PickIcon(HWND owner, const std::string& file, int index) override
    {
        Record("PickIcon " + Name(owner) + " [" + ::Utf8(file) + "] " + std::to_string(index));
        return pickIconAnswer;
    }

    bool StartProgram(const std::wstring& program, const std::wstring& commandLine, WORD show) override
    {
        // No process is started and the answer is success in every case.
        Record("StartProgram [" + ::Utf8(program) + "] [" + ::Utf8(commandLine) + "] " + std::to_string(show));
        return true;
    }
    bool RunShellExecute(SHELLEXECUTEINFOW& info) override
    {
        // The line is built before the start because the callback and the system get info by
        // reference and may change its fields. " folder" marks a call that carries an item id
        // list.
        const std::string call = "ShellExecute " + Hex(info.fMask) + " [" + Text(info.lpVerb) + "] [" +
                                 Text(info.lpFile) + "] [" + Text(info.lpParameters) + "] [" +
                                 Text(info.lpDirectory) + "] " + std::to_string(info.nShow) +
                                 (info.lpIDList ? " folder" : "");
        bool started = false;
        if (onShellExecute) {
            started = onShellExecute(info);
        } else if (realStarts) {
            started = SystemApiWin().RunShellExecute(info);
        } else {
            info.hInstApp = reinterpret_cast<HINSTANCE>(shellInstApp);
            // The ShellExecute rule: values above 32 mean success, so the default 42 succeeds and
            // 32 itself fails.
            started = shellInstApp > 32;
        }
        // Recorded after the start, so a test that waits for this line knows that the start has
        // returned.
        Record(call);
        return started;
    }
    bool SetProcessPriorityClass(DWORD processId, DWORD priorityClass) override
    {
        // The call is made before it is recorded, so its effect is in place when a waiting test
        // sees the line. The process id is left out, as it changes from run to run with real
        // starts.
        const bool set = realStarts ? SystemApiWin().SetProcessPriorityClass(processId, priorityClass)
                                    : priorityAnswer;
        Record("SetProcessPriorityClass " + Hex(priorityClass));
        return set;
    }
    bool SuspendSystem() override
    {
        log.push_back("SuspendSystem");
        return true;
    }
    bool LockSession() override
    {
        log.push_back("LockSession");
        return true;
    }
    void TurnOffDisplay(HWND window) override { log.push_back("TurnOffDisplay " + Name(window)); }
    EXECUTION_STATE SetExecutionState(EXECUTION_STATE flags) override
    {
        // Stored before the line is recorded, so a test that has waited for the line reads the id
        // that belongs to it.
        executionStateThread = GetCurrentThreadId();
        Record("SetExecutionState " + Hex(flags));
        return executionStateAnswer;
    }
    void PressKey(BYTE virtualKey) override { log.push_back("PressKey " + Hex(virtualKey)); }
    bool SetClipboardText(const std::wstring& text) override
    {
        log.push_back("SetClipboardText [" + ::Utf8(text) + "]");
        return clipboardAnswer;
    }
    void DragWindow(HWND window) override { log.push_back("DragWindow " + Name(window)); }
    bool IsLeftButtonDown() override { return keysDown.count(VK_LBUTTON) != 0; }
    SYSTEMTIME LocalTime() override { return localTime; }

private:
    // Must not be called with mutex_ held, or the thread would block on itself.
    void Record(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log.push_back(line);
    }
    static std::string Text(const wchar_t* text) { return text ? ::Utf8(std::wstring(text)) : "<none>"; }
    static std::string Name(HWND window)
    {
        // Null is answered first; otherwise it would match a main window handle that is still null
        // and be logged as "main".
        if (!window)
            return "none";
        if (window == State().mainWindow)
            return "main";
        return window == State().settingsWindow ? "settings" : "other";
    }
    // No leading zeros, so 8 becomes "0x8". The longest result, "0xFFFFFFFF" with its terminator,
    // takes 11 of the 16 characters.
    static std::string Hex(std::uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", value);
        return text;
    }

    std::mutex mutex_;
    // Declared last, so it is built when the log, the answers and the mutex exist, and destroyed
    // before any of them.
    ScopedSystemApi scope_;
};
