#include "engine/chromium/Browser.h"

#include "engine/chromium/InputEvents.h"
#include "engine/chromium/PageEvents.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace rig {

namespace {

constexpr unsigned kDefaultTimeoutMs = 10000;

std::string Environment(const wchar_t* name)
{
    wchar_t value[1024];
    const DWORD size = GetEnvironmentVariableW(name, value, 1024);
    if (size == 0 || size >= 1024)
        return {};
    return std::string(value, value + size);
}

unsigned TimeoutMs()
{
    const std::string text = Environment(L"MB_DEVTOOLS_TIMEOUT_MS");
    const unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    return value > 0 ? static_cast<unsigned>(value) : kDefaultTimeoutMs;
}

}  // namespace

Browser& Browser::Get()
{
    // Never destroyed: at process exit the system ends the reader thread and the socket, and
    // the browser then drops the context with its pages.
    static Browser* browser = new Browser;
    return *browser;
}

bool Browser::Connect()
{
    if (connection_ && connection_->Alive() && !context_.empty())
        return true;
    const std::optional<WebSocketAddress> address =
        ParseLoopbackAddress(Environment(L"MB_DEVTOOLS"));
    if (!address)
        return false;
    connections_.push_back(std::make_unique<DevToolsConnection>(*this, TimeoutMs()));
    connection_ = connections_.back().get();
    if (!connection_->Open(*address))
        return false;
    ProtocolMessage context;
    context.SetBool("params.disposeOnDetach", true);
    const std::optional<ProtocolMessage> made =
        connection_->Call("Target.createBrowserContext", std::move(context));
    context_ = made ? made->Text("result.browserContextId") : std::string();
    return !context_.empty();
}

EngineView* Browser::CreateView()
{
    if (!Connect())
        return nullptr;
    auto view = std::make_unique<EngineView>();
    view->frame.view = view.get();
    view->exec.view = view.get();
    if (!OpenPage(*view)) {
        if (!view->targetId.empty()) {
            ProtocolMessage close;
            close.SetText("params.targetId", view->targetId);
            connection_->Send("Target.closeTarget", std::move(close));
        }
        return nullptr;
    }
    views_.push_back(std::move(view));
    return views_.back().get();
}

bool Browser::OpenPage(EngineView& view)
{
    ProtocolMessage target;
    target.SetText("params.url", "about:blank").SetText("params.browserContextId", context_);
    const std::optional<ProtocolMessage> made =
        connection_->Call("Target.createTarget", std::move(target));
    view.targetId = made ? made->Text("result.targetId") : std::string();
    if (view.targetId.empty())
        return false;
    ProtocolMessage attach;
    attach.SetText("params.targetId", view.targetId).SetBool("params.flatten", true);
    const std::optional<ProtocolMessage> attached =
        connection_->Call("Target.attachToTarget", std::move(attach));
    view.session = attached ? attached->Text("result.sessionId") : std::string();
    if (view.session.empty())
        return false;
    ProtocolMessage fetch;
    fetch.SetText("params.patterns[0].urlPattern", "*");
    ProtocolMessage dropDowns;
    dropDowns.SetText("params.source", kInPageDropDownScript);
    if (!Call(view, "Page.enable") || !Call(view, "Fetch.enable", std::move(fetch)) ||
        !Call(view, "Page.addScriptToEvaluateOnNewDocument", std::move(dropDowns)))
        return false;
    for (const auto& [name, binding] : bindings_) {
        ProtocolMessage script;
        script.SetText("params.source", BindingScript(name));
        if (!Call(view, "Page.addScriptToEvaluateOnNewDocument", std::move(script)))
            return false;
    }
    const std::optional<ProtocolMessage> tree = Call(view, "Page.getFrameTree");
    view.frameId = tree ? tree->Text("result.frameTree.frame.id") : std::string();
    return !view.frameId.empty() && Call(view, "Page.startScreencast", ScreencastCommand());
}

void Browser::DestroyView(EngineView* view)
{
    const auto found = std::find_if(
        views_.begin(), views_.end(), [view](const auto& live) { return live.get() == view; });
    if (found == views_.end())
        return;
    if (!view->session.empty() && connection_) {
        ProtocolMessage close;
        close.SetText("params.targetId", view->targetId);
        connection_->Send("Target.closeTarget", std::move(close));
    }
    views_.erase(found);
}

bool Browser::IsLive(const EngineView* view) const
{
    return view && std::any_of(views_.begin(), views_.end(), [view](const auto& live) {
        return live.get() == view;
    });
}

void Browser::Send(EngineView& view, std::string_view method, ProtocolMessage command,
    DevToolsConnection::ReplyHandler onReply)
{
    if (!view.session.empty() && connection_)
        connection_->Send(method, std::move(command), view.session, std::move(onReply));
}

std::optional<ProtocolMessage> Browser::Call(
    EngineView& view, std::string_view method, ProtocolMessage command)
{
    if (view.session.empty() || !connection_)
        return std::nullopt;
    if (view.blocked > 0) {
        connection_->Send(method, std::move(command), view.session);
        return std::nullopt;
    }
    return connection_->Call(method, std::move(command), view.session);
}

void Browser::Bind(const std::string& name, Binding binding)
{
    const bool added = bindings_.insert_or_assign(name, binding).second;
    if (!added)
        return;
    const std::string source = BindingScript(name);
    for (const auto& view : views_) {
        ProtocolMessage future;
        future.SetText("params.source", source);
        Send(*view, "Page.addScriptToEvaluateOnNewDocument", std::move(future));
        ProtocolMessage now;
        now.SetText("params.expression", source);
        Send(*view, "Runtime.evaluate", std::move(now));
    }
}

const Binding* Browser::FindBinding(const std::string& name) const
{
    const auto found = bindings_.find(name);
    return found == bindings_.end() ? nullptr : &found->second;
}

EngineView* Browser::FindView(std::string_view key, std::string EngineView::*field) const
{
    if (key.empty())
        return nullptr;
    for (const auto& view : views_) {
        if ((*view).*field == key)
            return view.get();
    }
    return nullptr;
}

void Browser::OnEvent(const ProtocolMessage& event)
{
    const std::string method = event.Text("method");
    if (EngineView* view = FindView(event.Text("sessionId"), &EngineView::session)) {
        OnPageEvent(*view, method, event);
    } else if (method == "Target.detachedFromTarget") {
        if (EngineView* detached = FindView(event.Text("params.sessionId"), &EngineView::session))
            OnPageGone(*detached);
    }
}

void Browser::OnLost()
{
    for (const auto& view : views_)
        OnPageGone(*view);
    context_.clear();
}

const std::string& BoundCallUrl()
{
    static const std::string url = [] {
        std::random_device random;
        std::string secret;
        for (int i = 0; i < 4; ++i) {
            char part[9];
            std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
            secret += part;
        }
        return "file:///mb-bound-" + secret + "/call";
    }();
    return url;
}

std::string BindingScript(const std::string& name)
{
    ProtocolMessage named;
    named.SetText("name", name);
    named.SetText("address", BoundCallUrl());
    return "(function () {\n"
           "  var call = " +
        named.ToJson() +
        ";\n"
        "  var name = call.name, address = call.address;\n"
        "  var encode = function (v) {\n"
        "    var k = v === undefined ? 'u' : v === null ? 'n' : typeof v === 'boolean' ? 'b' :\n"
        "      typeof v === 'number' ? 'd' : typeof v === 'string' ? 's' : 'o';\n"
        "    var s;\n"
        "    try { s = String(v); } catch (e) { s = ''; }\n"
        "    return { k: k, s: s };\n"
        "  };\n"
        "  var decode = function (r) {\n"
        "    switch (r.k) {\n"
        "    case 'n': return null;\n"
        "    case 'b': return r.s === 'true';\n"
        "    case 'd': return Number(r.s);\n"
        "    case 's': case 'o': return r.s;\n"
        "    default: return undefined;\n"
        "    }\n"
        "  };\n"
        "  window[name] = function () {\n"
        "    var args = [];\n"
        "    for (var i = 0; i < arguments.length; i++) args.push(encode(arguments[i]));\n"
        "    var request = new XMLHttpRequest();\n"
        "    request.open('POST', address, false);\n"
        "    request.send(JSON.stringify({ name: name, args: args }));\n"
        "    return decode(JSON.parse(request.responseText));\n"
        "  };\n"
        "})();\n";
}

}  // namespace rig
