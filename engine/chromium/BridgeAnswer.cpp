#include "engine/chromium/BridgeAnswer.h"

#include "engine/chromium/Base64.h"

namespace rig {

std::string ValueJson(char kind, std::u16string_view text)
{
    return std::string("{\"k\":\"") + kind + "\",\"s\":" + QuotedText(text) + "}";
}

ProtocolMessage FulfilParams(const std::string& requestId, std::string_view body, const std::string& type)
{
    ProtocolMessage params;
    params.SetText("requestId", requestId)
        .SetNumber("responseCode", 200)
        .SetText("responseHeaders[0].name", "Access-Control-Allow-Origin")
        .SetText("responseHeaders[0].value", "*");
    if (!type.empty())
        params.SetText("responseHeaders[1].name", "Content-Type").SetText("responseHeaders[1].value", type);
    params.SetJson("body", Base64Quoted(body.data(), body.size()));
    return params;
}

}  // namespace rig
