// Window command ids, shared by the menus, the pages' buttons and the dispatchers.
#pragma once

namespace cmd {
inline constexpr int kShowHide = 1001;
inline constexpr int kSettings = 1002;
inline constexpr int kAbout = 1003;
inline constexpr int kExit = 1004;
inline constexpr int kRunDialog = 1005;
inline constexpr int kToggle = 1006;
inline constexpr int kUndisturbed = 1007;
inline constexpr int kUndo = 1101;
inline constexpr int kCut = 1102;
inline constexpr int kCopy = 1103;
inline constexpr int kPaste = 1104;
inline constexpr int kDelete = 1105;
inline constexpr int kSelectAll = 1106;
inline constexpr int kDeleteAll = 1107;
inline constexpr int kReload = 2001;
inline constexpr int kDevTools = 2002;
}  // namespace cmd
