/*
 * Writes the JSON text that answers a page's bound call and the parameters that fulfil a request,
 * with QuotedText and Base64Quoted supplying the parts that need quotes.
 */
#include "engine/chromium/BridgeAnswer.h"

#include "engine/chromium/Base64.h"

namespace rig {

// The kind is put in unescaped, so it must not be a quote or a backslash.
std::string ValueJson(char kind, std::u16string_view text)
{
    return std::string("{\"k\":\"") + kind + "\",\"s\":" + QuotedText(text) + "}";
}

ProtocolMessage FulfilParams(const std::string& requestId, std::string_view body, const std::string& type,
    const AnswerHeaders& headers)
{
    ProtocolMessage params;
    params.SetText("requestId", requestId).SetNumber("responseCode", 200);
    AnswerHeaders fields {{"Access-Control-Allow-Origin", "*"}};
    if (!type.empty())
        fields.emplace_back("Content-Type", type);
    // Appended after the built-in fields, with no merging of equal names.
    fields.insert(fields.end(), headers.begin(), headers.end());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string at = "responseHeaders[" + std::to_string(i) + "].";
        params.SetText(at + "name", fields[i].first).SetText(at + "value", fields[i].second);
    }
    params.SetJson("body", Base64Quoted(body.data(), body.size()));
    return params;
}

}  // namespace rig
