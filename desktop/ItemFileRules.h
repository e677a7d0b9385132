// The decisions of the item-file operations that need no system: desktop shortcut names, the
// open-file dialog's filter list and what a chosen custom icon file becomes. Texts are program
// text (code page 936).
#pragma once

#include <functional>
#include <string>
#include <string_view>

// The name with each character that file names forbid (\ / : * ? " < > |) turned into "_",
// character by character: a double-byte character whose second byte is one of them stays.
std::string CleanShortcutName(std::string_view name);

// The desktop folder, the cleaned name and the extension; when that file exists, the cleaned
// name, "-", ten random characters and the extension, not tested again.
std::string DesktopShortcutPath(std::string_view desktopFolder, std::string_view name, std::string_view extension,
                                const std::function<bool(const std::string&)>& exists);

// "label|pattern|..." as the system's filter list: the parts ended by NULs, and one more.
std::u16string OpenFileFilterList(std::string_view filter);

// How a chosen custom icon file is stored, by its extension in any case.
enum class CustomIconKind {
    Picture,  // .png .jpg .jpeg .bmp: its bytes become the picture, the icon text gets ",0"
    IconFile,  // .ico: always the absolute path with ",0", the shell's picture of it
    Program,  // .exe .dll: an icon of the file chosen in the system's icon dialog
    Other,  // the shell's icon of the file, the icon text without an index
};
CustomIconKind ClassifyCustomIcon(std::string_view extension);
