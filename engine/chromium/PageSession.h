// One page of the browser that the engine drives, found by the end of its address: for the
// tools and benchmarks that look into the program's pages over the browser's protocol.
#pragma once

#include "engine/chromium/DevToolsConnection.h"

#include <optional>
#include <string>
#include <string_view>

namespace rig {

class PageSession final : public DevToolsConnection::Listener {
public:
    explicit PageSession(unsigned timeoutMs) : connection_(*this, timeoutMs) {}

    // Connects to the endpoint and attaches to the page whose address ends so; false when there
    // is no such endpoint or page.
    bool Attach(const std::string& endpoint, std::string_view urlEnd);
    // The value of the expression, turned into text by the page; nothing when it threw or the
    // page is gone.
    std::optional<std::string> Evaluate(const std::string& expression);
    // The reply of Runtime.evaluate of the expression as it stands; nothing as above.
    std::optional<ProtocolMessage> EvaluateRaw(const std::string& expression);

    void OnEvent(const ProtocolMessage&) override {}
    void OnLost() override {}

private:
    DevToolsConnection connection_;
    std::string session_;
};

}  // namespace rig
