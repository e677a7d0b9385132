// Script values as native code holds them: a kind and the text that script makes of the value.
// The page keeps its real values; what crosses to native code is this copy, held in a bounded
// store that lets the oldest go, as native code uses a value right after it gets it.
#pragma once

#include "engine/chromium/ProtocolMessage.h"
#include "webview/EngineTypes.h"

#include <string>
#include <string_view>

namespace rig {

enum class ValueKind : int { Undefined, Null, Boolean, Number, String, Object };

struct HeldValue {
    ValueKind kind = ValueKind::Undefined;
    std::wstring text;    // String(value) in the page
    std::wstring passed;  // the text as jsToStringW hands it over (engine/EngineRules.h)
};

ScriptValue MakeValue(ValueKind kind, std::wstring text);
// Null for a value the engine never made or no longer holds.
const HeldValue* FindValue(ScriptValue value);

// A value as the page's bound-call script sends it: {"k": kind letter, "s": text}.
ScriptValue ValueFromPage(const ProtocolMessage& message, const std::string& path);
// The same form as the JSON text (UTF-8) the script reads back.
std::string ValueToPage(ScriptValue value);
// The result of an evaluation ("result.result" of its reply, returned by value).
ScriptValue ValueFromEvaluation(const ProtocolMessage& reply);

}  // namespace rig
