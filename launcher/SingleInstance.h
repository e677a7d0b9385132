// One launcher per program folder: a named event marks the running instance, and a second
// start asks it to show its panel before it ends.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// Creates the event; true when one of that name existed already, also when this process may
// not open it (the copy holding it runs elevated). The handle stays open for the life of the
// process, which keeps the name.
bool InstanceExists(const std::string& eventName);
// "@Orva-IPC:" and the command to every main window of the program but this one's.
void SendInstanceMessage(std::string_view command);
std::vector<HWND> FindWindowsByClass(HWND parent, const std::string& className);
std::string GetWindowTitle(HWND window);
// The receiving side of a WM_COPYDATA at the main window: true when the message was this
// folder's (it is then answered), false when it goes on to the window.
bool HandleInstanceMessage(LPARAM copyData);
