// A reader of its own for the shell-link (.lnk) file format that takes only what a dropped
// shortcut needs for a panel item. Every offset and length in a link file comes from the file
// itself, so each one is checked against the bytes before it is used.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Texts are 8-bit program text (the strings of the file in the system's ANSI code page).
struct ShortcutInfo {
    std::string targetPath;
    std::string workingDirectory;
    std::string relativePath;
    std::string description;
    std::string arguments;
    std::string showCommand;  // "常规", "最大化", "最小化" or empty
    std::string iconLocation;
    std::int32_t iconIndex = 0;
    std::string hotKey;  // "Ctrl+Alt+N", "F5" ... or empty
};

// The hotkey text of the key byte and the modifier byte (1 Shift, 2 Ctrl, 4 Alt); empty for
// combinations a panel hotkey cannot carry.
std::string ShortcutHotKeyText(std::uint8_t key, std::uint8_t modifiers);

// The record read from the bytes of a link file; a cleared record when they are not one.
ShortcutInfo ParseShortcut(std::span<const std::uint8_t> bytes);

// The path with ".lnk" appended unless its last three characters are "lnk" in any case.
std::string ShortcutFilePath(std::string_view path);

// The largest link file read: real ones hold a few kilobytes, so a larger file is not one.
constexpr std::uint64_t kLargestShortcutFile = 1024 * 1024;

// Whether the file is larger than kLargestShortcutFile, and so no link file whatever its name:
// neither this reader nor the shell's link object is to read it. False when its size cannot be
// found (a missing file, a folder).
bool IsLargerThanAnyShortcut(std::u16string_view path);

// Fills the record from the file; a file that cannot be read, or is larger than
// kLargestShortcutFile, leaves it cleared. An empty targetPath means the caller must ask the
// shell (network targets, links without LinkInfo).
void ShortcutFileReader(std::string_view path, ShortcutInfo& info);
