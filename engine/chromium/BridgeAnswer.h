// What the rig writes to answer the page: a bound call's result as the page's script reads it, and
// the params of the command that fulfils a request with a body. Written once each, in place, so
// that a bridge answer of megabytes costs about what its conversion does.
#pragma once

#include "engine/chromium/ProtocolMessage.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rig {

// {"k": kind letter, "s": text}, as JSON text in UTF-8.
std::string ValueJson(char kind, std::u16string_view text);

// A header field of an answer: name and value.
using AnswerHeaders = std::vector<std::pair<std::string, std::string>>;

// The params of "Fetch.fulfillRequest": status 200, any origin, the type when given, the further
// header fields, and the body as quoted base64.
ProtocolMessage FulfilParams(const std::string& requestId, std::string_view body, const std::string& type,
    const AnswerHeaders& headers = {});

}  // namespace rig
