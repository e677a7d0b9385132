// Loading and navigation, resource answers, editing commands, cookies and view settings.
#include "engine/chromium/Clipboard.h"
#include "engine/chromium/ExportSupport.h"
#include "engine/chromium/PageEvents.h"
#include "engine/EngineRules.h"

using namespace rig;

namespace {

// wke/wkeWebView.cpp: a load's text as trimPath makes it (engine/EngineRules.h).
void Load(EngineView* view, const wchar_t* url, bool fileLoad)
{
    // The steps below read the view through its pointer, so one that fails Live is turned away
    // before anything else is worked out.
    if (!Live(view))
        return;
    const enginerules::Generation generation = enginerules::GenerationOfRun();
    // One generation goes to both LoadFolder and LoadText, so folder and text follow the same
    // rules. An empty result means there is nothing to load, and the view keeps its page and its
    // address.
    const std::string text = enginerules::LoadText(Utf8Of(url), fileLoad, generation, enginerules::LoadFolder(generation));
    if (!text.empty())
        Navigate(*view, text);
}

// The command is pasted between single quotes without escaping, so callers may pass only fixed
// words that hold no quote or backslash: "delete" becomes document.execCommand('delete').
// RunDetached does not wait for the page, so no caller learns whether the command worked.
void RunEditingCommand(EngineView* view, const char* command)
{
    if (Live(view))
        RunDetached(*view, std::string("document.execCommand('") + command + "')");
}

}  // namespace

ENGINE_API void wkeLoadURLW(EngineView* view, const wchar_t* url)
{
    Load(view, url, false);
}

ENGINE_API void wkeLoadW(EngineView* view, const wchar_t* address)
{
    // The same path as wkeLoadURLW; only wkeLoadFileW sets the flag that tells LoadText it was
    // given a file.
    Load(view, address, false);
}

ENGINE_API void wkeLoadFileW(EngineView* view, const wchar_t* path)
{
    Load(view, path, true);
}

// The posted data is not sent: the page is loaded as by an address, which the engine parses
// as it stands.
ENGINE_API void wkePostURLW(EngineView* view, const wchar_t* url, const char*, int)
{
    // Skips LoadText, and with it the test for empty text that the other loads make.
    if (Live(view))
        Navigate(*view, Utf8Of(url));
}

// Writes the text into the frame named by frameId, which OnNavigated records at each navigation of
// the top frame. Unlike Navigate and Browse, this call sets neither url nor loading, so the state
// queries are not changed by the call itself.
ENGINE_API void wkeLoadHTMLW(EngineView* view, const wchar_t* html)
{
    if (!Live(view))
        return;
    ProtocolMessage content;
    content.SetText("params.frameId", view->frameId).SetText("params.html", Utf8Of(html));
    Browser::Get().Send(*view, "Page.setDocumentContent", std::move(content));
}

// Hands out the view's own string. The pointer holds only until url is assigned again, as Navigate
// and OnNavigated do, so a caller that needs the address longer must copy it.
ENGINE_API const char* wkeGetURL(EngineView* view)
{
    return Live(view) ? view->url.c_str() : nullptr;
}

// Also a pointer into the view: OnTitle replaces the string when the page reports a different
// title.
ENGINE_API const wchar_t* wkeGetTitleW(EngineView* view)
{
    return Live(view) ? view->title.c_str() : nullptr;
}

ENGINE_API const char* wkeGetSource(EngineView*)
{
    return nullptr;
}

// Gives a job its answer from inside the wkeOnLoadUrlBegin callback. The job is a local of
// ServeResource, so its pointer must not be used once the callback has returned. The bytes are
// copied, and the caller may free its buffer at once.
ENGINE_API void wkeNetSetData(EngineJob* job, const void* data, int length)
{
    // A length that KeepsAnswer turns down changes nothing: data from an earlier call stays, and
    // dataGiven keeps its value.
    if (!job || !enginerules::KeepsAnswer(length))
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Kept apart from the bytes because an empty answer is still an answer: AfterHandler is given
    // this flag, not the size.
    job->dataGiven = true;
    // Null data counts as no bytes whatever the length says: null with length 5 leaves an empty
    // vector. A second call replaces the first one's bytes.
    job->data.assign(bytes, bytes + (bytes ? length : 0));
}

ENGINE_API void wkeNetSetMIMEType(EngineJob* job, const char* type)
{
    // Null and "" mean the same: ServeResource then takes the type AnswerType finds from the
    // address and the data.
    if (job)
        job->mimeType = type ? type : "";
}

// Only the answer's fields are kept: the browser sends no request for an answered job.
ENGINE_API void wkeNetSetHTTPHeaderField(EngineJob* job, const wchar_t* key, const wchar_t* value, bool response)
{
    // Each call appends, so a key given twice is kept twice. A null value becomes an empty one,
    // but a null key drops the field.
    if (job && key && response)
        job->answerHeaders.emplace_back(Utf8Of(key), Utf8Of(value ? value : L""));
}

// Only leaves a mark. ServeResource reads it after the callback returns, and AfterHandler weighs
// it together with the callback's answer, dataGiven and the generation.
ENGINE_API void wkeNetCancelRequest(EngineJob* job)
{
    if (job)
        job->cancelled = true;
}

ENGINE_API bool wkeIsLoading(EngineView* view)
{
    // Browse sets the flag and FinishLoad clears it before telling wkeOnLoadingFinish, so a query
    // made inside that callback already answers false.
    return Live(view) && view->loading;
}

ENGINE_API bool wkeIsLoadingSucceeded(EngineView* view)
{
    // The address test keeps a view that was never given a page from counting as loaded merely
    // because nothing is loading and nothing failed.
    return Live(view) && !view->loading && !view->loadFailed && !view->url.empty();
}

ENGINE_API bool wkeIsLoadingFailed(EngineView* view)
{
    // Stays true after a failure until Browse starts the next load and resets it.
    return Live(view) && view->loadFailed;
}

ENGINE_API bool wkeIsLoadingCompleted(EngineView* view)
{
    // True after a failed load as well: this is wkeIsLoadingSucceeded without the loadFailed test.
    return Live(view) && !view->loading && !view->url.empty();
}

ENGINE_API bool wkeIsDocumentReady(EngineView* view)
{
    // Set at the page's DOMContentLoaded, which comes before its load event, so this can be true
    // while wkeIsLoading still is. Browse clears it.
    return Live(view) && view->documentReady;
}

ENGINE_API void wkeStopLoading(EngineView* view)
{
    // Only asks the browser to stop; the loading flag is left to FinishLoad.
    if (Live(view))
        Browser::Get().Send(*view, "Page.stopLoading");
}

ENGINE_API void wkeReload(EngineView* view)
{
    // Passes the very string that Navigate assigns to view.url. That self-assignment is harmless,
    // but Navigate must not change view.url before it has finished reading its text.
    if (Live(view))
        Navigate(*view, view->url);
}

// There is no step to go to: OnNavigated resets the browser's navigation history whenever the top
// frame commits a new document. The three functions that follow answer false for the same reason.
ENGINE_API bool wkeCanGoBack(EngineView*)
{
    return false;
}

ENGINE_API bool wkeGoBack(EngineView*)
{
    return false;
}

ENGINE_API bool wkeCanGoForward(EngineView*)
{
    return false;
}

ENGINE_API bool wkeGoForward(EngineView*)
{
    return false;
}

ENGINE_API void wkeEditorSelectAll(EngineView* view)
{
    RunEditingCommand(view, "selectAll");
}

ENGINE_API void wkeEditorUnSelect(EngineView* view)
{
    RunEditingCommand(view, "unselect");
}

ENGINE_API void wkeEditorCopy(EngineView* view)
{
    if (Live(view))
        CopySelection(*view, false);
}

ENGINE_API void wkeEditorCut(EngineView* view)
{
    // The flag is the whole difference from wkeEditorCopy: true cuts the selection, false only
    // copies it.
    if (Live(view))
        CopySelection(*view, true);
}

ENGINE_API void wkeEditorPaste(EngineView* view)
{
    if (Live(view))
        PasteClipboard(*view);
}

ENGINE_API void wkeEditorDelete(EngineView* view)
{
    RunEditingCommand(view, "delete");
}

ENGINE_API void wkeEditorUndo(EngineView* view)
{
    RunEditingCommand(view, "undo");
}

ENGINE_API void wkeEditorRedo(EngineView* view)
{
    RunEditingCommand(view, "redo");
}

// wke/wke.cpp: the check is a process-wide switch of the engine. Off, its Blink lets any frame or
// window of a page script any other and skips the pages' security policies and sandboxes'
// script bans (ContentSecurityPolicy.cpp, SecurityOrigin.cpp, ScriptController.cpp). The
// browser here runs without same-origin checks for the whole run (scripts/chromium-devtools)
// and, once it is off, ignores the pages' policies; sandboxes still hold.
ENGINE_API void wkeSetCspCheckEnable(EngineView*, bool on)
{
    Browser::Get().SetSecurityChecks(on);
}

ENGINE_API void wkeSetUserAgentW(EngineView* view, const wchar_t* userAgent)
{
    ProtocolMessage agent;
    agent.SetText("params.userAgent", Utf8Of(userAgent));
    if (Live(view))
        Browser::Get().Send(*view, "Emulation.setUserAgentOverride", std::move(agent));
}

ENGINE_API void wkeSetEditable(EngineView* view, bool on)
{
    // Acts on the document shown now, and nothing is kept in the view. A new document starts with
    // designMode off, so the host sets this again after a load.
    if (Live(view))
        RunDetached(*view, on ? "document.designMode = 'on'" : "document.designMode = 'off'");
}

ENGINE_API const char* wkeGetName(EngineView* view)
{
    return Live(view) ? view->name.c_str() : nullptr;
}

ENGINE_API void wkeSetName(EngineView* view, const char* name)
{
    // The text is copied, and null is stored as an empty name. A pointer got earlier from
    // wkeGetName must not be used after this.
    if (Live(view))
        view->name = name ? name : "";
}

ENGINE_API void wkeSleep(EngineView* view)
{
    // Only the flag that wkeIsAwake answers from changes; no command goes to the browser.
    if (Live(view))
        view->awake = false;
}

ENGINE_API void wkeWake(EngineView* view)
{
    if (Live(view))
        view->awake = true;
}

ENGINE_API bool wkeIsAwake(EngineView* view)
{
    return Live(view) && view->awake;
}

ENGINE_API void wkeSetUserKeyValue(EngineView* view, const char* key, void* value)
{
    // Stores the bare pointer: what it points to stays the caller's and must outlive its use. A
    // null key shares the entry of the empty key.
    if (Live(view))
        view->userValues[key ? key : ""] = value;
}

ENGINE_API void* wkeGetUserKeyValue(EngineView* view, const char* key)
{
    if (!Live(view))
        return nullptr;
    // Looks up with find, as operator[] would add an entry for every key asked about. A null
    // answer means either that the key is absent or that null was stored under it.
    const auto found = view->userValues.find(key ? key : "");
    return found == view->userValues.end() ? nullptr : found->second;
}

ENGINE_API void wkeSetMediaVolume(EngineView* view, float volume)
{
    // Kept as given, with no range check, for wkeGetMediaVolume to return.
    if (Live(view))
        view->mediaVolume = volume;
}

ENGINE_API float wkeGetMediaVolume(EngineView* view)
{
    return Live(view) ? view->mediaVolume : 0;
}

// Settings that a page in this browser has no use for: the profile is a throwaway one, the
// browser is offline and its own memory management stays as it is.
ENGINE_API void wkeSetDebugConfig(EngineView*, const char*, const char*) { }
ENGINE_API void wkeSetNavigationToNewWindowEnable(EngineView* view, bool on)
{
    // ServeBoundCall reads this flag each time the page asks with kNewWindowsCall, so a change
    // counts from the next question on.
    if (Live(view))
        view->newWindows = on;
}
ENGINE_API void wkeSetMouseEnabled(EngineView*, bool) { }
ENGINE_API void wkeSetTouchEnabled(EngineView*, bool) { }
ENGINE_API void wkeSetNpapiPluginsEnabled(EngineView*, bool) { }
ENGINE_API void wkeSetHeadlessEnabled(EngineView*, bool) { }
ENGINE_API void wkeSetDragEnable(EngineView*, bool) { }
ENGINE_API void wkeSetDragDropEnable(EngineView*, bool) { }
ENGINE_API void wkeSetMemoryCacheEnable(EngineView*, bool) { }
ENGINE_API void wkeSetViewProxy(EngineView*, const ProxyRecord*) { }
ENGINE_API void wkeSetViewNetInterface(EngineView*, const char*) { }
ENGINE_API void wkeSetDeviceParameter(EngineView*, const char*, const char*, int, float) { }
ENGINE_API void wkeAddPluginDirectory(EngineView*, const wchar_t*) { }
ENGINE_API void wkeGC(EngineView*, int) { }
ENGINE_API const char* wkeGetCookie(EngineView*)
{
    return nullptr;
}
ENGINE_API const wchar_t* wkeGetCookieW(EngineView*)
{
    return nullptr;
}
ENGINE_API void wkeSetCookie(EngineView*, const char*, const char*) { }
ENGINE_API void wkeSetCookieEnabled(EngineView*, bool) { }
ENGINE_API bool wkeIsCookieEnabled(EngineView*)
{
    // Does not depend on wkeSetCookieEnabled, which keeps nothing.
    return true;
}
ENGINE_API void wkeSetCookieJarPath(EngineView*, const wchar_t*) { }
ENGINE_API void wkeSetCookieJarFullPath(EngineView*, const wchar_t*) { }
ENGINE_API void wkeSetLocalStorageFullPath(EngineView*, const wchar_t*) { }
