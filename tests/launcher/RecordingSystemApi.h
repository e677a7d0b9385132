// The tests' system interface: every call becomes one readable line of the log (texts in
// UTF-8, windows named "main", "settings", "none" or "other"), and answers are programmable.
#pragma once

#include "TestText.h"
#include "launcher/Globals.h"
#include "launcher/SystemApi.h"
#include "launcher/SystemApiWin.h"

#include <windows.h>

#include <cstdio>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <vector>

// Stands in for the system in tests: a call is turned into text, appended to one shared log, and
// answered from a public field or a fixed value. A test sets the answers first, runs the code,
// then reads the log, where order shows the order of recording. Calls that may come from worker
// threads append through Record under the mutex, and WaitForLine polls under the same mutex. Only
// shell starts and priority changes can reach the real system, and only with realStarts set.
class RecordingSystemApi : public SystemApi {
public:
    RecordingSystemApi() : scope_(*this) {}

    // Oldest line first. While a worker may still record, look through WaitForLine, since direct
    // reads take no lock.
    std::vector<std::string> log;
    int messageBoxAnswer = IDOK;
    // Empty by default, so a prompt returns no value; an empty string set here is a different
    // answer, a value with no text.
    std::optional<std::wstring> promptAnswer;
    bool shellLinkAnswer = true;
    std::string startupFolder = "C:\\Startup\\";
    std::string desktopFolder = "C:\\Desktop\\";
    bool urlShortcutAnswer = true;
    std::optional<std::string> openFileAnswer;
    std::optional<IconChoice> pickIconAnswer;
    // Sees each menu while it would be shown.
    std::function<void(HMENU)> onTrackPopupMenu;
    // Item runs. The shell start answers with shellInstApp (a failure at 32 or less) and no
    // process, unless onShellExecute takes the call or realStarts hands it and the priority
    // calls to the system. Worker threads call the start and priority methods, which record
    // under the lock.
    std::function<bool(SHELLEXECUTEINFOW&)> onShellExecute;
    // A set onShellExecute still wins over this for shell starts, but not for priority calls,
    // which go to the system whenever this is true.
    bool realStarts = false;
    INT_PTR shellInstApp = 42;
    bool priorityAnswer = true;
    EXECUTION_STATE executionStateAnswer = ES_CONTINUOUS;
    bool clipboardAnswer = true;
    // SYSTEMTIME puts the day of the week before the day: this is Wednesday (3), 30 June 2021,
    // 14:30:05.
    SYSTEMTIME localTime{2021, 6, 3, 30, 14, 30, 5, 0};

    // The log lines that start with the prefix.
    std::vector<std::string> Lines(const std::string& prefix) const
    {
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
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            {
                // The inner block frees the lock before the sleep; held across it, the lock would
                // keep workers from recording the awaited line.
                std::lock_guard<std::mutex> lock(mutex_);
                if (!Lines(prefix).empty())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Returns to the caller, so code after the call keeps running in a test.
    void EndProcess(UINT exitCode) override { log.push_back("EndProcess " + std::to_string(exitCode)); }
    int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, UINT flags) override
    {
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
        log.push_back("SetWindowTopmost " + Name(window) + " " + std::to_string(topmost));
    }
    void TakeForeground(HWND window) override { log.push_back("TakeForeground " + Name(window)); }
    void TrackPopupMenu(HMENU menu, POINT, HWND owner) override
    {
        // Logged before the callback, so lines the callback causes come after it. The number
        // counts top-level items only, not those in submenus.
        log.push_back("TrackPopupMenu " + Name(owner) + " " + std::to_string(GetMenuItemCount(menu)));
        if (onTrackPopupMenu)
            onTrackPopupMenu(menu);
    }
    void SendCopyData(HWND target, ULONG_PTR tag, const std::string& bytes) override
    {
        // The text stops at the first null byte while the size counts all bytes: "abc" with its
        // terminator gives [abc] 4.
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
        // The show part appears only for a command other than SW_SHOWNORMAL, for example " show
        // 7".
        log.push_back("CreateShellLink [" + ::Utf8(linkPath) + "] [" + ::Utf8(target) + "] [" + ::Utf8(arguments) + "] [" +
                      ::Utf8(description) + "]" + (showCommand == SW_SHOWNORMAL ? "" : " show " + std::to_string(showCommand)));
        return shellLinkAnswer;
    }
    bool RemoveFile(const std::string& path) override
    {
        log.push_back("RemoveFile [" + ::Utf8(path) + "]");
        return true;
    }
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
        // Building from the iterator pair keeps the nulls inside the list, where a plain C string
        // would end at the first. They then become bars, so "Icons\0*.ico\0" reads "Icons|*.ico|".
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

    // Starts nothing and reports success, even with realStarts set.
    bool StartProgram(const std::wstring& program, const std::wstring& commandLine, WORD show) override
    {
        Record("StartProgram [" + ::Utf8(program) + "] [" + ::Utf8(commandLine) + "] " + std::to_string(show));
        return true;
    }
    bool RunShellExecute(SHELLEXECUTEINFOW& info) override
    {
        // The text is taken before the start, since the callback or the system may change the
        // structure.
        const std::string call = "ShellExecute " + Hex(info.fMask) + " [" + Text(info.lpVerb) + "] [" +
                                 Text(info.lpFile) + "] [" + Text(info.lpParameters) + "] [" +
                                 Text(info.lpDirectory) + "] " + std::to_string(info.nShow) +
                                 (info.lpIDList ? " folder" : "");
        bool started = false;
        if (onShellExecute) {
            // Runs without the lock, so the callback may block or make recording calls. It must
            // fill in hInstApp itself if the caller reads it.
            started = onShellExecute(info);
        } else if (realStarts) {
            started = SystemApiWin().RunShellExecute(info);
        } else {
            info.hInstApp = reinterpret_cast<HINSTANCE>(shellInstApp);
            // The default 42 counts as started; 32 or 2 counts as failed.
            started = shellInstApp > 32;
        }
        // Recorded only after the start has its answer, so a test woken by WaitForLine knows the
        // start attempt is over.
        Record(call);
        return started;
    }
    bool SetProcessPriorityClass(DWORD processId, DWORD priorityClass) override
    {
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
        log.push_back("SetExecutionState " + Hex(flags));
        return executionStateAnswer;
    }
    void PressKey(BYTE virtualKey) override { log.push_back("PressKey " + Hex(virtualKey)); }
    bool SetClipboardText(const std::wstring& text) override
    {
        log.push_back("SetClipboardText [" + ::Utf8(text) + "]");
        return clipboardAnswer;
    }
    void DragWindow(HWND window) override { log.push_back("DragWindow " + Name(window)); }
    SYSTEMTIME LocalTime() override { return localTime; }

private:
    // Must not be called with the mutex already held.
    void Record(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log.push_back(line);
    }
    static std::string Text(const wchar_t* text) { return text ? ::Utf8(std::wstring(text)) : "<none>"; }
    static std::string Name(HWND window)
    {
        // Null is tested first, since a window handle in the state may itself be null and would
        // then match.
        if (!window)
            return "none";
        if (window == State().mainWindow)
            return "main";
        return window == State().settingsWindow ? "settings" : "other";
    }
    static std::string Hex(std::uint32_t value)
    {
        // The longest result, 0x and eight digits plus the terminator, takes 11 of the 16 chars.
        // There is no padding: 16 gives 0x10.
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", value);
        return text;
    }

    std::mutex mutex_;
    // Keep this last: members are built in order and destroyed in reverse, so it receives an
    // object whose log, answers and mutex exist, and goes before they do.
    ScopedSystemApi scope_;
};
