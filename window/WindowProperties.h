// Names of the named properties the framework itself reads and writes. They are the
// framework's public names: the program and the control loader use the same spellings.
#pragma once

#include <string_view>

namespace prop {
inline constexpr std::string_view hWnd = "hWnd";
inline constexpr std::string_view oldWndProp = "oldWndProp";
inline constexpr std::string_view kjLayout = "kjLayout";
inline constexpr std::string_view Name = "Name";
inline constexpr std::string_view Type = "Type";
inline constexpr std::string_view hCursor = "hCursor";
inline constexpr std::string_view hFont = "hFont";
inline constexpr std::string_view Controls = "Controls";
inline constexpr std::string_view Border = "Border";
inline constexpr std::string_view WindowhRgn = "WindowhRgn";
inline constexpr std::string_view EnlableHover = "EnlableHover";
inline constexpr std::string_view isMoveIn = "isMoveIn";
inline constexpr std::string_view kjStyle = "kjStyle";
inline constexpr std::string_view kjOCX = "kjOCX";
inline constexpr std::string_view hWndMDIClient = "hWndMDIClient";
inline constexpr std::string_view pAccelTable = "pAccelTable";
inline constexpr std::string_view ATLWindows = "ATLWindows";
inline constexpr std::string_view DialogResult = "DialogResult";
inline constexpr std::string_view pRect = "pRect";
}  // namespace prop

// Bits of "kjStyle": keys that stay with the control instead of the framework's loops.
namespace keyboard {
inline constexpr int kKeepTab = 1;
inline constexpr int kKeepEnter = 2;
inline constexpr int kKeepArrows = 4;
}  // namespace keyboard
