/*
 * Finds a page among the browser's targets, attaches to it and evaluates expressions there. Attach
 * must succeed first, because it opens the connection and stores the session id that each
 * evaluation is sent with.
 */
#include "engine/chromium/PageSession.h"

#include "engine/chromium/WebSocket.h"

namespace rig {

bool PageSession::Attach(const std::string& endpoint, std::string_view urlEnd)
{
    const auto address = ParseLoopbackAddress(endpoint);
    if (!address || !connection_.Open(*address))
        return false;
    const auto targets = connection_.Call("Target.getTargets");
    for (int i = 0; targets && i < targets->Count("result.targetInfos"); ++i) {
        const std::string at = "result.targetInfos[" + std::to_string(i) + "].";
        // The first page whose address ends so decides: if attaching to it fails, no later one is
        // tried.
        if (targets->Text(at + "type") != "page" || !targets->Text(at + "url").ends_with(urlEnd))
            continue;
        ProtocolMessage attach;
        attach.SetText("params.targetId", targets->Text(at + "targetId")).SetBool("params.flatten", true);
        const auto attached = connection_.Call("Target.attachToTarget", std::move(attach));
        session_ = attached ? attached->Text("result.sessionId") : std::string();
        break;
    }
    return !session_.empty();
}

std::optional<ProtocolMessage> PageSession::EvaluateRaw(const std::string& expression)
{
    ProtocolMessage evaluate;
    evaluate.SetText("params.expression", expression).SetBool("params.returnByValue", true);
    auto reply = connection_.Call("Runtime.evaluate", std::move(evaluate), session_);
    // A script that throws still gets a reply, with the exception's details in it.
    if (!reply || reply->Has("result.exceptionDetails"))
        return std::nullopt;
    return reply;
}

std::optional<std::string> PageSession::Evaluate(const std::string& expression)
{
    // The text must be one expression, as it becomes an argument: "1+1" gives "2", and undefined
    // gives "undefined".
    const auto reply = EvaluateRaw("String(" + expression + ")");
    return reply ? std::optional<std::string>(reply->Text("result.result.value")) : std::nullopt;
}

}  // namespace rig
