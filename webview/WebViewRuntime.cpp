/*
 * Starts the web engine and connects pages with native code. Start-up ends by hooking the thread's
 * message retrieval, so that a web view host gets its Tab key. A bound function travels as an
 * opaque pointer: binding registers one common entry point with the handler as its parameter, and
 * that entry point calls the handler, which can use the Js helpers to read arguments and build its
 * result.
 */
#include "webview/WebViewRuntime.h"

#include "core/TextConvert.h"
#include "webview/Engine.h"
#include "webview/WebView.h"

namespace {

HHOOK tabKeyHook = nullptr;

}  // namespace

void InitWebViewRuntime(bool useSettings, int, const std::string& folder, bool preload)
{
    // The preload comes before the first engine call. Its handle is not kept or freed, so the
    // module stays loaded; a missing file is skipped silently.
    if (preload) {
        const std::string path = folder + "\\mb.dll";
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            LoadLibraryA(path.c_str());
    }
    if (engine::wkeIsInitialize())
        return;
    if (useSettings) {
        const EngineSettings settings{};
        engine::wkeInitializeEx(&settings);
    } else {
        engine::wkeInitialize();
    }
    InstallTabKeyHook();
}

bool InstallTabKeyHook()
{
    if (tabKeyHook)
        return true;
    // A hook on a thread of this process needs no module handle. On failure the handle stays null,
    // so a later call tries again.
    tabKeyHook = SetWindowsHookExW(WH_GETMESSAGE, TabKeyHookProc, nullptr, GetCurrentThreadId());
    return tabKeyHook != nullptr;
}

HHOOK TabKeyHook()
{
    return tabKeyHook;
}

LRESULT CALLBACK TabKeyHookProc(int code, WPARAM removing, LPARAM message)
{
    // Peeks that leave the message queued also arrive here; without the PM_REMOVE test one Tab
    // could be delivered several times.
    auto* msg = reinterpret_cast<MSG*>(message);
    // A web view's host gets its Tab key-down here, whichever loop pumps the message; the loop
    // then sees WM_NULL, so the key is not delivered a second time.
    if (code >= 0 && removing == PM_REMOVE && msg && msg->message == WM_KEYDOWN &&
        msg->wParam == VK_TAB && IsWebViewHost(msg->hwnd)) {
        const MSG copy = *msg;
        TranslateMessage(&copy);
        DispatchMessageW(&copy);
        msg->message = WM_NULL;
    }
    return CallNextHookEx(tabKeyHook, code, removing, message);
}

void BindJsFunction(const std::string& name, BoundHandler handler, unsigned argumentCount)
{
    engine::wkeJsBindFunction(name.c_str(), DispatchBoundCall, reinterpret_cast<void*>(handler),
                              argumentCount);
}

ScriptValue ENGINE_CALL DispatchBoundCall(ScriptState state, void* parameter)
{
    if (!parameter)
        return engine::jsUndefined();
    return reinterpret_cast<BoundHandler>(parameter)(state);
}

EngineView* JsStateView(ScriptState state)
{
    return state ? engine::jsGetWebView(state) : nullptr;
}

ScriptValue JsGetArg(ScriptState state, int index)
{
    return engine::jsArg(state, index);
}

std::string JsArgText(ScriptState state, ScriptValue value)
{
    return WideToAnsi(engine::jsToStringW(state, value));
}

ScriptValue JsReturnTrue()
{
    return engine::jsTrue();
}

ScriptValue JsReturnFalse()
{
    return engine::jsFalse();
}

ScriptValue JsReturnText(ScriptState state, const std::string& text)
{
    // The named array keeps the wide text alive until jsStringW has returned.
    const ByteArray wide = TextToWide(text);
    return engine::jsStringW(state, WidePointer(wide));
}
