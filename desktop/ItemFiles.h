// The item operations that need the desktop shell: a desktop shortcut of an item, and showing
// an item's file in Explorer from a worker thread. Texts are program text (code page 936).
#pragma once

#include <string>

enum class ShortcutKind { Lnk, Url };

// The shortcut in the user's desktop folder under the item's cleaned name (a unique variant
// when that exists; an existing file is never replaced). Whether it was written.
bool CreateDesktopShortcut(ShortcutKind kind, const std::string& name, const std::string& target,
                           const std::string& description = {}, const std::string& arguments = {},
                           const std::string& workingDirectory = {});
// An Internet shortcut; ".url" is appended unless the path ends so. Whether the file exists then.
bool CreateUrlShortcut(std::string path, const std::string& address, const std::string& iconLocation = {},
                       const std::string& hotkey = {});

// Starts a worker thread that gets its own copy of the text; nothing waits for it. False when
// the thread could not be started.
using TextThreadRoutine = void (*)(const std::string& text);
bool StartTextThread(TextThreadRoutine routine, const std::string& text);
void OpenLocationThread(const std::string& text);
// Environment variables expanded, then an Explorer window with the file selected when it exists.
void OpenFileLocation(const std::string& path);
