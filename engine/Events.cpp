// Event registrations of the stand-in engine, and the test exports.
#include "engine/EngineRules.h"
#include "engine/StandInState.h"

#include "engine/StandIn.h"

#include <type_traits>

using namespace standin;

namespace {

// Stores the callback in the view under the name of the export that received it, with its type
// erased so that one map can hold every kind. Registering again under the same name replaces the
// earlier callback and parameter. The type is not kept, so Fire has to name the same callback type
// again for that name.
template <typename Callback>
void Register(EngineView* view, const char* registration, Callback callback, void* parameter)
{
    // Logged before the view is checked, so a call with a view that is not live still shows in the
    // log.
    Log(registration);
    if (IsLive(view))
        view->callbacks[registration] =
            Registration{reinterpret_cast<void (*)()>(callback), parameter};
}

// Calls a stored callback with the view, the registered parameter and then the event's own
// arguments. Callback must be the very type that was registered, because calling a function
// through another type is undefined and the compiler cannot check the cast. The result is folded
// into one integer: 0 for void, the address for a pointer, otherwise 1 or 0.
template <typename Callback, typename... A>
std::int64_t Invoke(const Registration& registration, EngineView* view, A... arguments)
{
    const auto callback = reinterpret_cast<Callback>(registration.function);
    using Result = decltype(callback(view, registration.parameter, arguments...));
    // The choice has to be made at compile time, since a void result can be neither cast nor
    // tested in the branches below.
    if constexpr (std::is_void_v<Result>) {
        callback(view, registration.parameter, arguments...);
        return 0;
    } else if constexpr (std::is_pointer_v<Result>) {
        return reinterpret_cast<std::intptr_t>(callback(view, registration.parameter, arguments...));
    } else {
        return callback(view, registration.parameter, arguments...) ? 1 : 0;
    }
}

// Builds the arguments of one event from a single text and calls the handler. The name selects
// both the argument list and the callback type, so a new event needs a branch here as well as its
// registering export, with the same spelling in both. Where an event takes more than the text can
// supply, it gets zeros, nulls or empty strings.
std::int64_t Fire(EngineView* view, const std::string& name, const Registration& registration,
                  const wchar_t* text)
{
    // These strings live only until Fire returns, so a handler has to copy what it wants to keep.
    // A null text is passed on as an empty string.
    EngineString string{text ? text : L""};
    EngineString empty;
    const std::string url = Utf8(text);
    EngineFrame* frame = &view->mainFrame;
    if (name == "wkeOnTitleChanged")
        return Invoke<TitleChangedFn>(registration, view, &string);
    if (name == "wkeOnURLChanged")
        return Invoke<UrlChangedFn>(registration, view, &string);
    if (name == "wkeOnURLChanged2")
        return Invoke<UrlChanged2Fn>(registration, view, frame, &string);
    if (name == "wkeOnAlertBox")
        return Invoke<AlertBoxFn>(registration, view, &string);
    if (name == "wkeOnConfirmBox")
        return Invoke<ConfirmBoxFn>(registration, view, &string);
    // The default text and the answer are both empty here, and what the handler writes as its
    // answer is dropped. mbtestFirePrompt is the way to supply the one and read the other.
    if (name == "wkeOnPromptBox")
        return Invoke<PromptBoxFn>(registration, view, &string, &empty, &empty);
    if (name == "wkeOnNavigation")
        return Invoke<NavigationFn>(registration, view, 0, &string);
    if (name == "wkeOnCreateView")
        return Invoke<CreateViewFn>(registration, view, 0, &string, nullptr);
    if (name == "wkeOnDocumentReady")
        return Invoke<DocumentReadyFn>(registration, view);
    if (name == "wkeOnDocumentReady2")
        return Invoke<DocumentReady2Fn>(registration, view, frame);
    if (name == "wkeOnLoadingFinish")
        return Invoke<LoadingFinishFn>(registration, view, &string, 0, &empty);
    if (name == "wkeOnDownload")
        return Invoke<DownloadFn>(registration, view, url.c_str());
    if (name == "wkeOnConsole")
        return Invoke<ConsoleFn>(registration, view, 0, &string, &empty, 0u, &empty);
    // Goes through BeginRequest instead of calling the handler here, and returns the answer
    // recorded in the job. The address is used as given, without the decoding that
    // mbtestBeginRequest applies through RequestAddress.
    if (name == "wkeOnLoadUrlBegin")
        return BeginRequest(view, url)->answer;
    // The job is whatever LastJob returns, not one made for this address, so a test that cares
    // about the job begins a request first. The handler gets no bytes: a null pointer and length
    // 0.
    if (name == "wkeOnLoadUrlEnd")
        return Invoke<LoadUrlEndFn>(registration, view, url.c_str(), LastJob(), nullptr, 0);
    if (name == "wkeOnDidCreateScriptContext")
        return Invoke<DidCreateScriptContextFn>(registration, view, frame, nullptr, 0, 0);
    if (name == "wkeOnWillReleaseScriptContext")
        return Invoke<WillReleaseScriptContextFn>(registration, view, frame, nullptr, 0);
    if (name == "wkeNetOnResponse")
        return Invoke<NetResponseFn>(registration, view, url.c_str(), LastJob());
    if (name == "wkeOnMouseOverUrlChanged")
        return Invoke<MouseOverUrlChangedFn>(registration, view, &string);
    if (name == "wkeOnWillMediaLoad")
        return Invoke<WillMediaLoadFn>(registration, view, url.c_str(), nullptr);
    if (name == "wkeShowDevtools")
        return Invoke<DevtoolsFn>(registration, view);
    // Reports the whole view as painted, from 0, 0 to its current width and height; the text is
    // not used.
    if (name == "wkeOnPaintUpdated")
        return Invoke<PaintUpdatedFn>(registration, view, ViewDc(view), 0, 0, view->width,
                                      view->height);
    // A name without a branch above. The value differs from the 0 and 1 that void and yes-or-no
    // handlers give.
    return -1;
}

}  // namespace

// The pattern for the exports below: the text given to Register repeats the export's own name, and
// Fire compares against that same text. A misspelt name would still compile, but the event would
// then never reach its handler.
ENGINE_API void wkeOnTitleChanged(EngineView* view, TitleChangedFn callback, void* parameter)
{
    Register(view, "wkeOnTitleChanged", callback, parameter);
}

ENGINE_API void wkeOnURLChanged(EngineView* view, UrlChangedFn callback, void* parameter)
{
    Register(view, "wkeOnURLChanged", callback, parameter);
}

// Kept under its own name, so a view can hold this handler and the wkeOnURLChanged one side by
// side. This one is also given the frame.
ENGINE_API void wkeOnURLChanged2(EngineView* view, UrlChanged2Fn callback, void* parameter)
{
    Register(view, "wkeOnURLChanged2", callback, parameter);
}

ENGINE_API void wkeOnAlertBox(EngineView* view, AlertBoxFn callback, void* parameter)
{
    Register(view, "wkeOnAlertBox", callback, parameter);
}

ENGINE_API void wkeOnConfirmBox(EngineView* view, ConfirmBoxFn callback, void* parameter)
{
    Register(view, "wkeOnConfirmBox", callback, parameter);
}

ENGINE_API void wkeOnPromptBox(EngineView* view, PromptBoxFn callback, void* parameter)
{
    Register(view, "wkeOnPromptBox", callback, parameter);
}

ENGINE_API void wkeOnNavigation(EngineView* view, NavigationFn callback, void* parameter)
{
    Register(view, "wkeOnNavigation", callback, parameter);
}

ENGINE_API void wkeOnCreateView(EngineView* view, CreateViewFn callback, void* parameter)
{
    Register(view, "wkeOnCreateView", callback, parameter);
}

ENGINE_API void wkeOnDocumentReady(EngineView* view, DocumentReadyFn callback, void* parameter)
{
    Register(view, "wkeOnDocumentReady", callback, parameter);
}

// Independent of wkeOnDocumentReady: registering one neither replaces nor fires the other.
ENGINE_API void wkeOnDocumentReady2(EngineView* view, DocumentReady2Fn callback, void* parameter)
{
    Register(view, "wkeOnDocumentReady2", callback, parameter);
}

ENGINE_API void wkeOnLoadingFinish(EngineView* view, LoadingFinishFn callback, void* parameter)
{
    Register(view, "wkeOnLoadingFinish", callback, parameter);
}

ENGINE_API void wkeOnDownload(EngineView* view, DownloadFn callback, void* parameter)
{
    Register(view, "wkeOnDownload", callback, parameter);
}

ENGINE_API void wkeOnConsole(EngineView* view, ConsoleFn callback, void* parameter)
{
    Register(view, "wkeOnConsole", callback, parameter);
}

// Fire does not call this handler directly but leaves that to BeginRequest, so the call is tied to
// a job whose outcome the mbtestJob exports can read.
ENGINE_API void wkeOnLoadUrlBegin(EngineView* view, LoadUrlBeginFn callback, void* parameter)
{
    Register(view, "wkeOnLoadUrlBegin", callback, parameter);
}

ENGINE_API void wkeOnLoadUrlEnd(EngineView* view, LoadUrlEndFn callback, void* parameter)
{
    Register(view, "wkeOnLoadUrlEnd", callback, parameter);
}

ENGINE_API void wkeOnDidCreateScriptContext(EngineView* view, DidCreateScriptContextFn callback,
                                            void* parameter)
{
    Register(view, "wkeOnDidCreateScriptContext", callback, parameter);
}

ENGINE_API void wkeOnWillReleaseScriptContext(EngineView* view, WillReleaseScriptContextFn callback,
                                              void* parameter)
{
    Register(view, "wkeOnWillReleaseScriptContext", callback, parameter);
}

ENGINE_API void wkeNetOnResponse(EngineView* view, NetResponseFn callback, void* parameter)
{
    Register(view, "wkeNetOnResponse", callback, parameter);
}

ENGINE_API void wkeOnMouseOverUrlChanged(EngineView* view, MouseOverUrlChangedFn callback,
                                         void* parameter)
{
    Register(view, "wkeOnMouseOverUrlChanged", callback, parameter);
}

ENGINE_API void wkeOnWillMediaLoad(EngineView* view, WillMediaLoadFn callback, void* parameter)
{
    Register(view, "wkeOnWillMediaLoad", callback, parameter);
}

// Does the work of Register itself so that the path can be logged with the name. The path is not
// stored in the view; only the callback and its parameter are, which lets Fire call them like
// those of an event.
ENGINE_API void wkeShowDevtools(EngineView* view, const wchar_t* path, DevtoolsFn callback,
                                void* parameter)
{
    Log("wkeShowDevtools", path);
    if (IsLive(view))
        view->callbacks["wkeShowDevtools"] =
            Registration{reinterpret_cast<void (*)()>(callback), parameter};
}

// Test exports.

MBTEST_API void ENGINE_CALL mbtestReset()
{
    // Brings the shared state back to its start between tests. The generation is read from the
    // environment again, which undoes an earlier mbtestSetGeneration.
    ClearLog();
    ClearJobs();
    ClearScript();
    SetInputHandled(false);
    SetInitialized(false);
    SetGeneration(enginerules::GenerationOfRun());
}

// Any value but 0 selects Early. The choice holds until the next call or mbtestReset.
MBTEST_API void ENGINE_CALL mbtestSetGeneration(int early)
{
    SetGeneration(early ? enginerules::Generation::Early : enginerules::Generation::Current);
}

MBTEST_API int ENGINE_CALL mbtestLogCount()
{
    return static_cast<int>(LogLines().size());
}

// The text belongs to the log, so the caller must not free it and should copy it before
// mbtestReset clears the log. An index outside 0 to mbtestLogCount() - 1 gives null.
MBTEST_API const char* ENGINE_CALL mbtestLogLine(int index)
{
    const auto& lines = LogLines();
    return index >= 0 && static_cast<std::size_t>(index) < lines.size()
               ? lines[static_cast<std::size_t>(index)].c_str()
               : nullptr;
}

MBTEST_API int ENGINE_CALL mbtestRefusalCount()
{
    return static_cast<int>(Refusals().size());
}

MBTEST_API const char* ENGINE_CALL mbtestRefusal(int index)
{
    const auto& refused = Refusals();
    return index >= 0 && static_cast<std::size_t>(index) < refused.size()
               ? refused[static_cast<std::size_t>(index)].c_str()
               : nullptr;
}

MBTEST_API void ENGINE_CALL mbtestSetInputHandled(bool handled)
{
    SetInputHandled(handled);
}

MBTEST_API void ENGINE_CALL mbtestSetContentSize(EngineView* view, int width, int height)
{
    if (!IsLive(view))
        return;
    // The flag is kept apart from the numbers, so that a content size of 0 by 0 can be told from
    // one never set.
    view->contentSizeSet = true;
    view->contentWidth = width;
    view->contentHeight = height;
}

MBTEST_API std::uint32_t ENGINE_CALL mbtestPatternPixel(int x, int y)
{
    return PatternPixel(x, y);
}

MBTEST_API int ENGINE_CALL mbtestViewCount()
{
    return ViewCount();
}

MBTEST_API void ENGINE_CALL mbtestSetTitle(EngineView* view, const wchar_t* title)
{
    if (IsLive(view))
        view->title = title ? title : L"";
}

// Returns 1 only for a live view whose load ScheduleLoad accepts. To change the address without a
// load, use mbtestSetUrl.
MBTEST_API int ENGINE_CALL mbtestNavigate(EngineView* view, const char* url)
{
    return IsLive(view) && ScheduleLoad(view, LogText(url)) ? 1 : 0;
}

MBTEST_API void ENGINE_CALL mbtestSetUrl(EngineView* view, const char* url)
{
    if (IsLive(view))
        view->url = LogText(url);
}

MBTEST_API ScriptValue ENGINE_CALL mbtestMakeValue(int kind, double number, const wchar_t* text)
{
    return MakeValue(kind, number, text);
}

MBTEST_API int ENGINE_CALL mbtestValueKind(ScriptValue value)
{
    return ValueKind(value);
}

MBTEST_API const wchar_t* ENGINE_CALL mbtestValueText(ScriptValue value)
{
    return ValueText(value);
}

MBTEST_API void ENGINE_CALL mbtestSetScriptResult(const char* script, ScriptValue value)
{
    SetScriptResult(LogText(script), value);
}

// Calls a bound function as from the view's main frame. For a view that is not live the frame is
// null, because taking it from the view would touch an object that may be gone.
MBTEST_API ScriptValue ENGINE_CALL mbtestCallBound(EngineView* view, const char* name, int count,
                                                   const wchar_t* const* arguments)
{
    std::vector<std::wstring> texts;
    // A null array or a count of 0 or less gives no arguments, and a null entry becomes an empty
    // text: count 2 with "a" and null gives "a" and "".
    for (int i = 0; arguments && i < count; ++i)
        texts.emplace_back(arguments[i] ? arguments[i] : L"");
    return CallBound(view, IsLive(view) ? &view->mainFrame : nullptr, LogText(name), texts);
}

MBTEST_API EngineFrame* ENGINE_CALL mbtestAddFrame(EngineView* view)
{
    if (!IsLive(view))
        return nullptr;
    // The address of this element is handed out below, so childFrames has to be a container whose
    // elements stay in place when more are added.
    EngineFrame& frame = view->childFrames.emplace_back();
    // Set before the script context is announced, so that a handler already sees a frame that
    // belongs to the view.
    frame.view = view;
    TellScriptContext(view, &frame, true);
    return &frame;
}

// Refuses the main frame and frames of other views. A frame removed once has no view any more, so
// removing it again does nothing.
MBTEST_API void ENGINE_CALL mbtestRemoveFrame(EngineView* view, EngineFrame* frame)
{
    if (!IsLive(view) || !frame || frame->view != view || frame == &view->mainFrame)
        return;
    // Announced while the frame still belongs to the view. The frame stays in childFrames
    // afterwards, so the caller's pointer remains usable for later checks.
    TellScriptContext(view, frame, false);
    frame->view = nullptr;
}

MBTEST_API ScriptValue ENGINE_CALL mbtestCallBoundInFrame(EngineView* view, EngineFrame* frame, const char* name,
                                                          int count, const wchar_t* const* arguments)
{
    std::vector<std::wstring> texts;
    for (int i = 0; arguments && i < count; ++i)
        texts.emplace_back(arguments[i] ? arguments[i] : L"");
    return CallBound(view, frame, LogText(name), texts);
}

// Asks only whether the navigation is allowed; no load is scheduled here, unlike in
// mbtestNavigate. A removed frame gives 0.
MBTEST_API int ENGINE_CALL mbtestNavigateFrame(EngineView* view, EngineFrame* frame, const char* url)
{
    return IsLive(view) && frame && frame->view == view && MayNavigate(view, LogText(url)) ? 1 : 0;
}

MBTEST_API EngineJob* ENGINE_CALL mbtestBeginRequest(EngineView* view, const char* url)
{
    return BeginRequest(view, enginerules::RequestAddress(LogText(url), Generation()));
}

MBTEST_API EngineJob* ENGINE_CALL mbtestLastJob()
{
    return LastJob();
}

MBTEST_API const char* ENGINE_CALL mbtestJobUrl(EngineJob* job)
{
    return job ? job->url.c_str() : nullptr;
}

MBTEST_API int ENGINE_CALL mbtestJobAnswer(EngineJob* job)
{
    return job ? job->answer : -1;
}

MBTEST_API int ENGINE_CALL mbtestJobAfterHandler(EngineJob* job)
{
    if (!job)
        return -1;
    // The numbers are what tests compare with, so they are written out rather than cast from the
    // enum, whose order can then change without changing them.
    switch (job->after) {
    case enginerules::AfterLoadUrlBegin::Answer:
        return 0;
    case enginerules::AfterLoadUrlBegin::LoadItself:
        return 1;
    case enginerules::AfterLoadUrlBegin::LoadThreadFault:
        return 2;
    case enginerules::AfterLoadUrlBegin::Cancelled:
        return 3;
    }
    return -1;
}

MBTEST_API const void* ENGINE_CALL mbtestJobData(EngineJob* job, int* size)
{
    const bool given = job && job->dataGiven;
    // A size of -1 means that no data was given, which keeps it apart from data of 0 bytes.
    if (size)
        *size = given ? static_cast<int>(job->data.size()) : -1;
    return given ? job->data.data() : nullptr;
}

MBTEST_API const char* ENGINE_CALL mbtestJobMimeType(EngineJob* job)
{
    return job ? job->mimeType.c_str() : nullptr;
}

MBTEST_API const wchar_t* ENGINE_CALL mbtestJobAnswerHeader(EngineJob* job, const wchar_t* name)
{
    if (!job || !name)
        return nullptr;
    const auto found = job->answerHeaders.find(name);
    return found == job->answerHeaders.end() ? nullptr : found->second.c_str();
}

MBTEST_API std::int64_t ENGINE_CALL mbtestFireEvent(EngineView* view, const char* registration,
                                                    const wchar_t* text)
{
    const std::string name = LogText(registration);
    const Registration* found = FindCallback(view, name);
    // A result of -1 can mean that nothing is registered under the name or that Fire has no branch
    // for it.
    return found ? Fire(view, name, *found, text) : -1;
}

MBTEST_API int ENGINE_CALL mbtestFirePrompt(EngineView* view, const wchar_t* message,
                                            const wchar_t* defaultText, const wchar_t** result)
{
    // Static, so that the text handed back outlives the call. The next call clears it, so a caller
    // copies the answer before prompting again.
    static EngineString answer;
    answer.text.clear();
    // Set early so that the caller has a valid empty text even when no handler is found.
    if (result)
        *result = answer.text.c_str();
    const Registration* found = FindCallback(view, "wkeOnPromptBox");
    if (!found)
        return -1;
    EngineString messageString{message ? message : L""};
    EngineString defaultString{defaultText ? defaultText : L""};
    const bool confirmed = reinterpret_cast<PromptBoxFn>(found->function)(
        view, found->parameter, &messageString, &defaultString, &answer);
    // Read again because the handler may have made the text grow, which can move its characters
    // and leave the first pointer stale.
    if (result)
        *result = answer.text.c_str();
    return confirmed ? 1 : 0;
}
