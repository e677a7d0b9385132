/*
 * Runs views as pages of a browser reached over a DevTools connection. Start fixes the engine
 * thread; CreateView connects when needed, makes a browser context and opens a target whose
 * session id then ties commands and events to their view. Calls from page scripts go the other
 * way: Bind puts a script into the pages, and that script sends its arguments to the address of
 * BoundCallUrl and waits for the answer. When the connection is lost, OnLost clears the context,
 * and the next CreateView connects anew.
 */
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
    // For a value that does not fit, the system returns the size it needs, which is above 1024;
    // such a value counts as unset, like a missing one.
    if (size == 0 || size >= 1024)
        return {};
    return std::string(value, value + size);
}

// strtoul gives 0 for missing or non-numeric text, so that and a plain 0 both fall back to the
// default: "2500" gives 2500, "abc" gives 10000.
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

// Later calls return early, so the thread of the first call remains the engine thread even if
// another one calls again.
void Browser::Start()
{
    if (initialized)
        return;
    initialized = true;
    thread_ = GetCurrentThreadId();
}

bool Browser::OnEngineThread(const char* function) const
{
    if (initialized && GetCurrentThreadId() == thread_)
        return true;
    std::fprintf(stderr, "mb.dll: %s refused: %s\n", function, initialized ? "called from another thread" : "called before start-up");
    return false;
}

// The flag is kept for views that OpenPage sets up later, while live views are told at once. The
// protocol's switch is the opposite of this one: checks on means bypass off.
void Browser::SetSecurityChecks(bool on)
{
    securityChecks = on;
    for (const auto& view : views_) {
        ProtocolMessage bypass;
        bypass.SetBool("params.enabled", !on);
        Send(*view, "Page.setBypassCSP", std::move(bypass));
    }
}

bool Browser::Connect()
{
    // An empty context counts as no connection, so after OnLost, or when the context could not be
    // made, the next call connects afresh.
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
    // The view joins views_ only after this succeeds, so until then FindView does not find its
    // session and IsLive denies it. On failure a target already made is closed, or the page would
    // stay open in the browser with no view.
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
    // Flattened sessions share the one connection and mark their messages with a session id, which
    // is what OnEvent looks views up by.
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
    ProtocolMessage windowOpen;
    windowOpen.SetText("params.source", WindowOpenScript());
    ProtocolMessage bypass;
    bypass.SetBool("params.enabled", !securityChecks);
    // These steps run in order and the first failure ends the set-up. They come while the page is
    // still at about:blank, so that the scripts are in place for the first real document.
    if (!Call(view, "Page.enable") || !Call(view, "Fetch.enable", std::move(fetch)) ||
        !Call(view, "Page.setBypassCSP", std::move(bypass)) ||
        !Call(view, "Page.addScriptToEvaluateOnNewDocument", std::move(dropDowns)) ||
        !Call(view, "Page.addScriptToEvaluateOnNewDocument", std::move(windowOpen)))
        return false;
    // Bind reaches only views already in views_, so bindings made earlier are added here.
    for (const auto& [name, binding] : bindings_) {
        ProtocolMessage script;
        script.SetText("params.source", BindingScript(name));
        if (!Call(view, "Page.addScriptToEvaluateOnNewDocument", std::move(script)))
            return false;
    }
    const std::optional<ProtocolMessage> tree = Call(view, "Page.getFrameTree");
    view.frameId = tree ? tree->Text("result.frameTree.frame.id") : std::string();
    if (view.frameId.empty())
        return false;
    StartPicturesOnceShown(view);
    return true;
}

void Browser::DestroyView(EngineView* view)
{
    // Only addresses are compared, so a null or stale pointer is not read and simply matches
    // nothing.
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
    // While the view is blocked the command still goes out, but nothing waits for the reply. An
    // empty result therefore does not prove that the browser was not asked.
    if (view.blocked > 0) {
        connection_->Send(method, std::move(command), view.session);
        return std::nullopt;
    }
    return connection_->Call(method, std::move(command), view.session);
}

void Browser::Bind(const std::string& name, Binding binding)
{
    // The page's script knows a binding by its name alone, so replacing one under an old name
    // needs no new script; FindBinding gives the new one from then on.
    const bool added = bindings_.insert_or_assign(name, binding).second;
    if (!added)
        return;
    const std::string source = BindingScript(name);
    // One command covers documents still to come, the other the one now shown.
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

ScriptExec* Browser::NewState(EngineView* view)
{
    constexpr std::size_t kMaxStates = 4096;
    // The oldest handle goes first: state 4097 pushes out state 1, for which ViewOfState then
    // answers null.
    if (states_.size() >= kMaxStates)
        states_.pop_front();
    states_.push_back(std::make_unique<ScriptExec>());
    states_.back()->view = view;
    return states_.back().get();
}

EngineView* Browser::ViewOfState(ScriptState state) const
{
    for (const auto& known : states_) {
        // A state may outlive its view, so a match still has to pass IsLive.
        if (known.get() == state)
            return IsLive(known->view) ? known->view : nullptr;
    }
    return nullptr;
}

EngineView* Browser::FindView(std::string_view key, std::string EngineView::*field) const
{
    // A view whose field is empty would match an empty key, and an event with no session would
    // land on it.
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
    // The views are not erased here, so the pointers the caller holds still pass IsLive.
    for (const auto& view : views_)
        OnPageGone(*view);
    context_.clear();
}

const std::string& BoundCallUrl()
{
    // Made once and then fixed, as scripts already in pages carry it. Four numbers of 8 hex digits
    // each give 32; part has a ninth place for the closing zero.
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

namespace {

// How the page's scripts write values for native code and read them back.
constexpr char kValueCoding[] =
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
    "  var documents = new WeakMap();\n"
    "  var documentOf = function () {\n"
    "    var d = documents.get(window.document);\n"
    "    if (!d) { d = String(Math.random()).slice(2); documents.set(window.document, d); }\n"
    "    return d;\n"
    "  };\n"
    "  var frameCount = Object.getOwnPropertyDescriptor(window, 'length');\n"
    "  frameCount = frameCount && frameCount.get;\n"
    "  var ask = function (name, args) {\n"
    "    var request = new XMLHttpRequest();\n"
    "    request.open('POST', address, false);\n"
    "    var f = 0;\n"
    "    try { f = frameCount ? frameCount.call(window.top) : 0; } catch (e) {}\n"
    "    request.send(JSON.stringify({ name: name, args: args, f: f, d: documentOf() }));\n"
    "    return JSON.parse(request.responseText);\n"
    "  };\n";

// A text as a script expression.
std::string Quoted(const std::string& text)
{
    // ToJson does the escaping: the text abc becomes ({"s":"abc"}).s, an expression whose value is
    // the text.
    ProtocolMessage held;
    held.SetText("s", text);
    return "(" + held.ToJson() + ").s";
}

// Declares the name and address that kValueCoding's ask and its callers use, so it has to stand in
// the same script function as they do.
std::string CallHead(const std::string& name)
{
    ProtocolMessage named;
    named.SetText("name", name);
    named.SetText("address", BoundCallUrl());
    return "  var call = " + named.ToJson() + ";\n  var name = call.name, address = call.address;\n";
}

}  // namespace

// The page's function sends its arguments as pairs of kind and text, so true goes as 'b' with
// 'true' and an object only as its String form. The request is synchronous: the page's script
// stands still until the answer is there. Frames below the top one get no binding.
std::string BindingScript(const std::string& name)
{
    // The scripts native code ran while it answered come with the answer and run, in order and
    // in the global scope, before the call returns to the page's script. The page's own
    // policy does not stop them: the engine runs without its checks (wkeSetCspCheckEnable).
    return "(function () {\n"
           "  if (window !== window.top) return;\n"
           "  var run = window.eval;\n" +
        CallHead(name) + kValueCoding +
        "  window[name] = function () {\n"
        "    var args = [];\n"
        "    for (var i = 0; i < arguments.length; i++) args.push(encode(arguments[i]));\n"
        "    var answer = ask(name, args);\n"
        "    for (var i = 0; answer.x && i < answer.x.length; i++) {\n"
        "      try { run(answer.x[i]); } catch (e) {}\n"
        "    }\n"
        "    return decode(answer);\n"
        "  };\n"
        "})();\n";
}

// An empty target or _self, _parent and _top pass without a call; other targets are put to native
// code. The listeners use the capture phase, to act before handlers on the elements themselves. A
// script's form.submit() fires no submit event, so that method is wrapped as well.
std::string WindowOpenScript()
{
    // content/browser/WebPageImpl.cpp (createWkeView): a window.open makes no window when the
    // create-view callback answers none.
    return "(function () {\n" + CallHead(kCreateViewCall) + kValueCoding +
        "  var open = window.open;\n"
        "  window.open = function (url) {\n"
        "    var answer = ask(name, [encode(url === undefined ? '' : String(url))]);\n"
        "    return decode(answer) === true ? open.apply(window, arguments) : null;\n"
        "  };\n"
        // core/loader/FrameLoader.cpp (shouldOpenInNewWindow): with new windows off, a link or
        // form aimed at another window loads in its own frame.
        "  var own = function (target) {\n"
        "    return !target || /^_(self|parent|top)$/i.test(target) ||\n"
        "      decode(ask(" + Quoted(kNewWindowsCall) + ", [])) === true;\n"
        "  };\n"
        "  var keep = function (e) {\n"
        "    var t = e.target;\n"
        "    var a = t && t.closest ? t.closest(e.type === 'click' ? 'a[target], area[target]' : 'form[target]') : null;\n"
        "    if (a && !own(a.target)) a.target = '_self';\n"
        "  };\n"
        "  document.addEventListener('click', keep, true);\n"
        "  document.addEventListener('submit', keep, true);\n"
        "  var submit = HTMLFormElement.prototype.submit;\n"
        "  HTMLFormElement.prototype.submit = function () {\n"
        "    if (!own(this.target)) this.target = '_self';\n"
        "    return submit.apply(this, arguments);\n"
        "  };\n"
        "})();\n";
}

}  // namespace rig
