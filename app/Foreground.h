// Windows in front of the user: a box owned by the main window and always topmost, and a
// window brought to the foreground or into and out of the topmost band.
#pragma once

#include <windows.h>

#include <string_view>

// An empty title becomes " ". Texts in code page 936. The button chosen.
int MsgBox(std::string_view text, std::string_view title = {}, UINT flags = 0);
// On: to the foreground, then topmost; off: out of the topmost band.
void SetTopmost(HWND window, bool on);
bool BringToForeground(HWND window);
