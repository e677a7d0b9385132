// The numbered window commands of the main window and of the settings window (ids in
// WindowCommandIds.h). A WM_COMMAND's id is the low word of its wParam.
#pragma once

#include <optional>

// 1001 shows (flag 1), hides (flag 0) or toggles (no flag) the panel; other ids as listed.
void DoWindowCommand(int id, std::optional<int> flag = std::nullopt);
void DoSettingsCommand(int id);
void RunModalExecute();
