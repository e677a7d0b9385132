// Steps of the launcher that later work fills in, each a stand-in with its final signature:
// a no-op or a neutral answer, noted with what it will do. Each moves to its owner's file
// when that lands.
#pragma once

#include "core/ByteArray.h"
#include "webview/EngineTypes.h"

#include <windows.h>

#include <string>
#include <string_view>

// Path placeholders: the portable form of a path; unchanged for now.
std::string EncodePortablePath(std::string_view text);
// Data-file backups: starts or stops the ten-minute backup timer.
void SetAutoBackupTimer();
// Settings window: creates or shows it.
void OpenSettings();
// Item icons: the PNG bytes of an icon source; empty for now.
ByteArray GetIconPng(const std::string& spec);
// Panel page bridge: "sendMessage" and, in developer mode, "Debug"; undefined for now.
ScriptValue DispatchPageMessage(ScriptState state);
ScriptValue DispatchDebugMessage(ScriptState state);
// Page scheme: answers the views' resource requests; leaves every request to the engine now.
bool LoadUrlBeginCallback(EngineView* view, void* parameter, const char* url, EngineJob* job);
