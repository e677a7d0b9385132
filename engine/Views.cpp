// Start-up, views, input, painting, loading and the view settings of the stand-in engine.
#include "engine/StandInState.h"

using namespace standin;

// Start-up.

ENGINE_API bool wkeIsInitialize()
{
    return Initialized();
}

ENGINE_API void wkeInitialize()
{
    Log("wkeInitialize");
    SetInitialized(true);
}

// Current builds read a text pointer past the 212 bytes for mask bit 4 (wke/wkedefine.h,
// wke/wke.cpp): the stand-in does not start, as the engine would most likely crash.
ENGINE_API void wkeInitializeEx(const EngineSettings* settings)
{
    const unsigned mask = settings ? settings->mask : 0u;
    Log("wkeInitializeEx", mask);
    // The flag is only raised here: when the rule declines, a start made by an earlier call still
    // stands.
    if (enginerules::SettingsReadWithinBlock(mask, Generation()))
        SetInitialized(true);
}

// Views.

ENGINE_API EngineView* wkeCreateWebView()
{
    Log("wkeCreateWebView");
    return NewView();
}

ENGINE_API void wkeDestroyWebView(EngineView* view)
{
    Log("wkeDestroyWebView");
    DeleteView(view);
}

ENGINE_API void wkeSetHandle(EngineView* view, HWND host)
{
    // The log gets 1 for a window and 0 for null, as a handle's value differs from run to run.
    Log("wkeSetHandle", host ? 1 : 0);
    if (IsLive(view))
        view->host = host;
}

ENGINE_API HWND wkeGetHostHWND(EngineView* view)
{
    return IsLive(view) ? view->host : nullptr;
}

ENGINE_API void wkeSetTransparent(EngineView*, bool on)
{
    Log("wkeSetTransparent", on);
}

// The call is logged even for a view that is not live. The size must be stored before
// SchedulePaint, so that the paint it asks for works on the new one.
ENGINE_API void wkeResize(EngineView* view, int width, int height)
{
    Log("wkeResize", width, height);
    if (!IsLive(view))
        return;
    view->width = width;
    view->height = height;
    SchedulePaint(view);
}

ENGINE_API int wkeGetWidth(EngineView* view)
{
    Log("wkeGetWidth");
    return IsLive(view) ? view->width : 0;
}

ENGINE_API int wkeGetHeight(EngineView* view)
{
    Log("wkeGetHeight");
    return IsLive(view) ? view->height : 0;
}

// Until contentSizeSet is true the content is as wide as the view: a view resized to 800 answers
// 800. Once it is true, contentWidth is the answer and wkeResize no longer affects it.
ENGINE_API int wkeGetContentWidth(EngineView* view)
{
    Log("wkeGetContentWidth");
    if (!IsLive(view))
        return 0;
    return view->contentSizeSet ? view->contentWidth : view->width;
}

ENGINE_API int wkeGetContentHeight(EngineView* view)
{
    Log("wkeGetContentHeight");
    if (!IsLive(view))
        return 0;
    return view->contentSizeSet ? view->contentHeight : view->height;
}

// Painting.

ENGINE_API void wkeOnPaintUpdated(EngineView* view, PaintUpdatedFn callback, void* parameter)
{
    Log("wkeOnPaintUpdated");
    // The callback is kept under the function's name with its type erased, so the code that calls
    // it must cast it back to PaintUpdatedFn first. A later registration replaces the earlier one,
    // and a null callback is stored as null, not removed.
    if (IsLive(view))
        view->callbacks["wkeOnPaintUpdated"] =
            Registration{reinterpret_cast<void (*)()>(callback), parameter};
}

ENGINE_API void wkeRepaintIfNeeded(EngineView*)
{
    Log("wkeRepaintIfNeeded");
}

ENGINE_API HDC wkeGetViewDC(EngineView* view)
{
    Log("wkeGetViewDC");
    return IsLive(view) ? ViewDc(view) : nullptr;
}

// The buffer's size is not passed in, so the caller must provide room for the view's current width
// and height at this pitch. A null buffer or a view that is not live leaves only the log line.
ENGINE_API void wkePaint(EngineView* view, void* bits, int pitch)
{
    Log("wkePaint", pitch);
    if (IsLive(view) && bits)
        PaintPattern(bits, view->width, view->height, pitch);
}

// Input.

ENGINE_API bool wkeFireKeyDownEvent(EngineView*, unsigned key, unsigned flags, bool systemKey)
{
    Log("wkeFireKeyDownEvent", key, flags, systemKey);
    // The input functions take no notice of the view and share the answer of InputHandled, so a
    // destroyed view gets the same result as a live one.
    return InputHandled();
}

ENGINE_API bool wkeFireKeyUpEvent(EngineView*, unsigned key, unsigned flags, bool systemKey)
{
    Log("wkeFireKeyUpEvent", key, flags, systemKey);
    return InputHandled();
}

ENGINE_API bool wkeFireKeyPressEvent(EngineView*, unsigned key, unsigned flags, bool systemKey)
{
    Log("wkeFireKeyPressEvent", key, flags, systemKey);
    return InputHandled();
}

ENGINE_API bool wkeFireMouseEvent(EngineView*, unsigned message, int x, int y, unsigned flags)
{
    Log("wkeFireMouseEvent", message, x, y, flags);
    return InputHandled();
}

ENGINE_API bool wkeFireContextMenuEvent(EngineView*, int x, int y, unsigned flags)
{
    Log("wkeFireContextMenuEvent", x, y, flags);
    return InputHandled();
}

ENGINE_API bool wkeFireMouseWheelEvent(EngineView*, int x, int y, int delta, unsigned flags)
{
    Log("wkeFireMouseWheelEvent", x, y, delta, flags);
    return InputHandled();
}

ENGINE_API bool wkeFireWindowsMessage(EngineView*, HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result)
{
    // Both values are widened to one signed type, so 32-bit and 64-bit builds log alike: an LPARAM
    // of -1 goes in as -1 in either.
    Log("wkeFireWindowsMessage", message, static_cast<long long>(wParam),
        static_cast<long long>(lParam));
    // The result is cleared whether or not the message counts as handled, so the caller does not
    // read an unset variable; null means that no result is wanted.
    if (result)
        *result = 0;
    return InputHandled();
}

ENGINE_API void wkeSetFocus(EngineView*)
{
    Log("wkeSetFocus");
}

ENGINE_API void wkeKillFocus(EngineView*)
{
    Log("wkeKillFocus");
}

ENGINE_API EngineRect wkeGetCaretRect(EngineView*)
{
    Log("wkeGetCaretRect");
    return EngineRect{};
}

// Loading and navigation: every load asks for its URL from a posted message, in the forms of
// wke/wkeWebView.cpp (see engine/EngineRules.h).

namespace {

// Common path of wkeLoadURLW, wkeLoadW and wkeLoadFileW, which log first and then come here; only
// wkeLoadFileW passes true for fileLoad.
void Load(EngineView* view, const wchar_t* url, bool fileLoad)
{
    if (!IsLive(view))
        return;
    std::string text = enginerules::LoadText(Utf8(url), fileLoad, Generation(), enginerules::LoadFolder(Generation()));
    // Empty text means that the rules found nothing to load, and the view is then left as it was.
    if (!text.empty())
        ScheduleLoad(view, std::move(text));
}

}  // namespace

ENGINE_API void wkeLoadURLW(EngineView* view, const wchar_t* url)
{
    Log("wkeLoadURLW", url);
    Load(view, url, false);
}

ENGINE_API void wkeLoadW(EngineView* view, const wchar_t* address)
{
    Log("wkeLoadW", address);
    Load(view, address, false);
}

ENGINE_API void wkeLoadFileW(EngineView* view, const wchar_t* path)
{
    Log("wkeLoadFileW", path);
    Load(view, path, true);
}

ENGINE_API void wkeLoadHTMLW(EngineView*, const wchar_t* html)
{
    Log("wkeLoadHTMLW", html);
}

ENGINE_API void wkePostURLW(EngineView* view, const wchar_t* url, const char*, int length)
{
    Log("wkePostURLW", url, length);
    // The address skips LoadText here, so it is scheduled in the form given, and an empty one is
    // scheduled too. The body is not read; only its length is logged.
    if (IsLive(view))
        ScheduleLoad(view, Utf8(url));
}

ENGINE_API const char* wkeGetURL(EngineView* view)
{
    Log("wkeGetURL");
    // The pointer leads into the view's own string: it holds until the address changes or the view
    // is destroyed, so a caller that needs the text longer must copy it. A view that is not live
    // gives null, not an empty string.
    return IsLive(view) ? view->url.c_str() : nullptr;
}

ENGINE_API const wchar_t* wkeGetTitleW(EngineView* view)
{
    Log("wkeGetTitleW");
    return IsLive(view) ? view->title.c_str() : nullptr;
}

ENGINE_API const char* wkeGetSource(EngineView*)
{
    Log("wkeGetSource");
    return nullptr;
}

ENGINE_API void wkeNetSetData(EngineJob* job, const void* data, int length)
{
    Log("wkeNetSetData", length);
    // A length that KeepsAnswer turns down leaves the data and dataGiven of an earlier call in
    // place.
    if (!job || !enginerules::KeepsAnswer(length))
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Set even when the data is empty, which lets a reader of the job tell an empty answer from no
    // answer at all.
    job->dataGiven = true;
    // The bytes are copied, so the caller may free the buffer afterwards. With null data the
    // length is taken as 0, since a null start plus a length would be no valid range.
    job->data.assign(bytes, bytes + (bytes ? length : 0));
}

ENGINE_API void wkeNetSetMIMEType(EngineJob* job, const char* type)
{
    Log("wkeNetSetMIMEType", type);
    if (job)
        job->mimeType = type ? type : "";
}

// A field of the request is not kept: the stand-in sends no requests.
ENGINE_API void wkeNetSetHTTPHeaderField(EngineJob* job, const wchar_t* key, const wchar_t* value, bool response)
{
    Log("wkeNetSetHTTPHeaderField", key, value, response);
    if (job && key && response)
        job->answerHeaders[key] = value ? value : L"";
}

ENGINE_API void wkeNetCancelRequest(EngineJob* job)
{
    Log("wkeNetCancelRequest");
    // Only marks the job: the data, type and headers given so far stay in it.
    if (job)
        job->cancelled = true;
}

ENGINE_API bool wkeIsLoading(EngineView*)
{
    Log("wkeIsLoading");
    return false;
}

ENGINE_API bool wkeIsLoadingSucceeded(EngineView*)
{
    Log("wkeIsLoadingSucceeded");
    return false;
}

ENGINE_API bool wkeIsLoadingFailed(EngineView*)
{
    Log("wkeIsLoadingFailed");
    return false;
}

// The loading queries answer false whatever was loaded, so a caller that loops until one of them
// turns true would not get out.
ENGINE_API bool wkeIsLoadingCompleted(EngineView*)
{
    Log("wkeIsLoadingCompleted");
    return false;
}

ENGINE_API bool wkeIsDocumentReady(EngineView*)
{
    Log("wkeIsDocumentReady");
    return false;
}

ENGINE_API void wkeStopLoading(EngineView*)
{
    Log("wkeStopLoading");
}

// A reload is a navigation to the shown address.
ENGINE_API void wkeReload(EngineView* view)
{
    Log("wkeReload");
    // A view that has no address yet has nothing to navigate to, so the call is only logged.
    if (IsLive(view) && !view->url.empty())
        ScheduleLoad(view, view->url);
}

ENGINE_API bool wkeCanGoBack(EngineView*)
{
    Log("wkeCanGoBack");
    return false;
}

ENGINE_API bool wkeGoBack(EngineView*)
{
    Log("wkeGoBack");
    return false;
}

ENGINE_API bool wkeCanGoForward(EngineView*)
{
    Log("wkeCanGoForward");
    return false;
}

ENGINE_API bool wkeGoForward(EngineView*)
{
    Log("wkeGoForward");
    return false;
}

// Editing commands.

ENGINE_API void wkeEditorSelectAll(EngineView*)
{
    Log("wkeEditorSelectAll");
}

ENGINE_API void wkeEditorUnSelect(EngineView*)
{
    Log("wkeEditorUnSelect");
}

ENGINE_API void wkeEditorCopy(EngineView*)
{
    Log("wkeEditorCopy");
}

ENGINE_API void wkeEditorCut(EngineView*)
{
    Log("wkeEditorCut");
}

ENGINE_API void wkeEditorPaste(EngineView*)
{
    Log("wkeEditorPaste");
}

ENGINE_API void wkeEditorDelete(EngineView*)
{
    Log("wkeEditorDelete");
}

ENGINE_API void wkeEditorUndo(EngineView*)
{
    Log("wkeEditorUndo");
}

ENGINE_API void wkeEditorRedo(EngineView*)
{
    Log("wkeEditorRedo");
}

// View settings: logged; the few that a test reads back are kept.

ENGINE_API void wkeSetDebugConfig(EngineView*, const char* name, const char* value)
{
    Log("wkeSetDebugConfig", name, value);
}

ENGINE_API void wkeSetNavigationToNewWindowEnable(EngineView*, bool on)
{
    Log("wkeSetNavigationToNewWindowEnable", on);
}

ENGINE_API void wkeSetMouseEnabled(EngineView*, bool on)
{
    Log("wkeSetMouseEnabled", on);
}

ENGINE_API void wkeSetTouchEnabled(EngineView*, bool on)
{
    Log("wkeSetTouchEnabled", on);
}

ENGINE_API void wkeSetNpapiPluginsEnabled(EngineView*, bool on)
{
    Log("wkeSetNpapiPluginsEnabled", on);
}

ENGINE_API void wkeSetHeadlessEnabled(EngineView*, bool on)
{
    Log("wkeSetHeadlessEnabled", on);
}

ENGINE_API void wkeSetDragEnable(EngineView*, bool on)
{
    Log("wkeSetDragEnable", on);
}

ENGINE_API void wkeSetDragDropEnable(EngineView*, bool on)
{
    Log("wkeSetDragDropEnable", on);
}

ENGINE_API void wkeSetMemoryCacheEnable(EngineView*, bool on)
{
    Log("wkeSetMemoryCacheEnable", on);
}

ENGINE_API void wkeSetViewProxy(EngineView*, const ProxyRecord* proxy)
{
    if (!proxy) {
        Log("wkeSetViewProxy");
        return;
    }
    // The fields are fixed arrays that may be filled to the last character with no terminating
    // zero. strnlen stops at the array's end, where building the string from the bare pointer
    // would read on past it.
    const std::string host(proxy->host, strnlen(proxy->host, sizeof proxy->host));
    const std::string user(proxy->user, strnlen(proxy->user, sizeof proxy->user));
    const std::string password(proxy->password, strnlen(proxy->password, sizeof proxy->password));
    Log("wkeSetViewProxy", proxy->type, host, static_cast<int>(proxy->port), user, password);
}

ENGINE_API const char* wkeGetName(EngineView* view)
{
    Log("wkeGetName");
    return IsLive(view) ? view->name.c_str() : nullptr;
}

ENGINE_API void wkeSetName(EngineView* view, const char* name)
{
    Log("wkeSetName", name);
    // wkeGetName hands out a pointer into this string, so setting a new name can end the life of
    // pointers fetched before.
    if (IsLive(view))
        view->name = LogText(name);
}

ENGINE_API void wkeSleep(EngineView*)
{
    Log("wkeSleep");
}

ENGINE_API void wkeWake(EngineView*)
{
    Log("wkeWake");
}

ENGINE_API bool wkeIsAwake(EngineView*)
{
    Log("wkeIsAwake");
    return false;
}

ENGINE_API void wkeSetUserAgentW(EngineView*, const wchar_t* userAgent)
{
    Log("wkeSetUserAgentW", userAgent);
}

ENGINE_API void wkeSetCspCheckEnable(EngineView*, bool on)
{
    Log("wkeSetCspCheckEnable", on);
}

ENGINE_API void wkeSetViewNetInterface(EngineView*, const char* name)
{
    Log("wkeSetViewNetInterface", name);
}

ENGINE_API void wkeSetDeviceParameter(EngineView*, const char* device, const char* text, int value,
                                      float number)
{
    Log("wkeSetDeviceParameter", device, text, value, number);
}

ENGINE_API void wkeAddPluginDirectory(EngineView*, const wchar_t* folder)
{
    Log("wkeAddPluginDirectory", folder);
}

// The value is kept as a bare pointer and not owned: whatever it points at must live as long as
// someone fetches and uses it. The log shows the key alone.
ENGINE_API void wkeSetUserKeyValue(EngineView* view, const char* key, void* value)
{
    Log("wkeSetUserKeyValue", key);
    if (IsLive(view))
        view->userValues[LogText(key)] = value;
}

ENGINE_API void* wkeGetUserKeyValue(EngineView* view, const char* key)
{
    Log("wkeGetUserKeyValue", key);
    if (!IsLive(view))
        return nullptr;
    // The key goes through LogText as in wkeSetUserKeyValue, or the two would not match. Using
    // find, not the index operator, keeps a lookup from adding an entry.
    const auto found = view->userValues.find(LogText(key));
    return found == view->userValues.end() ? nullptr : found->second;
}

ENGINE_API void wkeSetEditable(EngineView*, bool on)
{
    Log("wkeSetEditable", on);
}

ENGINE_API int wkeGetCursorInfoType(EngineView*)
{
    Log("wkeGetCursorInfoType");
    return 0;
}

ENGINE_API void wkeSetMediaVolume(EngineView*, float volume)
{
    Log("wkeSetMediaVolume", volume);
}

ENGINE_API float wkeGetMediaVolume(EngineView*)
{
    Log("wkeGetMediaVolume");
    return 0;
}

ENGINE_API void wkeSetZoomFactor(EngineView*, float factor)
{
    Log("wkeSetZoomFactor", factor);
}

ENGINE_API float wkeGetZoomFactor(EngineView*)
{
    Log("wkeGetZoomFactor");
    // Returns 0 even after wkeSetZoomFactor was given 1.5, so callers must not divide by it.
    // wkeGetMediaVolume likewise ignores what was set.
    return 0;
}

ENGINE_API void wkeGC(EngineView*, int delay)
{
    Log("wkeGC", delay);
}

// Cookies and storage.

ENGINE_API const char* wkeGetCookie(EngineView*)
{
    Log("wkeGetCookie");
    return nullptr;
}

ENGINE_API const wchar_t* wkeGetCookieW(EngineView*)
{
    Log("wkeGetCookieW");
    return nullptr;
}

ENGINE_API void wkeSetCookie(EngineView*, const char* url, const char* cookie)
{
    Log("wkeSetCookie", url, cookie);
}

ENGINE_API void wkeSetCookieEnabled(EngineView*, bool on)
{
    Log("wkeSetCookieEnabled", on);
}

ENGINE_API bool wkeIsCookieEnabled(EngineView*)
{
    Log("wkeIsCookieEnabled");
    return false;
}

ENGINE_API void wkeSetCookieJarPath(EngineView*, const wchar_t* path)
{
    Log("wkeSetCookieJarPath", path);
}

ENGINE_API void wkeSetCookieJarFullPath(EngineView*, const wchar_t* path)
{
    Log("wkeSetCookieJarFullPath", path);
}

ENGINE_API void wkeSetLocalStorageFullPath(EngineView*, const wchar_t* path)
{
    Log("wkeSetLocalStorageFullPath", path);
}

// Dropped files: the engine reads the strings it is given; they stay the caller's.

ENGINE_API void wkeSetDragFiles(EngineView*, const POINT* client, const POINT* screen,
                                EngineString** files, int count)
{
    std::string line = "wkeSetDragFiles";
    // A null point counts as 0 0, so four numbers come before the file names in any case: client
    // (3, 4) with no screen point gives 3 4 0 0.
    for (const POINT* point : {client, screen}) {
        line += ' ' + LogText(point ? static_cast<int>(point->x) : 0);
        line += ' ' + LogText(point ? static_cast<int>(point->y) : 0);
    }
    for (int i = 0; files && i < count; ++i) {
        // A null entry still takes its place as empty text, so the names after it keep their
        // positions.
        line += ' ' + LogText(files[i] ? files[i]->text.c_str() : L"");
    }
    Record(std::move(line));
}
