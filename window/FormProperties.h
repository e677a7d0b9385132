// Names of the properties the form and picture-box layers read and write.
#pragma once

#include "window/WindowProperties.h"

namespace prop {
// Address of a function called on WM_CREATE or WM_INITDIALOG before the OnCreate handler, with
// "XmlNode" as its last argument.
inline constexpr std::string_view XmlresOnCreate = "XmlresOnCreate";
inline constexpr std::string_view XmlNode = "XmlNode";
// The WindowState whose window gets BM_CLICK for IDOK; FormCleanup releases a reference on it.
inline constexpr std::string_view DefaultButton = "DefaultButton";
inline constexpr std::string_view CancelButton = "CancelButton";
inline constexpr std::string_view EscClose = "EscClose";
inline constexpr std::string_view FreeMove = "FreeMove";
inline constexpr std::string_view NCEverActive = "NCEverActive";
inline constexpr std::string_view WaitCursor = "WaitCursor";
inline constexpr std::string_view FirstActivte = "FirstActivte";
inline constexpr std::string_view TaskbarCreatedMsg = "TaskbarCreatedMsg";
// Address of the heap block behind all tray calls; 0 until the first icon is added.
inline constexpr std::string_view NotifyiconData = "NotifyiconData";
inline constexpr std::string_view NotifyIcon = "NotifyIcon";
// A plain accelerator handle, destroyed with the window, unlike the object behind pAccelTable.
inline constexpr std::string_view hAccelTable = "hAccelTable";
inline constexpr std::string_view pBackImage = "pBackImage";
inline constexpr std::string_view BigIcon = "BigIcon";
inline constexpr std::string_view SmallIcon = "SmallIcon";
inline constexpr std::string_view BackColor = "BackColor";
inline constexpr std::string_view ShowImageType = "ShowImageType";
inline constexpr std::string_view StartPosition = "StartPosition";
}  // namespace prop
