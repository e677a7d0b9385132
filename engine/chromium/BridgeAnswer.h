// What the rig writes to answer the page: a bound call's result as the page's script reads it, and
// the params of the command that fulfils a request with a body. Written once each, in place, so
// that a bridge answer of megabytes costs about what its conversion does.
#pragma once

#include "engine/chromium/ProtocolMessage.h"

#include <string>
#include <string_view>

namespace rig {

// {"k": kind letter, "s": text}, as JSON text in UTF-8.
std::string ValueJson(char kind, std::u16string_view text);

// The params of "Fetch.fulfillRequest": status 200, any origin, the type when given, and the
// body as quoted base64.
ProtocolMessage FulfilParams(const std::string& requestId, std::string_view body, const std::string& type);

}  // namespace rig
