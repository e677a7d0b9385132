// The settings page's bridge: the page function "sendMessage_set" with six texts (category,
// command and four arguments a to d), and "Debug_set" in developer mode.
#pragma once

#include "webview/EngineTypes.h"

#include <string_view>
#include <vector>

ScriptValue DispatchSettingsMessage(ScriptState state);
// Bound only in developer mode; does nothing.
ScriptValue OnDebugSet(ScriptState state);

// One command of "sendMessage_set" and the form of its reply: "bool", "json" or "undefined".
struct SettingsCommandInfo {
    std::string_view category;
    std::string_view command;
    std::string_view reply;
};

// Every command the bridge answers. Any other "resize" command answers false, anything else
// nothing.
std::vector<SettingsCommandInfo> SettingsBridgeCommands();
