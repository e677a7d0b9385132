// The numbered window commands of the main window (ids in WindowCommandIds.h; the settings
// window's are in ViewCommands.h). A WM_COMMAND's id is the low word of its wParam.
#pragma once

#include <optional>

// 1001 shows (flag 1), hides (flag 0) or toggles (no flag) the panel; other ids as listed.
void DoWindowCommand(int id, std::optional<int> flag = std::nullopt);
void RunModalExecute();
// Command 1004: saves the memory cache and the page's cache key when "MemoryCache" is on,
// removes the tray icon and ends the process with code 0.
void ExitLauncher();
