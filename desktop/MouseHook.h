// The low-level mouse hook: a thread of its own toggles the panel with the configured mouse
// button, with that button over the desktop icons, or with a double click on the taskbar's
// task buttons. It only reads settings and windows and posts its requests to the main window;
// the panel changes on the UI thread. Also the full-screen test that the hotkeys, the hook
// and the edge tick share.
#pragma once

#include "desktop/MouseHookRules.h"

#include <windows.h>

#include <string>

// Starts the hook thread the first time and waits until its hook is in place; a refused hook
// is reported then, and so is a thread that cannot start, which a later call tries again. The
// thread is never stopped.
void StartMouseHookThread();
LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam);
// The hook's settings as ConfigRecord holds them now.
MouseHookSettings CurrentMouseHookSettings();
// On the UI thread, for a request the hook posted.
void OnPanelToggleRequest();
// The foreground window fills the whole desktop, or undisturbed mode is on.
bool ForegroundIsFullScreen();
std::string WindowClassName(HWND window);
