// The panel page's bridge: the page function "sendMessage" with six texts (category, command
// and four arguments a to d), and "Debug" in developer mode. Each command runs on the UI thread
// and answers a text, true, false or nothing.
#pragma once

#include "webview/EngineTypes.h"

#include <string_view>
#include <vector>

enum class BridgeReply { Text, Json, Bool, Undefined };

struct BridgeCommandInfo {
    std::string_view category;
    std::string_view command;
    BridgeReply reply;
};

ScriptValue DispatchPageMessage(ScriptState state);
ScriptValue DispatchDebugMessage(ScriptState state);

// Every command "sendMessage" answers, with the form of its reply. Any other command answers
// false in the categories "JDB" and "resize" and nothing elsewhere.
std::vector<BridgeCommandInfo> PanelBridgeCommands();
