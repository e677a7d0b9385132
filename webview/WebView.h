// One view of the web engine on a host window: the view gets the host's input, painting,
// focus, cursor and IME messages first; its operations wrap the engine's, and its event
// registrations hand the engine's callbacks to native handlers.
//
// Texts: the plain operations take 8-bit program text (code page 936) and convert it, to UTF-16
// for the engine's wide functions and to UTF-8 for its 8-bit ones; the Raw twins take the
// engine's own form (a UTF-16 byte array with its NUL, or UTF-8) and pass it unchanged.
// Without a view nothing reaches the engine: operations answer 0, false or an empty value.
#pragma once

#include "core/ByteArray.h"
#include "webview/CallbackThunk.h"
#include "webview/EngineTypes.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The engine's adapters of one view, one per event, in field order.
enum class WebViewEvent : std::size_t {
    TitleChanged,
    UrlChanged,
    UrlChanged2,
    AlertBox,
    ConfirmBox,
    PromptBox,
    Navigation,
    CreateView,
    DocumentReady,
    DocumentReady2,
    LoadingFinish,
    Download,
    Console,
    LoadUrlBegin,
    LoadUrlEnd,
    PaintUpdated,
    DidCreateScriptContext,
    WillReleaseScriptContext,
    NetResponse,
    MouseOverUrlChanged,
    WillMediaLoad,
    Devtools,
};
inline constexpr std::size_t kWebViewEventCount = 22;

// The window property that ties a host window to its view.
inline constexpr char kWebViewProperty[] = "wkeEThis";
// The window property that holds the host's procedure from before the view's, while the view's
// procedure stands in the host's chain. A view destroyed under a later subclass cannot take
// its procedure out of the chain; the procedure then passes every message on through this.
inline constexpr char kWebViewPreviousProcProperty[] = "wkeEPrevWndProc";

// True while the window hosts a view.
bool IsWebViewHost(HWND window);

template <typename EngineCallback>
using EventHandler = typename TypedCallbackThunk<EngineCallback>::Handler;

class WebView {
public:
    WebView() = default;
    ~WebView();
    // Two copies would destroy one view twice.
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Host window.
    bool Create(HWND host, bool transparent);
    void Destroy();
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // 0 when it filled the record, 1 when the message goes on.
    int ApplyMaxRect(MINMAXINFO* info) const;
    LRESULT HitTestBorder(LPARAM lParam) const;
    void FreeCallbackThunks();
    HWND GetHostHwnd() const;
    void SetMaxRect(int x, int y, int width, int height);
    void SetResizeBorder(bool on);
    EngineView* GetHandle() const { return view_; }
    void SubclassHost(HWND host);

    // Loading and navigation.
    std::string GetSource() const;
    void LoadRaw(const ByteArray& address);
    void Load(const std::string& address);
    void LoadUrlRaw(const ByteArray& url);
    void LoadUrl(const std::string& url);
    void LoadHtmlRaw(const ByteArray& html);
    void LoadHtml(const std::string& html);
    void LoadFileRaw(const ByteArray& path);
    void LoadFile(const std::string& path);
    void PostUrlRaw(const ByteArray& url, const ByteArray& body);
    void PostUrl(const std::string& url, const ByteArray& body);
    std::string GetUrlRaw() const;
    std::string GetUrl() const;
    bool IsLoading() const;
    bool IsLoadingSucceeded() const;
    bool IsLoadingFailed() const;
    bool IsLoadingCompleted() const;
    bool IsDocumentReady() const;
    void StopLoading();
    void Reload();
    std::string GetTitle() const;
    ByteArray GetTitleRaw() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetContentWidth() const;
    int GetContentHeight() const;
    bool CanGoBack() const;
    bool GoBack();
    bool CanGoForward() const;
    bool GoForward();

    // View settings.
    void SetDebugConfig(const std::string& name, const std::string& value);
    void SetDebugConfigRaw(const std::string& name, const std::string& value);
    void SetNavigationToNewWindowEnable(bool on);
    void SetMouseEnabled(bool on);
    void SetTouchEnabled(bool on);
    void SetNpapiPluginsEnabled(bool on);
    void SetHeadlessEnabled(bool on);
    void SetDragEnable(bool on);
    void SetDragDropEnable(bool on);
    void SetMemoryCacheEnable(bool on);
    void SetViewProxy(int type, const std::string& host, int port, const std::string& user = {},
                      const std::string& password = {});
    std::string GetName() const;
    void SetName(const std::string& name);
    void Sleep();
    void Wake();
    bool IsAwake() const;
    void SetUserAgent(const std::string& userAgent);
    void SetUserAgentRaw(const ByteArray& userAgent);
    void SetZoomFactor(float factor);
    float GetZoomFactor() const;
    void SetEditable(bool on);
    int GetCursorInfoType() const;
    void SetUserKeyValue(const std::string& key, void* value);
    void* GetUserKeyValue(const std::string& key) const;
    void SetCspCheckEnable(bool on);
    void SetViewNetInterface(const std::string& name);
    void SetDeviceParameter(const std::string& device, const std::string& text, int value = 0,
                            float number = 0);
    void AddPluginDirectory(const std::string& folder);
    void AddPluginDirectoryRaw(const ByteArray& folder);
    void SetMediaVolume(float volume);
    float GetMediaVolume() const;
    void SetFocus();
    void KillFocus();
    void GC(int delay);

    // Editing commands.
    void EditorSelectAll();
    void EditorUnSelect();
    void EditorCopy();
    void EditorCut();
    void EditorPaste();
    void EditorDelete();
    void EditorUndo();
    void EditorRedo();

    // Cookies and storage locations.
    std::string GetCookie() const;
    ByteArray GetCookieRaw() const;
    void SetCookie(const std::string& url, const std::string& cookie);
    void SetCookieEnabled(bool on);
    bool IsCookieEnabled() const;
    void SetCookieJarPathRaw(const ByteArray& path);
    void SetCookieJarPath(const std::string& path);
    void SetCookieJarFullPathRaw(const ByteArray& path);
    void SetCookieJarFullPath(const std::string& path);
    void SetLocalStorageFullPathRaw(const ByteArray& path);
    void SetLocalStorageFullPath(const std::string& path);

    // Script and frames.
    ScriptValue RunScriptRaw(const ByteArray& script);
    ScriptValue RunScript(const std::string& script);
    // The script's value in the main frame as text (code page 936).
    std::string RunScriptToText(const std::string& script);
    ScriptValue RunScriptUtf8(const std::string& script);
    ScriptValue RunScriptInFrameRaw(EngineFrame* frame, const std::string& script,
                                    bool inClosure = false);
    ScriptValue RunScriptInFrame(EngineFrame* frame, const std::string& script,
                                 bool inClosure = false);
    void GetMainWorldScriptContext(EngineFrame* frame, void** context) const;
    ScriptState GlobalExec() const;
    ScriptState GetGlobalExecByFrame(EngineFrame* frame) const;
    EngineFrame* GetMainFrame() const;
    bool IsMainFrame(EngineFrame* frame) const;
    bool IsWebRemoteFrame(EngineFrame* frame) const;

    // Dropped files (program texts) at a client and a screen point.
    void SetDragFiles(int clientX, int clientY, int screenX, int screenY,
                      const std::vector<std::string>& files);
    // The whole page as a 32-bit top-down BMP file image; empty without a view or page.
    ByteArray SnapshotBmp();
    // The view's picture as it is now, put on its host window at once rather than with the
    // engine's next one: a layered host reaches the X screen only with a picture.
    void ShowPictureNow();

    // Events: the handler gets the view, the parameter and the event's values, and its result
    // goes back to the engine. A new registration of an event replaces the old one.
    void OnTitleChanged(EventHandler<TitleChangedFn> handler, void* parameter = nullptr);
    void OnURLChanged(EventHandler<UrlChangedFn> handler, void* parameter = nullptr);
    void OnURLChanged2(EventHandler<UrlChanged2Fn> handler, void* parameter = nullptr);
    void OnAlertBox(EventHandler<AlertBoxFn> handler, void* parameter = nullptr);
    void OnConfirmBox(EventHandler<ConfirmBoxFn> handler, void* parameter = nullptr);
    void OnPromptBox(EventHandler<PromptBoxFn> handler, void* parameter = nullptr);
    void OnNavigation(EventHandler<NavigationFn> handler, void* parameter = nullptr);
    void OnCreateView(EventHandler<CreateViewFn> handler, void* parameter = nullptr);
    void OnDocumentReady(EventHandler<DocumentReadyFn> handler, void* parameter = nullptr);
    void OnDocumentReady2(EventHandler<DocumentReady2Fn> handler, void* parameter = nullptr);
    void OnLoadingFinish(EventHandler<LoadingFinishFn> handler, void* parameter = nullptr);
    void OnDownload(EventHandler<DownloadFn> handler, void* parameter = nullptr);
    void OnConsole(EventHandler<ConsoleFn> handler, void* parameter = nullptr);
    void OnLoadUrlBegin(EventHandler<LoadUrlBeginFn> handler, void* parameter = nullptr);
    void OnLoadUrlEnd(EventHandler<LoadUrlEndFn> handler, void* parameter = nullptr);
    void OnDidCreateScriptContext(EventHandler<DidCreateScriptContextFn> handler,
                                  void* parameter = nullptr);
    void OnWillReleaseScriptContext(EventHandler<WillReleaseScriptContextFn> handler,
                                    void* parameter = nullptr);
    void OnNetResponse(EventHandler<NetResponseFn> handler, void* parameter = nullptr);
    void OnMouseOverUrlChanged(EventHandler<MouseOverUrlChangedFn> handler,
                               void* parameter = nullptr);
    void OnWillMediaLoad(EventHandler<WillMediaLoadFn> handler, void* parameter = nullptr);
    void ShowDevtoolsRaw(EventHandler<DevtoolsFn> handler, const ByteArray& path,
                         void* parameter = nullptr);
    void ShowDevtools(EventHandler<DevtoolsFn> handler, const std::string& path,
                      void* parameter = nullptr);

private:
    // The engine function called with the view first; without a view, the neutral answer.
    template <typename Function, typename... A>
    auto Call(const Function& function, A... args) const
    {
        using Result = decltype(function(view_, args...));
        if (!view_)
            return Result();
        return function(view_, args...);
    }

    // Frees the event's adapter, makes one around the handler and registers it with
    // registerWith(trampoline, adapter).
    template <typename EngineCallback, typename Register>
    void RegisterEvent(WebViewEvent event, EventHandler<EngineCallback> handler, void* parameter,
                       const Register& registerWith);

    EngineView* view_ = nullptr;
    WNDPROC prevWndProc_ = nullptr;
    HWND host_ = nullptr;
    bool resizeBorder_ = false;
    RECT maxRect_{};
    std::array<CallbackThunkPtr, kWebViewEventCount> thunks_;
};

// The host's window procedure while its view exists.
LRESULT CALLBACK WebViewHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The engine's paint-updated handler; the parameter is the host window.
void OnWebViewPaintUpdated(EngineView* view, void* host, HDC dc, int x, int y, int width, int height);

// Program text (code page 936) as UTF-8.
std::string TextToUtf8(const std::string& text);
