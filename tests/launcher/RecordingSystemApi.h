// The tests' system interface: every call becomes one readable line of the log (texts in
// UTF-8, windows named "main", "settings", "none" or "other"), and answers are programmable.
#pragma once

#include "TestText.h"
#include "launcher/Globals.h"
#include "launcher/SystemApi.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RecordingSystemApi : public SystemApi {
public:
    RecordingSystemApi() : scope_(*this) {}

    std::vector<std::string> log;
    int messageBoxAnswer = IDOK;
    std::optional<std::wstring> promptAnswer;
    bool shellLinkAnswer = true;
    std::string startupFolder = "C:\\Startup\\";
    // Sees each menu while it would be shown.
    std::function<void(HMENU)> onTrackPopupMenu;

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
        log.push_back("TrackPopupMenu " + Name(owner) + " " + std::to_string(GetMenuItemCount(menu)));
        if (onTrackPopupMenu)
            onTrackPopupMenu(menu);
    }
    void SendCopyData(HWND target, ULONG_PTR tag, const std::string& bytes) override
    {
        log.push_back("SendCopyData " + Name(target) + " " + Hex(static_cast<std::uint32_t>(tag)) + " [" +
                      std::string(bytes.c_str()) + "] " + std::to_string(bytes.size()));
    }
    std::string StartupFolder() override
    {
        log.push_back("StartupFolder");
        return startupFolder;
    }
    bool CreateShellLink(const std::string& linkPath, const std::string& target, const std::string& arguments,
                         const std::string& description) override
    {
        log.push_back("CreateShellLink [" + ::Utf8(linkPath) + "] [" + ::Utf8(target) + "] [" + ::Utf8(arguments) + "] [" +
                      ::Utf8(description) + "]");
        return shellLinkAnswer;
    }
    bool RemoveFile(const std::string& path) override
    {
        log.push_back("RemoveFile [" + ::Utf8(path) + "]");
        return true;
    }

private:

    static std::string Name(HWND window)
    {
        if (!window)
            return "none";
        if (window == State().mainWindow)
            return "main";
        return window == State().settingsWindow ? "settings" : "other";
    }
    static std::string Hex(std::uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", value);
        return text;
    }

    ScopedSystemApi scope_;
};
