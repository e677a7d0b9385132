// The engine's whole state: one connection to the browser, one throwaway browser context for
// all views of the process (so they share cookies and storage as views of one engine do), the
// views and the bound functions. Everything is touched on the UI thread only. The browser is
// found through the environment: MB_DEVTOOLS holds its endpoint (ws://127.0.0.1:port/...),
// MB_DEVTOOLS_TIMEOUT_MS optionally the bound of every wait.
#pragma once

#include "engine/chromium/DevToolsConnection.h"
#include "engine/chromium/PageSurface.h"
#include "webview/EngineTypes.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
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
    bool cancelled = false;
    ByteArray data;
    std::string mimeType;  // UTF-8; empty when the handler gave none
    std::vector<std::pair<std::string, std::string>> answerHeaders;  // UTF-8 names and values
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
    // The address as wkeGetURL answers it: a load's own text until it commits, then the engine's
    // address of the committed page (engine/EngineRules.h).
    std::string url;
    std::string allowedUrl;  // the last page the navigation callback let the main frame ask for
    std::string shown;       // the main frame's address in the browser
    bool documentAsked = false;  // since the main frame's last document
    // The document the page's bound calls came from last, and whether the program has been
    // told of a new main-frame document since. The engine tells of a document before any of
    // its script runs; here a call of a document not yet told of waits for the browser's word.
    std::string document;
    bool toldNewDocument = false;
    std::deque<std::pair<std::string, std::string>> heldCalls;  // request and call
    // The engine's addresses of the pages the program loaded, by the address the browser shows
    // each at: the browser cannot show an "orva:" address, so such a page is shown under
    // "file:///" and its files resolve as the engine resolves them.
    std::map<std::string, std::string> engineAddresses;
    // Scripts run while a bound call of the page was answered: the page runs them before the
    // call returns to it (wke/wkeWebView.cpp runs them at once).
    std::vector<std::string> duringCall;
    int calls = 0;                        // bound calls being answered
    bool newWindows = true;               // wkeSetNavigationToNewWindowEnable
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
    // The frames inside the page whose script contexts the program was told of. The engine
    // tells of each as it is made; here the page counts its frames with every bound call, and
    // the program hears of a change before the call is answered.
    std::deque<EngineFrame> childFrames;
};

namespace rig {

class Browser final : public DevToolsConnection::Listener {
public:
    static Browser& Get();

    bool initialized = false;
    // wke/wke.cpp (wkeSetCspCheckEnable): one switch for the whole engine. Off, the engine's
    // Blink skips same-origin checks and the pages' own security policies as well.
    bool securityChecks = true;
    void SetSecurityChecks(bool on);

    // wke/wke.cpp (checkThreadCallIsValid): the engine answers calls on the thread that started
    // it, after it started; any other call it refuses with a message box, here a line on the
    // error output.
    void Start();
    bool OnEngineThread(const char* function) const;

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

    // wke/wkeJsBind.cpp and wke/wkeWebView.cpp make a new execution state for every bound call and
    // every wkeGlobalExec; the view of one while both live.
    ScriptExec* NewState(EngineView* view);
    EngineView* ViewOfState(ScriptState state) const;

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
    std::deque<std::unique_ptr<ScriptExec>> states_;
    DWORD thread_ = 0;
};

// The page script that defines a bound function in the top frame (wke/wkeJsBind.cpp binds into
// top frames only): a synchronous request to the reserved address that the engine answers with
// the native function's result, and the scripts native code ran meanwhile.
std::string BindingScript(const std::string& name);
// The page script that hands every window.open of a frame to the engine first, as
// content/browser/WebPageImpl.cpp (createWkeView) asks the create-view callback.
std::string WindowOpenScript();
// The name under which a window.open asks, at the reserved address.
inline constexpr char kCreateViewCall[] = "\u0001createView";
// What a page asks before a link or form sends its page to another window.
inline constexpr char kNewWindowsCall[] = "\u0001newWindows";
// The reserved address of bound calls: a file address, which the pages' policy lets their
// script ask, named by a secret of the process, so that nothing outside the bound functions
// (a form, another page) can spell it.
const std::string& BoundCallUrl();

}  // namespace rig
