// Steps of the launcher that later work fills in, each a stand-in with its final signature:
// a no-op or a neutral answer, noted with what it will do. Each moves to its owner's file
// when that lands.
#pragma once

#include "core/ByteArray.h"
#include "webview/EngineTypes.h"

#include <windows.h>

#include <cstdint>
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
// Path placeholders: the portable form of a path; unchanged for now.
std::string EncodePortablePath(std::string_view text);
// Data-file backups: starts or stops the ten-minute backup timer.
void SetAutoBackupTimer();
// Settings window: creates or shows it.
void OpenSettings();
// Settings window: scales its rectangle to the DPI, centred or not, and its page's zoom with it.
void PlaceSettingsWindow(int dpi, bool centre, bool zoom);
// Item icons: the PNG bytes of an icon source; empty for now.
ByteArray GetIconPng(const std::string& spec);
// Panel page bridge: "sendMessage" and, in developer mode, "Debug"; undefined for now.
ScriptValue DispatchPageMessage(ScriptState state);
ScriptValue DispatchDebugMessage(ScriptState state);
// Page scheme: answers the views' resource requests; leaves every request to the engine now.
bool LoadUrlBeginCallback(EngineView* view, void* parameter, const char* url, EngineJob* job);
