// Every engine function, declared with the signature under which the product binds it, so that
// an export defined with another signature does not compile.
#pragma once

#include "webview/Engine.h"

extern "C" {
// Each engine entry is an object whose class has a nested function type, Signature. decltype takes
// only the object's type, so nothing is evaluated and the object itself is not needed here. A
// declaration with a function type declares a function, not a variable. Two functions with C
// linkage cannot share a name and differ in parameters, and none can differ in return type alone,
// so a source that includes this header and defines one of these names otherwise is rejected. A
// new export needs its entry in webview/Engine.h first.
__declspec(dllexport) decltype(engine::wkeIsInitialize)::Signature wkeIsInitialize;
__declspec(dllexport) decltype(engine::wkeInitialize)::Signature wkeInitialize;
// The type check covers the parameters, not how many bytes are read through the pointer.
// SettingsReadWithinBlock tells from the mask and the generation whether a read goes beyond the
// block.
__declspec(dllexport) decltype(engine::wkeInitializeEx)::Signature wkeInitializeEx;
__declspec(dllexport) decltype(engine::wkeJsBindFunction)::Signature wkeJsBindFunction;
__declspec(dllexport) decltype(engine::jsArg)::Signature jsArg;
// The rule for its text is ThroughUtf8: "a", a lone 0xD800 and "b" come out as "ab", while a
// proper surrogate pair is kept whole.
__declspec(dllexport) decltype(engine::jsToStringW)::Signature jsToStringW;
__declspec(dllexport) decltype(engine::jsStringW)::Signature jsStringW;
__declspec(dllexport) decltype(engine::jsTrue)::Signature jsTrue;
__declspec(dllexport) decltype(engine::jsFalse)::Signature jsFalse;
__declspec(dllexport) decltype(engine::jsUndefined)::Signature jsUndefined;
__declspec(dllexport) decltype(engine::jsGetWebView)::Signature jsGetWebView;
__declspec(dllexport) decltype(engine::wkeCreateWebView)::Signature wkeCreateWebView;
__declspec(dllexport) decltype(engine::wkeDestroyWebView)::Signature wkeDestroyWebView;
__declspec(dllexport) decltype(engine::wkeSetHandle)::Signature wkeSetHandle;
__declspec(dllexport) decltype(engine::wkeGetHostHWND)::Signature wkeGetHostHWND;
// Fire casts whatever is registered under this name to PaintUpdatedFn, so the definition has to
// store its callback under exactly this text and with that type.
__declspec(dllexport) decltype(engine::wkeOnPaintUpdated)::Signature wkeOnPaintUpdated;
__declspec(dllexport) decltype(engine::wkeSetTransparent)::Signature wkeSetTransparent;
__declspec(dllexport) decltype(engine::wkeResize)::Signature wkeResize;
__declspec(dllexport) decltype(engine::wkeRepaintIfNeeded)::Signature wkeRepaintIfNeeded;
__declspec(dllexport) decltype(engine::wkeGetViewDC)::Signature wkeGetViewDC;
__declspec(dllexport) decltype(engine::wkePaint)::Signature wkePaint;
__declspec(dllexport) decltype(engine::wkeFireKeyDownEvent)::Signature wkeFireKeyDownEvent;
__declspec(dllexport) decltype(engine::wkeFireKeyUpEvent)::Signature wkeFireKeyUpEvent;
__declspec(dllexport) decltype(engine::wkeFireKeyPressEvent)::Signature wkeFireKeyPressEvent;
__declspec(dllexport) decltype(engine::wkeFireMouseEvent)::Signature wkeFireMouseEvent;
__declspec(dllexport) decltype(engine::wkeFireContextMenuEvent)::Signature wkeFireContextMenuEvent;
__declspec(dllexport) decltype(engine::wkeFireMouseWheelEvent)::Signature wkeFireMouseWheelEvent;
__declspec(dllexport) decltype(engine::wkeFireWindowsMessage)::Signature wkeFireWindowsMessage;
__declspec(dllexport) decltype(engine::wkeSetFocus)::Signature wkeSetFocus;
__declspec(dllexport) decltype(engine::wkeKillFocus)::Signature wkeKillFocus;
__declspec(dllexport) decltype(engine::wkeGetCaretRect)::Signature wkeGetCaretRect;
__declspec(dllexport) decltype(engine::wkeSetDebugConfig)::Signature wkeSetDebugConfig;
__declspec(dllexport) decltype(engine::wkeSetNavigationToNewWindowEnable)::Signature
    wkeSetNavigationToNewWindowEnable;
__declspec(dllexport) decltype(engine::wkeSetMouseEnabled)::Signature wkeSetMouseEnabled;
__declspec(dllexport) decltype(engine::wkeSetTouchEnabled)::Signature wkeSetTouchEnabled;
__declspec(dllexport) decltype(engine::wkeSetNpapiPluginsEnabled)::Signature
    wkeSetNpapiPluginsEnabled;
__declspec(dllexport) decltype(engine::wkeSetHeadlessEnabled)::Signature wkeSetHeadlessEnabled;
__declspec(dllexport) decltype(engine::wkeSetDragEnable)::Signature wkeSetDragEnable;
__declspec(dllexport) decltype(engine::wkeSetDragDropEnable)::Signature wkeSetDragDropEnable;
__declspec(dllexport) decltype(engine::wkeSetMemoryCacheEnable)::Signature wkeSetMemoryCacheEnable;
__declspec(dllexport) decltype(engine::wkeSetViewProxy)::Signature wkeSetViewProxy;
__declspec(dllexport) decltype(engine::wkeGetName)::Signature wkeGetName;
__declspec(dllexport) decltype(engine::wkeSetName)::Signature wkeSetName;
__declspec(dllexport) decltype(engine::wkeSleep)::Signature wkeSleep;
__declspec(dllexport) decltype(engine::wkeWake)::Signature wkeWake;
__declspec(dllexport) decltype(engine::wkeIsAwake)::Signature wkeIsAwake;
__declspec(dllexport) decltype(engine::wkeSetUserAgentW)::Signature wkeSetUserAgentW;
__declspec(dllexport) decltype(engine::wkeSetCspCheckEnable)::Signature wkeSetCspCheckEnable;
__declspec(dllexport) decltype(engine::wkeSetViewNetInterface)::Signature wkeSetViewNetInterface;
__declspec(dllexport) decltype(engine::wkeSetDeviceParameter)::Signature wkeSetDeviceParameter;
__declspec(dllexport) decltype(engine::wkeAddPluginDirectory)::Signature wkeAddPluginDirectory;
__declspec(dllexport) decltype(engine::wkeSetUserKeyValue)::Signature wkeSetUserKeyValue;
__declspec(dllexport) decltype(engine::wkeGetUserKeyValue)::Signature wkeGetUserKeyValue;
__declspec(dllexport) decltype(engine::wkeSetEditable)::Signature wkeSetEditable;
__declspec(dllexport) decltype(engine::wkeGetCursorInfoType)::Signature wkeGetCursorInfoType;
__declspec(dllexport) decltype(engine::wkeSetMediaVolume)::Signature wkeSetMediaVolume;
__declspec(dllexport) decltype(engine::wkeGetMediaVolume)::Signature wkeGetMediaVolume;
__declspec(dllexport) decltype(engine::wkeSetZoomFactor)::Signature wkeSetZoomFactor;
__declspec(dllexport) decltype(engine::wkeGetZoomFactor)::Signature wkeGetZoomFactor;
__declspec(dllexport) decltype(engine::wkeGC)::Signature wkeGC;
__declspec(dllexport) decltype(engine::wkeGetSource)::Signature wkeGetSource;
__declspec(dllexport) decltype(engine::wkeLoadW)::Signature wkeLoadW;
__declspec(dllexport) decltype(engine::wkeLoadURLW)::Signature wkeLoadURLW;
__declspec(dllexport) decltype(engine::wkeLoadHTMLW)::Signature wkeLoadHTMLW;
// The rule for a file load is LoadText with fileLoad set: "page.htm" gets the folder in front in
// either generation, while "C:\page.htm" stays as it is because its second character is ':'.
__declspec(dllexport) decltype(engine::wkeLoadFileW)::Signature wkeLoadFileW;
__declspec(dllexport) decltype(engine::wkePostURLW)::Signature wkePostURLW;
__declspec(dllexport) decltype(engine::wkeGetURL)::Signature wkeGetURL;
__declspec(dllexport) decltype(engine::wkeIsLoading)::Signature wkeIsLoading;
__declspec(dllexport) decltype(engine::wkeIsLoadingSucceeded)::Signature wkeIsLoadingSucceeded;
__declspec(dllexport) decltype(engine::wkeIsLoadingFailed)::Signature wkeIsLoadingFailed;
__declspec(dllexport) decltype(engine::wkeIsLoadingCompleted)::Signature wkeIsLoadingCompleted;
__declspec(dllexport) decltype(engine::wkeIsDocumentReady)::Signature wkeIsDocumentReady;
__declspec(dllexport) decltype(engine::wkeStopLoading)::Signature wkeStopLoading;
__declspec(dllexport) decltype(engine::wkeReload)::Signature wkeReload;
// mbtestSetTitle changes the stored title without raising wkeOnTitleChanged itself, so a test that
// needs both has to fire the event as well.
__declspec(dllexport) decltype(engine::wkeGetTitleW)::Signature wkeGetTitleW;
__declspec(dllexport) decltype(engine::wkeGetWidth)::Signature wkeGetWidth;
__declspec(dllexport) decltype(engine::wkeGetHeight)::Signature wkeGetHeight;
// The content size is held in fields apart from the view's own width and height, so the two sizes
// can differ; mbtestSetContentSize sets only the former.
__declspec(dllexport) decltype(engine::wkeGetContentWidth)::Signature wkeGetContentWidth;
__declspec(dllexport) decltype(engine::wkeGetContentHeight)::Signature wkeGetContentHeight;
__declspec(dllexport) decltype(engine::wkeCanGoBack)::Signature wkeCanGoBack;
__declspec(dllexport) decltype(engine::wkeGoBack)::Signature wkeGoBack;
__declspec(dllexport) decltype(engine::wkeCanGoForward)::Signature wkeCanGoForward;
__declspec(dllexport) decltype(engine::wkeGoForward)::Signature wkeGoForward;
__declspec(dllexport) decltype(engine::wkeEditorSelectAll)::Signature wkeEditorSelectAll;
__declspec(dllexport) decltype(engine::wkeEditorUnSelect)::Signature wkeEditorUnSelect;
__declspec(dllexport) decltype(engine::wkeEditorCopy)::Signature wkeEditorCopy;
__declspec(dllexport) decltype(engine::wkeEditorCut)::Signature wkeEditorCut;
__declspec(dllexport) decltype(engine::wkeEditorPaste)::Signature wkeEditorPaste;
__declspec(dllexport) decltype(engine::wkeEditorDelete)::Signature wkeEditorDelete;
__declspec(dllexport) decltype(engine::wkeEditorUndo)::Signature wkeEditorUndo;
__declspec(dllexport) decltype(engine::wkeEditorRedo)::Signature wkeEditorRedo;
__declspec(dllexport) decltype(engine::wkeGetCookie)::Signature wkeGetCookie;
__declspec(dllexport) decltype(engine::wkeGetCookieW)::Signature wkeGetCookieW;
__declspec(dllexport) decltype(engine::wkeSetCookie)::Signature wkeSetCookie;
__declspec(dllexport) decltype(engine::wkeSetCookieEnabled)::Signature wkeSetCookieEnabled;
__declspec(dllexport) decltype(engine::wkeIsCookieEnabled)::Signature wkeIsCookieEnabled;
__declspec(dllexport) decltype(engine::wkeSetCookieJarPath)::Signature wkeSetCookieJarPath;
__declspec(dllexport) decltype(engine::wkeSetCookieJarFullPath)::Signature wkeSetCookieJarFullPath;
__declspec(dllexport) decltype(engine::wkeSetLocalStorageFullPath)::Signature
    wkeSetLocalStorageFullPath;
// InClosure shows the effect: "1+1" is run as "(function(){1+1})();" and yields undefined, while
// "return 1+1" yields 2.
__declspec(dllexport) decltype(engine::wkeRunJSW)::Signature wkeRunJSW;
__declspec(dllexport) decltype(engine::wkeRunJS)::Signature wkeRunJS;
__declspec(dllexport) decltype(engine::wkeRunJsByFrame)::Signature wkeRunJsByFrame;
__declspec(dllexport) decltype(engine::wkeGlobalExec)::Signature wkeGlobalExec;
__declspec(dllexport) decltype(engine::wkeGetGlobalExecByFrame)::Signature wkeGetGlobalExecByFrame;
// The main frame is a member of the view object, so a pointer to it must not be used once the view
// is gone.
__declspec(dllexport) decltype(engine::wkeWebFrameGetMainFrame)::Signature wkeWebFrameGetMainFrame;
__declspec(dllexport) decltype(engine::wkeWebFrameGetMainWorldScriptContext)::Signature
    wkeWebFrameGetMainWorldScriptContext;
__declspec(dllexport) decltype(engine::wkeIsMainFrame)::Signature wkeIsMainFrame;
__declspec(dllexport) decltype(engine::wkeIsWebRemoteFrame)::Signature wkeIsWebRemoteFrame;
__declspec(dllexport) decltype(engine::wkeCreateStringW)::Signature wkeCreateStringW;
// The strings that Fire passes to a handler exist only during the callback, so text read from them
// has to be copied, not kept as a pointer.
__declspec(dllexport) decltype(engine::wkeGetStringW)::Signature wkeGetStringW;
__declspec(dllexport) decltype(engine::wkeSetStringW)::Signature wkeSetStringW;
__declspec(dllexport) decltype(engine::wkeDeleteString)::Signature wkeDeleteString;
__declspec(dllexport) decltype(engine::wkeSetDragFiles)::Signature wkeSetDragFiles;
// By KeepsAnswer a length of 0 or less counts as no answer. AfterHandler then does not choose
// Answer: the engine loads the address itself, or, in the early generation after a handler that
// returned true, the load thread fails.
__declspec(dllexport) decltype(engine::wkeNetSetData)::Signature wkeNetSetData;
__declspec(dllexport) decltype(engine::wkeNetSetMIMEType)::Signature wkeNetSetMIMEType;
__declspec(dllexport) decltype(engine::wkeNetSetHTTPHeaderField)::Signature wkeNetSetHTTPHeaderField;
// Takes precedence in AfterHandler: a job that was both given bytes and cancelled ends as
// Cancelled.
__declspec(dllexport) decltype(engine::wkeNetCancelRequest)::Signature wkeNetCancelRequest;
// From here on the signatures take a callback and its parameter. Changing a callback type in
// webview/Engine.h makes the definition here fail to compile, but not the cast in Fire, which
// names its type separately and has to be changed by hand.
__declspec(dllexport) decltype(engine::wkeOnTitleChanged)::Signature wkeOnTitleChanged;
__declspec(dllexport) decltype(engine::wkeOnURLChanged)::Signature wkeOnURLChanged;
// Its callback takes a frame before the address, so it cannot share a handler with
// wkeOnURLChanged. Fire passes the main frame.
__declspec(dllexport) decltype(engine::wkeOnURLChanged2)::Signature wkeOnURLChanged2;
__declspec(dllexport) decltype(engine::wkeOnAlertBox)::Signature wkeOnAlertBox;
__declspec(dllexport) decltype(engine::wkeOnConfirmBox)::Signature wkeOnConfirmBox;
// The callback takes three strings: the message, the default text and one that it fills with the
// answer. Its return value says whether the prompt was confirmed, and mbtestFirePrompt reports
// both.
__declspec(dllexport) decltype(engine::wkeOnPromptBox)::Signature wkeOnPromptBox;
__declspec(dllexport) decltype(engine::wkeOnNavigation)::Signature wkeOnNavigation;
__declspec(dllexport) decltype(engine::wkeOnCreateView)::Signature wkeOnCreateView;
__declspec(dllexport) decltype(engine::wkeOnDocumentReady)::Signature wkeOnDocumentReady;
__declspec(dllexport) decltype(engine::wkeOnDocumentReady2)::Signature wkeOnDocumentReady2;
__declspec(dllexport) decltype(engine::wkeOnLoadingFinish)::Signature wkeOnLoadingFinish;
// The handler gets the address as narrow characters and not as an engine string. Fire takes the
// pointer from a local string, so it is valid only during the call.
__declspec(dllexport) decltype(engine::wkeOnDownload)::Signature wkeOnDownload;
__declspec(dllexport) decltype(engine::wkeOnConsole)::Signature wkeOnConsole;
// For a request begun by mbtestBeginRequest the address has already been through RequestAddress,
// so a handler that compares "file:" addresses meets a plain space for "%20" in the current
// generation and the escape in the early one. Other addresses arrive unchanged.
__declspec(dllexport) decltype(engine::wkeOnLoadUrlBegin)::Signature wkeOnLoadUrlBegin;
__declspec(dllexport) decltype(engine::wkeOnLoadUrlEnd)::Signature wkeOnLoadUrlEnd;
// mbtestAddFrame and mbtestRemoveFrame announce child frames through TellScriptContext, while Fire
// passes the main frame with a null context.
__declspec(dllexport) decltype(engine::wkeOnDidCreateScriptContext)::Signature
    wkeOnDidCreateScriptContext;
__declspec(dllexport) decltype(engine::wkeOnWillReleaseScriptContext)::Signature
    wkeOnWillReleaseScriptContext;
// The registration name is "wkeNetOnResponse", with "Net" before "On", and a test has to fire it
// under that spelling.
__declspec(dllexport) decltype(engine::wkeNetOnResponse)::Signature wkeNetOnResponse;
__declspec(dllexport) decltype(engine::wkeOnMouseOverUrlChanged)::Signature
    wkeOnMouseOverUrlChanged;
// Fire passes null as the last argument, so a handler under test must not read through it.
__declspec(dllexport) decltype(engine::wkeOnWillMediaLoad)::Signature wkeOnWillMediaLoad;
// Differs from the registrations above by the path in front of the callback. A second call
// replaces the stored callback and parameter.
__declspec(dllexport) decltype(engine::wkeShowDevtools)::Signature wkeShowDevtools;
}
