// An item's own icon chosen by the user: a picture, an .ico file or an icon inside a program or
// library, stored as the item's picture in the icon cache; and the icon-index choice of the
// edit dialog. Texts are program text (code page 936).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// The icon text for the page when a picture was stored (the result true), else empty.
bool EditItemIcon(const std::string& id, const std::string& target, std::string& iconText);
// The system's open-file dialog: the chosen file, empty when cancelled. The title defaults to
// "tips.openFile", the filter ("label|pattern|...") to "filter.all".
std::string ChooseOpenFile(HWND owner, const std::string& initialFolder, const std::optional<std::string>& title = {},
                           const std::optional<std::string>& filter = {});
// For "target|file,index": the icon file and index chosen in the system's icon dialog as
// "file,index"; empty when cancelled.
std::string PickItemIcon(const std::string& text);
