// The engine's whole state: one connection to the browser, one throwaway browser context for
// all views of the process (so they share cookies and storage as views of one engine do), the
// views and the bound functions. Everything is touched on the UI thread only. The browser is
// found through the environment: MB_DEVTOOLS holds its endpoint (ws://127.0.0.1:port/...),
// MB_DEVTOOLS_TIMEOUT_MS optionally the bound of every wait.
#pragma once

#include "engine/chromium/DevToolsConnection.h"
#include "engine/chromium/PageSurface.h"
#include "webview/EngineTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct EngineString {
    std::wstring text;
};

struct EngineFrame {
    EngineView* view = nullptr;
};

struct ScriptExec {
    EngineView* view = nullptr;
    std::vector<ScriptValue> arguments;
};

// A request while its URL-begin handler runs: what the handler answered it with.
struct EngineJob {
    std::string url;
    bool dataGiven = false;
    ByteArray data;
};

namespace rig {

// A callback as registered: its function and its parameter.
struct Registration {
    void (*function)() = nullptr;
    void* parameter = nullptr;
};

struct Binding {
    BoundFunctionFn function = nullptr;
    void* parameter = nullptr;
};

}  // namespace rig

struct EngineView {
    std::string targetId;
    std::string session;  // empty once the page is gone
    std::string frameId;  // the main frame's
    HWND host = nullptr;
    int width = 0;
    int height = 0;
    float zoom = 1;
    rig::PageSurface surface;
    std::string lastFrame;  // the last picture shown, as the browser sent it
    std::string dueFrame;   // the latest picture sent and not yet shown
    bool picturesPaused = false;  // while the host is hidden
    bool transparent = false;  // the page's own background shows through where it draws nothing
    std::map<std::string, rig::Registration> callbacks;  // by registration function
    std::wstring title;
    std::string url;
    std::string allowedUrl;  // the last page the navigation callback let the main frame ask for
    bool loading = false;
    bool loadFailed = false;
    bool documentReady = false;
    // Bound calls and dialogs of this page being served: the page's script waits for them.
    int blocked = 0;
    int clickCount = 1;
    wchar_t highSurrogate = 0;
    bool awake = true;
    float mediaVolume = 1;
    std::string name;
    std::map<std::string, void*> userValues;
    EngineFrame frame;
    ScriptExec exec;
};

namespace rig {

class Browser final : public DevToolsConnection::Listener {
public:
    static Browser& Get();

    bool initialized = false;

    // A new view with its page; null when the browser cannot be reached or refuses.
    EngineView* CreateView();
    void DestroyView(EngineView* view);
    bool IsLive(const EngineView* view) const;

    // Commands to a view's page. While its script waits for native code, nothing waits for
    // the page: the command is only sent, and runs when the script goes on.
    void Send(EngineView& view, std::string_view method, ProtocolMessage command = {},
        DevToolsConnection::ReplyHandler onReply = {});
    std::optional<ProtocolMessage> Call(
        EngineView& view, std::string_view method, ProtocolMessage command = {});

    void Bind(const std::string& name, Binding binding);
    const Binding* FindBinding(const std::string& name) const;

    void OnEvent(const ProtocolMessage& event) override;
    void OnLost() override;

private:
    Browser() = default;
    bool Connect();
    bool OpenPage(EngineView& view);
    EngineView* FindView(std::string_view key, std::string EngineView::*field) const;

    DevToolsConnection* connection_ = nullptr;
    // Connections never end while a call of theirs may still be on the stack.
    std::vector<std::unique_ptr<DevToolsConnection>> connections_;
    std::string context_;
    std::vector<std::unique_ptr<EngineView>> views_;
    std::map<std::string, Binding> bindings_;
};

// The page script that defines a bound function: a synchronous request to the reserved
// address that the engine answers with the native function's result.
std::string BindingScript(const std::string& name);
// The reserved address of bound calls: a file address, which the pages' policy lets their
// script ask, named by a secret of the process, so that nothing outside the bound functions
// (a form, another page) can spell it.
const std::string& BoundCallUrl();

}  // namespace rig
