// The web engine's functions, each bound by its exported name at its first call. A function
// that the engine library lacks (or a missing library) answers the neutral value of its result
// type, so a missing engine shows up as a view that cannot be made.
#pragma once

#include "webview/EngineTypes.h"

#include <cstddef>
#include <memory>

namespace engine {

// The exported function of "mb.dll" under that name; null when there is none.
using ExportedFunction = void (*)();
// The library handle is fetched at the first call and kept, a failed load included, so a later
// call does not try the load again. The result has no usable signature of its own: cast it to the
// function's real type before calling it.
ExportedFunction Lookup(const char* name);

template <typename Signature>
class Function;

// One lazily bound export. The objects below are inline variables, so the whole program shares a
// single cached pointer per function. Nothing compares the signature with what the library
// exports: a wrong parameter list compiles and goes wrong only in the call.
template <typename R, typename... A>
class Function<R(A...)> {
public:
    using Signature = R(A...);
    using Pointer = R(ENGINE_CALL*)(A...);

    // Keeps the pointer, not a copy of the text, so the name must outlive the object; the string
    // literals below do. Being constexpr, it lets the objects be set up before any dynamic
    // initialization, so the constructor of another static object can already call through them.
    explicit constexpr Function(const char* name) : name_(name) {}
    Function(const Function&) = delete;
    Function& operator=(const Function&) = delete;

    // R() is the neutral answer: false, 0, a null pointer or a zero-filled EngineRect, and nothing
    // at all for void. A caller therefore cannot tell a missing function from a real answer of
    // that value; where it matters, test Get() for null first.
    R operator()(A... args) const
    {
        Pointer function = Get();
        if (!function)
            return R();
        return function(args...);
    }

    Pointer Get() const
    {
        // A separate flag, since a null pointer is a valid outcome of the lookup: with the pointer
        // alone as the test, a missing function would be searched for at every call. Neither field
        // is guarded by a lock, so the first call of a function must not race with another call of
        // it.
        if (!bound_) {
            pointer_ = reinterpret_cast<Pointer>(Lookup(name_));
            bound_ = true;
        }
        return pointer_;
    }

    const char* Name() const { return name_; }

private:
    const char* name_;
    mutable Pointer pointer_ = nullptr;
    mutable bool bound_ = false;
};

// Start-up, bindings and script values.
inline Function<bool()> wkeIsInitialize{"wkeIsInitialize"};
// Returns silently when the export is missing. Without the library wkeIsInitialize answers false
// as well, so asking it after this call shows whether the start succeeded.
inline Function<void()> wkeInitialize{"wkeInitialize"};
inline Function<void(const EngineSettings*)> wkeInitializeEx{"wkeInitializeEx"};
// The pointer given here comes back as the second argument of the bound function. BoundFunctionFn
// begins with a ScriptState instead of a view, so it does not fit TypedCallbackThunk and
// MakeCallbackThunk cannot wrap it.
inline Function<void(const char*, BoundFunctionFn, void*, unsigned)> wkeJsBindFunction{
    "wkeJsBindFunction"};
inline Function<ScriptValue(ScriptState, int)> jsArg{"jsArg"};
inline Function<const wchar_t*(ScriptState, ScriptValue)> jsToStringW{"jsToStringW"};
inline Function<ScriptValue(ScriptState, const wchar_t*)> jsStringW{"jsStringW"};
inline Function<ScriptValue()> jsTrue{"jsTrue"};
inline Function<ScriptValue()> jsFalse{"jsFalse"};
inline Function<ScriptValue()> jsUndefined{"jsUndefined"};
inline Function<EngineView*(ScriptState)> jsGetWebView{"jsGetWebView"};

// Views, input and painting.
inline Function<EngineView*()> wkeCreateWebView{"wkeCreateWebView"};
// Clear the window with wkeSetHandle first, and free the view's adapters only afterwards: until
// the view is gone the engine can still hold their raw addresses. WebView::Destroy keeps this
// order.
inline Function<void(EngineView*)> wkeDestroyWebView{"wkeDestroyWebView"};
inline Function<void(EngineView*, HWND)> wkeSetHandle{"wkeSetHandle"};
inline Function<HWND(EngineView*)> wkeGetHostHWND{"wkeGetHostHWND"};
inline Function<void(EngineView*, PaintUpdatedFn, void*)> wkeOnPaintUpdated{"wkeOnPaintUpdated"};
inline Function<void(EngineView*, bool)> wkeSetTransparent{"wkeSetTransparent"};
inline Function<void(EngineView*, int, int)> wkeResize{"wkeResize"};
inline Function<void(EngineView*)> wkeRepaintIfNeeded{"wkeRepaintIfNeeded"};
inline Function<HDC(EngineView*)> wkeGetViewDC{"wkeGetViewDC"};
inline Function<void(EngineView*, void*, int)> wkePaint{"wkePaint"};
// The wkeFire functions answer whether the event was handled. WebView::HandleMessage passes an
// unhandled key, mouse or menu event on to the host's previous procedure, so with a missing export
// the window behaves as if the page had ignored it.
inline Function<bool(EngineView*, unsigned, unsigned, bool)> wkeFireKeyDownEvent{
    "wkeFireKeyDownEvent"};
inline Function<bool(EngineView*, unsigned, unsigned, bool)> wkeFireKeyUpEvent{"wkeFireKeyUpEvent"};
inline Function<bool(EngineView*, unsigned, unsigned, bool)> wkeFireKeyPressEvent{
    "wkeFireKeyPressEvent"};
inline Function<bool(EngineView*, unsigned, int, int, unsigned)> wkeFireMouseEvent{
    "wkeFireMouseEvent"};
inline Function<bool(EngineView*, int, int, unsigned)> wkeFireContextMenuEvent{
    "wkeFireContextMenuEvent"};
inline Function<bool(EngineView*, int, int, int, unsigned)> wkeFireMouseWheelEvent{
    "wkeFireMouseWheelEvent"};
// The last argument is an out-parameter: a missing function leaves it untouched, so the caller
// sets it beforehand.
inline Function<bool(EngineView*, HWND, UINT, WPARAM, LPARAM, LRESULT*)> wkeFireWindowsMessage{
    "wkeFireWindowsMessage"};
inline Function<void(EngineView*)> wkeSetFocus{"wkeSetFocus"};
inline Function<void(EngineView*)> wkeKillFocus{"wkeKillFocus"};
inline Function<EngineRect(EngineView*)> wkeGetCaretRect{"wkeGetCaretRect"};

// View settings.
inline Function<void(EngineView*, const char*, const char*)> wkeSetDebugConfig{"wkeSetDebugConfig"};
inline Function<void(EngineView*, bool)> wkeSetNavigationToNewWindowEnable{
    "wkeSetNavigationToNewWindowEnable"};
inline Function<void(EngineView*, bool)> wkeSetMouseEnabled{"wkeSetMouseEnabled"};
inline Function<void(EngineView*, bool)> wkeSetTouchEnabled{"wkeSetTouchEnabled"};
inline Function<void(EngineView*, bool)> wkeSetNpapiPluginsEnabled{"wkeSetNpapiPluginsEnabled"};
inline Function<void(EngineView*, bool)> wkeSetHeadlessEnabled{"wkeSetHeadlessEnabled"};
inline Function<void(EngineView*, bool)> wkeSetDragEnable{"wkeSetDragEnable"};
inline Function<void(EngineView*, bool)> wkeSetDragDropEnable{"wkeSetDragDropEnable"};
inline Function<void(EngineView*, bool)> wkeSetMemoryCacheEnable{"wkeSetMemoryCacheEnable"};
// The record goes over as raw bytes, so its layout must stay: 4 + 100 + 2 + 50 + 50 + 2 = 208,
// with host at offset 4, port at 104, user at 106 and password at 156.
inline Function<void(EngineView*, const ProxyRecord*)> wkeSetViewProxy{"wkeSetViewProxy"};
inline Function<const char*(EngineView*)> wkeGetName{"wkeGetName"};
inline Function<void(EngineView*, const char*)> wkeSetName{"wkeSetName"};
inline Function<void(EngineView*)> wkeSleep{"wkeSleep"};
inline Function<void(EngineView*)> wkeWake{"wkeWake"};
inline Function<bool(EngineView*)> wkeIsAwake{"wkeIsAwake"};
inline Function<void(EngineView*, const wchar_t*)> wkeSetUserAgentW{"wkeSetUserAgentW"};
inline Function<void(EngineView*, bool)> wkeSetCspCheckEnable{"wkeSetCspCheckEnable"};
inline Function<void(EngineView*, const char*)> wkeSetViewNetInterface{"wkeSetViewNetInterface"};
inline Function<void(EngineView*, const char*, const char*, int, float)> wkeSetDeviceParameter{
    "wkeSetDeviceParameter"};
inline Function<void(EngineView*, const wchar_t*)> wkeAddPluginDirectory{"wkeAddPluginDirectory"};
inline Function<void(EngineView*, const char*, void*)> wkeSetUserKeyValue{"wkeSetUserKeyValue"};
inline Function<void*(EngineView*, const char*)> wkeGetUserKeyValue{"wkeGetUserKeyValue"};
inline Function<void(EngineView*, bool)> wkeSetEditable{"wkeSetEditable"};
inline Function<int(EngineView*)> wkeGetCursorInfoType{"wkeGetCursorInfoType"};
inline Function<void(EngineView*, float)> wkeSetMediaVolume{"wkeSetMediaVolume"};
inline Function<float(EngineView*)> wkeGetMediaVolume{"wkeGetMediaVolume"};
inline Function<void(EngineView*, float)> wkeSetZoomFactor{"wkeSetZoomFactor"};
// Without the export the factor is 0, not 1, so check it before dividing by it.
inline Function<float(EngineView*)> wkeGetZoomFactor{"wkeGetZoomFactor"};
inline Function<void(EngineView*, int)> wkeGC{"wkeGC"};

// Loading and navigation.
inline Function<const char*(EngineView*)> wkeGetSource{"wkeGetSource"};
inline Function<void(EngineView*, const wchar_t*)> wkeLoadW{"wkeLoadW"};
inline Function<void(EngineView*, const wchar_t*)> wkeLoadURLW{"wkeLoadURLW"};
inline Function<void(EngineView*, const wchar_t*)> wkeLoadHTMLW{"wkeLoadHTMLW"};
inline Function<void(EngineView*, const wchar_t*)> wkeLoadFileW{"wkeLoadFileW"};
inline Function<void(EngineView*, const wchar_t*, const char*, int)> wkePostURLW{"wkePostURLW"};
// Text getters answer null when their export is missing, so test the pointer before building a
// string from it.
inline Function<const char*(EngineView*)> wkeGetURL{"wkeGetURL"};
// Without their exports these state queries answer false, wkeIsLoadingFailed included: a loop that
// waits for completion or failure needs an end of its own.
inline Function<bool(EngineView*)> wkeIsLoading{"wkeIsLoading"};
inline Function<bool(EngineView*)> wkeIsLoadingSucceeded{"wkeIsLoadingSucceeded"};
inline Function<bool(EngineView*)> wkeIsLoadingFailed{"wkeIsLoadingFailed"};
inline Function<bool(EngineView*)> wkeIsLoadingCompleted{"wkeIsLoadingCompleted"};
inline Function<bool(EngineView*)> wkeIsDocumentReady{"wkeIsDocumentReady"};
inline Function<void(EngineView*)> wkeStopLoading{"wkeStopLoading"};
inline Function<void(EngineView*)> wkeReload{"wkeReload"};
inline Function<const wchar_t*(EngineView*)> wkeGetTitleW{"wkeGetTitleW"};
inline Function<int(EngineView*)> wkeGetWidth{"wkeGetWidth"};
inline Function<int(EngineView*)> wkeGetHeight{"wkeGetHeight"};
inline Function<int(EngineView*)> wkeGetContentWidth{"wkeGetContentWidth"};
inline Function<int(EngineView*)> wkeGetContentHeight{"wkeGetContentHeight"};
inline Function<bool(EngineView*)> wkeCanGoBack{"wkeCanGoBack"};
inline Function<bool(EngineView*)> wkeGoBack{"wkeGoBack"};
inline Function<bool(EngineView*)> wkeCanGoForward{"wkeCanGoForward"};
inline Function<bool(EngineView*)> wkeGoForward{"wkeGoForward"};

// Editing commands.
inline Function<void(EngineView*)> wkeEditorSelectAll{"wkeEditorSelectAll"};
inline Function<void(EngineView*)> wkeEditorUnSelect{"wkeEditorUnSelect"};
inline Function<void(EngineView*)> wkeEditorCopy{"wkeEditorCopy"};
inline Function<void(EngineView*)> wkeEditorCut{"wkeEditorCut"};
inline Function<void(EngineView*)> wkeEditorPaste{"wkeEditorPaste"};
inline Function<void(EngineView*)> wkeEditorDelete{"wkeEditorDelete"};
inline Function<void(EngineView*)> wkeEditorUndo{"wkeEditorUndo"};
inline Function<void(EngineView*)> wkeEditorRedo{"wkeEditorRedo"};

// Cookies and storage.
inline Function<const char*(EngineView*)> wkeGetCookie{"wkeGetCookie"};
inline Function<const wchar_t*(EngineView*)> wkeGetCookieW{"wkeGetCookieW"};
inline Function<void(EngineView*, const char*, const char*)> wkeSetCookie{"wkeSetCookie"};
inline Function<void(EngineView*, bool)> wkeSetCookieEnabled{"wkeSetCookieEnabled"};
inline Function<bool(EngineView*)> wkeIsCookieEnabled{"wkeIsCookieEnabled"};
inline Function<void(EngineView*, const wchar_t*)> wkeSetCookieJarPath{"wkeSetCookieJarPath"};
inline Function<void(EngineView*, const wchar_t*)> wkeSetCookieJarFullPath{
    "wkeSetCookieJarFullPath"};
inline Function<void(EngineView*, const wchar_t*)> wkeSetLocalStorageFullPath{
    "wkeSetLocalStorageFullPath"};

// Script and frames.
inline Function<ScriptValue(EngineView*, const wchar_t*)> wkeRunJSW{"wkeRunJSW"};
// The result is opaque. To read it as text, take a ScriptState from wkeGlobalExec, or from
// wkeGetGlobalExecByFrame for a frame, and pass both to jsToStringW. A missing function gives 0 as
// the value.
inline Function<ScriptValue(EngineView*, const char*)> wkeRunJS{"wkeRunJS"};
inline Function<ScriptValue(EngineView*, EngineFrame*, const char*, bool)> wkeRunJsByFrame{
    "wkeRunJsByFrame"};
inline Function<ScriptState(EngineView*)> wkeGlobalExec{"wkeGlobalExec"};
inline Function<ScriptState(EngineView*, EngineFrame*)> wkeGetGlobalExecByFrame{
    "wkeGetGlobalExecByFrame"};
inline Function<EngineFrame*(EngineView*)> wkeWebFrameGetMainFrame{"wkeWebFrameGetMainFrame"};
// The context comes back through the void**; a missing function writes nothing, so start from a
// null pointer.
inline Function<void(EngineView*, EngineFrame*, void**)> wkeWebFrameGetMainWorldScriptContext{
    "wkeWebFrameGetMainWorldScriptContext"};
inline Function<bool(EngineView*, EngineFrame*)> wkeIsMainFrame{"wkeIsMainFrame"};
inline Function<bool(EngineView*, EngineFrame*)> wkeIsWebRemoteFrame{"wkeIsWebRemoteFrame"};

// Engine strings and dropped files.
inline Function<EngineString*(const wchar_t*, std::size_t)> wkeCreateStringW{"wkeCreateStringW"};
inline Function<const wchar_t*(const EngineString*)> wkeGetStringW{"wkeGetStringW"};
inline Function<void(EngineString*, const wchar_t*, std::size_t)> wkeSetStringW{"wkeSetStringW"};
inline Function<void(EngineString*)> wkeDeleteString{"wkeDeleteString"};
inline Function<void(EngineView*, const POINT*, const POINT*, EngineString**, int)> wkeSetDragFiles{
    "wkeSetDragFiles"};

// An engine string the program made, deleted with the engine's own function.
struct EngineStringDeleter {
    // unique_ptr does not call this for null, so an EngineStringPtr left empty by a failed
    // wkeCreateStringW is destroyed without touching the library.
    void operator()(EngineString* string) const { engine::wkeDeleteString(string); }
};
using EngineStringPtr = std::unique_ptr<EngineString, EngineStringDeleter>;

// Resource requests. The engine copies an answer's bytes before wkeNetSetData returns: the
// caller's buffer need not outlive the call.
inline Function<void(EngineJob*, const void*, int)> wkeNetSetData{"wkeNetSetData"};
// The answer's content type, and a header field of the answer (response true) or of the request.
inline Function<void(EngineJob*, const char*)> wkeNetSetMIMEType{"wkeNetSetMIMEType"};
inline Function<void(EngineJob*, const wchar_t*, const wchar_t*, bool)> wkeNetSetHTTPHeaderField{
    "wkeNetSetHTTPHeaderField"};
// Ends the request with nothing loaded, whatever the handler returns: the engine keeps no answer
// of no bytes and would load the address itself.
inline Function<void(EngineJob*)> wkeNetCancelRequest{"wkeNetCancelRequest"};

// Event registrations.
inline Function<void(EngineView*, TitleChangedFn, void*)> wkeOnTitleChanged{"wkeOnTitleChanged"};
// A registration takes the callback and then the pointer handed back as its second argument. With
// an adapter these are Trampoline() and EngineParameter(), and the adapter must live as long as
// the engine may call it. If the registration function is missing, the adapter is never called and
// its owner still has to free it.
inline Function<void(EngineView*, UrlChangedFn, void*)> wkeOnURLChanged{"wkeOnURLChanged"};
// Unlike wkeOnURLChanged, its callback also gets the frame, so a handler can tell the main page's
// address from a subframe's with wkeIsMainFrame.
inline Function<void(EngineView*, UrlChanged2Fn, void*)> wkeOnURLChanged2{"wkeOnURLChanged2"};
inline Function<void(EngineView*, AlertBoxFn, void*)> wkeOnAlertBox{"wkeOnAlertBox"};
inline Function<void(EngineView*, ConfirmBoxFn, void*)> wkeOnConfirmBox{"wkeOnConfirmBox"};
inline Function<void(EngineView*, PromptBoxFn, void*)> wkeOnPromptBox{"wkeOnPromptBox"};
inline Function<void(EngineView*, NavigationFn, void*)> wkeOnNavigation{"wkeOnNavigation"};
inline Function<void(EngineView*, CreateViewFn, void*)> wkeOnCreateView{"wkeOnCreateView"};
inline Function<void(EngineView*, DocumentReadyFn, void*)> wkeOnDocumentReady{"wkeOnDocumentReady"};
inline Function<void(EngineView*, DocumentReady2Fn, void*)> wkeOnDocumentReady2{
    "wkeOnDocumentReady2"};
inline Function<void(EngineView*, LoadingFinishFn, void*)> wkeOnLoadingFinish{"wkeOnLoadingFinish"};
inline Function<void(EngineView*, DownloadFn, void*)> wkeOnDownload{"wkeOnDownload"};
inline Function<void(EngineView*, ConsoleFn, void*)> wkeOnConsole{"wkeOnConsole"};
// The EngineJob its callback receives is what wkeNetSetData, wkeNetSetMIMEType and
// wkeNetCancelRequest take, so a handler can answer or end the request there.
inline Function<void(EngineView*, LoadUrlBeginFn, void*)> wkeOnLoadUrlBegin{"wkeOnLoadUrlBegin"};
inline Function<void(EngineView*, LoadUrlEndFn, void*)> wkeOnLoadUrlEnd{"wkeOnLoadUrlEnd"};
inline Function<void(EngineView*, DidCreateScriptContextFn, void*)> wkeOnDidCreateScriptContext{
    "wkeOnDidCreateScriptContext"};
inline Function<void(EngineView*, WillReleaseScriptContextFn, void*)> wkeOnWillReleaseScriptContext{
    "wkeOnWillReleaseScriptContext"};
inline Function<void(EngineView*, NetResponseFn, void*)> wkeNetOnResponse{"wkeNetOnResponse"};
inline Function<void(EngineView*, MouseOverUrlChangedFn, void*)> wkeOnMouseOverUrlChanged{
    "wkeOnMouseOverUrlChanged"};
inline Function<void(EngineView*, WillMediaLoadFn, void*)> wkeOnWillMediaLoad{"wkeOnWillMediaLoad"};
// An extra text stands before the callback; the callback and its parameter follow in the usual
// order, so an adapter fits here too.
inline Function<void(EngineView*, const wchar_t*, DevtoolsFn, void*)> wkeShowDevtools{
    "wkeShowDevtools"};

}  // namespace engine
