// Steps of the launcher that later work fills in, each a stand-in with its final signature:
// a no-op or a neutral answer, noted with what it will do. Each moves to its owner's file
// when that lands.
#pragma once

#include "webview/EngineTypes.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Shortcut file reader: what a .lnk file holds, as 8-bit program text; the record stays
// cleared for now, so dropped links are read through the shell's link object.
struct ShortcutInfo {
    std::string targetPath;
    std::string workingDirectory;
    std::string relativePath;
    std::string description;
    std::string arguments;
    std::string showCommand;
    std::string iconLocation;
    std::int32_t iconIndex = 0;
    std::string hotKey;
};
void ShortcutFileReader(std::string_view path, ShortcutInfo& info);
// Data-file backups: starts or stops the ten-minute backup timer.
void SetAutoBackupTimer();
// Settings window: creates or shows it.
void OpenSettings();
// Settings window: scales its rectangle to the DPI, centred or not, and its page's zoom with it.
void PlaceSettingsWindow(int dpi, bool centre, bool zoom);
// Desktop shortcuts and item files: a shortcut on the desktop, the custom icon choice (the
// icon text when a picture was stored), the icon-index choice, and showing a file in Explorer
// from a worker thread; false, empty and nothing for now.
enum class ShortcutKind { Lnk, Url };
bool CreateDesktopShortcut(ShortcutKind kind, const std::string& name, const std::string& target,
                           const std::string& description = {}, const std::string& arguments = {},
                           const std::string& workingDirectory = {});
bool EditItemIcon(const std::string& id, const std::string& target, std::string& iconText);
std::string PickItemIcon(const std::string& text);
using TextThreadRoutine = void (*)(const std::string& text);
void StartTextThread(TextThreadRoutine routine, const std::string& text);
void OpenLocationThread(const std::string& text);
// Store-app list: its JSON text; "{}" (no entry) for now.
std::string LoadStoreApps();
// Data-file backups' date text: the date and the time pictures of the time (now when absent),
// through the system's formatting; complete already, the backups' own file takes it over.
std::string FormatDateTime(std::optional<double> time, std::string_view datePicture, std::string_view timePicture,
                           bool force24);
// Page scheme: answers the views' resource requests; leaves every request to the engine now.
bool LoadUrlBeginCallback(EngineView* view, void* parameter, const char* url, EngineJob* job);
