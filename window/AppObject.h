// The application object: starts the framework, answers questions about the program and
// runs the thread's message loop with the framework's keyboard behaviour (accelerators of
// the message's root form, hosted ActiveX controls, Tab, Enter and Esc), which each control
// can switch off with its keyboard flags ("kjStyle").
#pragma once

#include "core/ByteArray.h"
#include "window/BaseWindow.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

class WindowState;

class AppObject {
public:
    // The window table once per process, GDI+ once per object; the module instance (the given
    // one, else the program's) and the common controls (the given classes, else all) every
    // time; the ActiveX control host unless the flag is given with a value other than 1.
    void Init(std::optional<HINSTANCE> instance = std::nullopt,
              std::optional<int> controlHost = std::nullopt,
              std::optional<DWORD> controlClasses = std::nullopt);
    HINSTANCE GetModuleInstance() const;
    // The command-line arguments, the program as named first, as UTF-16 texts with their NUL;
    // their count, 0 when the command line cannot be split. (<windows.h> maps the name to
    // GetCommandLineW, for the callers as well.)
    int GetCommandLine(std::vector<ByteArray>& arguments) const;
    int GetCommandLineA(std::vector<std::string>& arguments) const;
    // The program file's folder without a trailing backslash: 520 bytes, NUL-padded.
    ByteArray GetProgramFolder() const;
    std::string GetProgramFolderA() const;
    ByteArray GetProgramFileName() const;
    std::string GetProgramFileNameA() const;
    // The last window reached through GetParent; null for null.
    HWND GetRootWindow(HWND window) const;
    // Gives the focus to the next of the window's siblings that has WS_TABSTOP, is visible
    // and enabled, after the one that has it, wrapping at the end.
    void FocusNextTabStop(HWND window) const;
    // The loops keep a copy of the main form and run until WM_QUIT or until its window is
    // gone; they show it first unless the show flag is given as 0. Their result is the last
    // message's wParam, 1 when the main window does not exist.
    WPARAM RunDialogMessageLoop(const BaseWindow& mainForm, std::optional<int> show = std::nullopt);
    WPARAM RunMessageLoop(const BaseWindow& mainForm, std::optional<int> show = std::nullopt);
    void Quit() const;

private:
    bool StartLoop(const BaseWindow& mainForm, std::optional<int> show);

    ULONG_PTR gdiplusToken_ = 0;
    BaseWindow mainWindow_;
};

// Tab, Esc and Enter of the main loop for a WM_KEYDOWN; 0 when it consumed the message.
int PreTranslateDialogKey(HWND root, WindowState* state, const MSG& message);
// Whether the dialog loop may hand the message to IsDialogMessageW.
bool WantsDialogKey(WindowState* state, const MSG& message);
