#include "engine/chromium/PageEvents.h"

#include "engine/chromium/Base64.h"
#include "engine/chromium/BridgeAnswer.h"
#include "engine/chromium/EngineText.h"
#include "engine/chromium/PageRequests.h"
#include "engine/chromium/ScriptValues.h"
#include "engine/EngineRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

namespace rig {

namespace {

// Calls the callback registered under `registration` with the view, its parameter and the
// event's values.
template <typename Callback, typename... A>
void Tell(EngineView& view, const char* registration, A... arguments)
{
    if (const Registration* found = FindCallback(view, registration))
        reinterpret_cast<Callback>(found->function)(&view, found->parameter, arguments...);
}

// The same for a callback that answers; `otherwise` when none is registered.
template <typename Callback, typename... A>
bool Ask(EngineView& view, const char* registration, bool otherwise, A... arguments)
{
    const Registration* found = FindCallback(view, registration);
    return found
        ? reinterpret_cast<Callback>(found->function)(&view, found->parameter, arguments...)
        : otherwise;
}

void Fulfil(EngineView& view, const std::string& requestId, std::string_view body, const std::string& type,
    const AnswerHeaders& headers = {})
{
    ProtocolMessage answer;
    answer.SetJson("params", FulfilParams(requestId, body, type, headers).ToJson());
    Browser::Get().Send(view, "Fetch.fulfillRequest", std::move(answer));
}

// The engine's address of an address the browser shows or asks for.
std::string EngineAddressOf(const EngineView& view, const std::string& browserUrl)
{
    const auto found = view.engineAddresses.find(browserUrl);
    return found == view.engineAddresses.end() ? browserUrl : found->second;
}

// A window.open of the page: the create-view callback decides (content/browser/WebPageImpl.cpp,
// createWkeView); without one the engine opens a window of its own, as the browser does here.
bool MayOpenWindow(EngineView& view, const ProtocolMessage& call)
{
    const Registration* found = FindCallback(view, "wkeOnCreateView");
    if (!found)
        return true;
    const EngineString url {WideOf(call.Text("args[0].s"))};
    const EngineView* made = reinterpret_cast<CreateViewFn>(found->function)(&view, found->parameter, 0, &url, nullptr);
    return made != nullptr && made != &view;
}

std::string BoundCallAnswer(EngineView& view, ScriptValue result)
{
    std::string answer = ValueToPage(result);
    if (view.duringCall.empty() || answer.empty())
        return answer;
    ProtocolMessage runs;
    for (std::size_t i = 0; i < view.duringCall.size(); ++i)
        runs.SetText("x[" + std::to_string(i) + "]", view.duringCall[i]);
    view.duringCall.clear();
    answer.back() = ',';
    return answer + runs.ToJson().substr(1);
}

// content/browser/WebFrameClientImpl.cpp (didCreateScriptContext, willReleaseScriptContext):
// the program hears of the contexts of the frames inside the page, as many as the page holds.
void TellFrames(EngineView& view, std::int64_t count)
{
    while (Browser::Get().IsLive(&view) && static_cast<std::int64_t>(view.childFrames.size()) < count) {
        EngineFrame& frame = view.childFrames.emplace_back();
        frame.view = &view;
        Tell<DidCreateScriptContextFn>(view, "wkeOnDidCreateScriptContext", &frame, nullptr, 0, 0);
    }
    while (Browser::Get().IsLive(&view) && static_cast<std::int64_t>(view.childFrames.size()) > count) {
        Tell<WillReleaseScriptContextFn>(view, "wkeOnWillReleaseScriptContext", &view.childFrames.back(), nullptr, 0);
        if (Browser::Get().IsLive(&view))
            view.childFrames.pop_back();
    }
}

// The call is the text of the request's body, taken as it came.
void ServeBoundCall(EngineView& view, const std::string& requestId, std::string text)
{
    const std::optional<ProtocolMessage> call = ProtocolMessage::Parse(std::move(text));
    if (call && call->Text("name") == kNewWindowsCall) {
        Fulfil(view, requestId, view.newWindows ? "{\"k\":\"b\",\"s\":\"true\"}" : "{\"k\":\"b\",\"s\":\"false\"}",
               "application/json; charset=utf-8");
        return;
    }
    if (call && call->Text("name") == kCreateViewCall) {
        ++view.blocked;
        const bool open = MayOpenWindow(view, *call);
        if (!Browser::Get().IsLive(&view))
            return;
        --view.blocked;
        Fulfil(view, requestId, open ? "{\"k\":\"b\",\"s\":\"true\"}" : "{\"k\":\"u\",\"s\":\"\"}",
               "application/json; charset=utf-8");
        return;
    }
    if (call)
        TellFrames(view, call->Integer("f"));
    if (!Browser::Get().IsLive(&view))
        return;
    ScriptValue result = 0;
    const Binding* binding = call ? Browser::Get().FindBinding(call->Text("name")) : nullptr;
    if (binding && binding->function) {
        // wke/wkeJsBind.cpp (functionCallbackImpl): every call gets an execution state of its own,
        // made in the context of the function, which is the top frame of the view's page.
        ScriptExec* exec = Browser::Get().NewState(&view);
        for (int i = 0; i < call->Count("args"); ++i)
            exec->arguments.push_back(ValueFromPage(*call, "args[" + std::to_string(i) + "]"));
        ++view.blocked;
        ++view.calls;
        result = binding->function(exec, binding->parameter);
        if (!Browser::Get().IsLive(&view))
            return;
        --view.calls;
        --view.blocked;
    }
    if (!Browser::Get().IsLive(&view))
        return;
    Fulfil(view, requestId, BoundCallAnswer(view, result), "application/json; charset=utf-8");
}

void FailRequest(EngineView& view, const std::string& requestId, const char* reason)
{
    ProtocolMessage fail;
    fail.SetText("params.requestId", requestId).SetText("params.errorReason", reason);
    Browser::Get().Send(view, "Fetch.failRequest", std::move(fail));
}

// The engine's own loading of a request: a local file it reads itself, inline data and loopback
// hosts the browser loads, any other host is out of reach on this machine.
void LoadAsTheEngine(EngineView& view, const std::string& requestId, const std::string& url, const EngineJob& job)
{
    if (job.url.compare(0, 5, "file:") == 0) {
        const std::optional<ByteArray> bytes = ReadLocalFile(enginerules::LocalFileOfAddress(job.url));
        if (!bytes) {
            FailRequest(view, requestId, "Failed");
            return;
        }
        Fulfil(view, requestId, {reinterpret_cast<const char*>(bytes->data()), bytes->size()},
            AnswerType(job.url, *bytes));
        return;
    }
    if (!MayLoadItself(url)) {
        FailRequest(view, requestId, "InternetDisconnected");
        return;
    }
    ProtocolMessage leave;
    leave.SetText("params.requestId", requestId);
    Browser::Get().Send(view, "Fetch.continueRequest", std::move(leave));
}

void ServeResource(EngineView& view, const std::string& requestId, const std::string& url)
{
    EngineJob job;
    const enginerules::Generation generation = enginerules::GenerationOfRun();
    job.url = enginerules::RequestAddress(EngineAddressOf(view, UnescapeAddress(url)), generation);
    const bool answered =
        Ask<LoadUrlBeginFn>(view, "wkeOnLoadUrlBegin", false, job.url.c_str(), &job);
    if (!Browser::Get().IsLive(&view))
        return;
    switch (enginerules::AfterHandler(answered, job.dataGiven, job.cancelled, generation)) {
    case enginerules::AfterLoadUrlBegin::Answer:
        // The type the handler gave, as the engine answers with it; the engine's own guess
        // otherwise.
        Fulfil(view, requestId, {reinterpret_cast<const char*>(job.data.data()), job.data.size()},
            job.mimeType.empty() ? AnswerType(job.url, job.data) : job.mimeType, job.answerHeaders);
        return;
    case enginerules::AfterLoadUrlBegin::LoadItself:
        LoadAsTheEngine(view, requestId, url, job);
        return;
    case enginerules::AfterLoadUrlBegin::Cancelled:
        // As the current builds fail it (BlackListCancelTask): the page sees an error.
        FailRequest(view, requestId, "Failed");
        return;
    case enginerules::AfterLoadUrlBegin::LoadThreadFault:
        // The engine does not survive it: neither does the program here.
        std::fprintf(stderr, "mb.dll: %s was answered without data: the engine's load thread fails\n", job.url.c_str());
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 0xC0000005);
    }
}

// A page that a frame of the view is to show: the navigation callback decides whether the
// browser may ask for it. The browser does not say what started the navigation, so every one
// is reported as the same kind.
bool MayNavigate(EngineView& view, const std::string& url)
{
    EngineString address {WideOf(EngineAddressOf(view, UnescapeAddress(url)))};
    return Ask<NavigationFn>(view, "wkeOnNavigation", true, 0, &address);
}

// An aborted document request ends its navigation before anything is shown: the frame keeps
// the page it had, where any other failure would show the browser's error page.
void CancelNavigation(EngineView& view, const std::string& requestId)
{
    FailRequest(view, requestId, "Aborted");
}

std::string CallingDocument(const std::string& text)
{
    const std::optional<ProtocolMessage> call = ProtocolMessage::Parse(text);
    return call && !call->Text("name").starts_with('\1') ? call->Text("d") : std::string();
}

void ServeHeldCalls(EngineView& view)
{
    while (!view.heldCalls.empty() && Browser::Get().IsLive(&view)) {
        auto [requestId, text] = std::move(view.heldCalls.front());
        view.heldCalls.pop_front();
        if (const std::string document = CallingDocument(text); !document.empty() && document != view.document) {
            view.document = document;
            view.toldNewDocument = false;
        }
        ServeBoundCall(view, requestId, std::move(text));
    }
}

// The view's new document has its script context: the callback hears of it, then the calls
// that waited for it are served.
void TellDocumentMade(EngineView& view)
{
    Tell<DidCreateScriptContextFn>(view, "wkeOnDidCreateScriptContext", &view.frame, nullptr, 0, 0);
    if (!Browser::Get().IsLive(&view))
        return;
    view.toldNewDocument = true;
    ServeHeldCalls(view);
}

std::map<UINT_PTR, EngineView*>& HoldTimers()
{
    static std::map<UINT_PTR, EngineView*> timers;
    return timers;
}

// How long the calls of a document the browser has not yet told of wait for its commit.
constexpr UINT kCommitWaitMs = 2000;

// No commit came for the document whose calls wait: it replaced the last one without one.
void CALLBACK OnHoldOver(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    EngineView* view = HoldTimers()[timer];
    HoldTimers().erase(timer);
    if (!Browser::Get().IsLive(view) || view->heldCalls.empty())
        return;
    TellDocumentMade(*view);
}

void OnRequestPaused(EngineView& view, const ProtocolMessage& event)
{
    const std::string requestId = event.Text("params.requestId");
    const std::string url = event.Text("params.request.url");
    // A form sent to the address is a navigation, never a call.
    if (url == BoundCallUrl() && event.Text("params.resourceType") == "XHR") {
        const std::string text = event.Text("params.request.postData");
        const std::string document = CallingDocument(text);
        if (!view.heldCalls.empty() || (!document.empty() && document != view.document && !view.toldNewDocument)) {
            view.heldCalls.emplace_back(requestId, text);
            if (view.heldCalls.size() == 1)
                HoldTimers()[SetTimer(nullptr, 0, kCommitWaitMs, OnHoldOver)] = &view;
            return;
        }
        view.heldCalls.emplace_back(requestId, text);
        ServeHeldCalls(view);
        return;
    }
    if (event.Text("params.resourceType") == "Document") {
        const bool allowed = MayNavigate(view, url);
        if (!Browser::Get().IsLive(&view))
            return;
        if (!allowed) {
            CancelNavigation(view, requestId);
            return;
        }
        if (event.Text("params.frameId") == view.frameId || view.frameId.empty()) {
            view.allowedUrl = url;
            view.documentAsked = true;
        }
    }
    ServeResource(view, requestId, url);
}

// Alerts are acknowledged and confirms and prompts declined when nothing is registered.
void OnDialog(EngineView& view, const ProtocolMessage& event)
{
    const std::string type = event.Text("params.type");
    const EngineString message {WideOf(event.Text("params.message"))};
    const EngineString defaultText {WideOf(event.Text("params.defaultPrompt"))};
    EngineString result;
    bool accept = true;
    ++view.blocked;
    if (type == "alert")
        Tell<AlertBoxFn>(view, "wkeOnAlertBox", &message);
    else if (type == "confirm")
        accept = Ask<ConfirmBoxFn>(view, "wkeOnConfirmBox", false, &message);
    else if (type == "prompt")
        accept = Ask<PromptBoxFn>(view, "wkeOnPromptBox", false, &message, &defaultText, &result);
    --view.blocked;
    if (!Browser::Get().IsLive(&view))
        return;
    ProtocolMessage answer;
    answer.SetBool("params.accept", accept);
    if (type == "prompt" && accept)
        answer.SetText("params.promptText", Utf8Of(result.text));
    Browser::Get().Send(view, "Page.handleJavaScriptDialog", std::move(answer));
}

// Only what changed is reported, and nothing when nothing did.
// The browser keeps one default background per page, for all its clients: when another client
// of the page leaves, the page is opaque again. A transparent view's picture without a single
// transparent pixel sets it again, and the next picture has it.
void KeepTransparent(EngineView& view, const PagePixels& image)
{
    const auto seeThrough = [](std::uint32_t pixel) { return (pixel >> 24) != 0xFF; };
    if (view.transparent && std::none_of(image.pixels.begin(), image.pixels.end(), seeThrough))
        SendDefaultBackground(view);
}

void ShowFrame(EngineView& view, const std::optional<PagePixels>& image)
{
    if (!image || view.width <= 0 || view.height <= 0)
        return;
    KeepTransparent(view, *image);
    view.surface.Resize(view.width, view.height);
    if (const std::optional<RECT> changed = view.surface.Show(*image))
        Tell<PaintUpdatedFn>(view, "wkeOnPaintUpdated", view.surface.Dc(), changed->left, changed->top,
            changed->right - changed->left, changed->bottom - changed->top);
}

// One timer of its kind per view, set again when it is asked for again before it fires.
class ViewTimers {
public:
    explicit ViewTimers(TIMERPROC procedure) : procedure_(procedure) {}

    void Set(EngineView& view, UINT ms)
    {
        for (const auto& [timer, owner] : timers_) {
            if (owner == &view) {
                SetTimer(nullptr, timer, ms, procedure_);
                return;
            }
        }
        if (const UINT_PTR timer = SetTimer(nullptr, 0, ms, procedure_))
            timers_.emplace(timer, &view);
    }
    // The timer's view while it is live; the timer is gone either way.
    EngineView* Take(UINT_PTR timer)
    {
        KillTimer(nullptr, timer);
        const auto found = timers_.find(timer);
        if (found == timers_.end())
            return nullptr;
        EngineView* view = found->second;
        timers_.erase(found);
        return Browser::Get().IsLive(view) ? view : nullptr;
    }

private:
    TIMERPROC procedure_;
    std::map<UINT_PTR, EngineView*> timers_;
};

bool HostShown(const EngineView& view)
{
    return view.host && IsWindowVisible(view.host);
}

// The browser drops the frames it makes while two wait for their acknowledgement, and sends
// none once the page stops changing; a capture after the frames settle shows the last state.
constexpr UINT kSettleMs = 250;
void CALLBACK OnFramesSettled(HWND, UINT, UINT_PTR timer, DWORD);
ViewTimers settleTimers(OnFramesSettled);

void CALLBACK OnFramesSettled(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (EngineView* view = settleTimers.Take(timer); view && HostShown(*view))
        ShowFrame(*view, CapturePage(*view));
}

ProtocolMessage ScreencastCommand()
{
    ProtocolMessage screencast;
    screencast.SetText("params.format", "png");
    return screencast;
}

// A hidden view asks for no pictures: the pictures start again, with the page as it is then,
// once its host shows.
constexpr UINT kShownPollMs = 50;
void CALLBACK OnHiddenPoll(HWND, UINT, UINT_PTR timer, DWORD);
ViewTimers hiddenPolls(OnHiddenPoll);

void CALLBACK OnHiddenPoll(HWND, UINT, UINT_PTR timer, DWORD)
{
    EngineView* view = hiddenPolls.Take(timer);
    if (!view)
        return;
    if (!HostShown(*view)) {
        hiddenPolls.Set(*view, kShownPollMs);
        return;
    }
    view->picturesPaused = false;
    view->lastFrame.clear();
    Browser::Get().Send(*view, "Page.startScreencast", ScreencastCommand());
    ShowFrame(*view, CapturePage(*view));
}

// A loaded page is shown as it is then, whatever frames the browser sent or dropped while it
// loaded: a view shown from the start has no later show that would take its picture.
void ShowLoadedPage(EngineView& view)
{
    if (view.picturesPaused || !HostShown(view))
        return;
    Browser::Get().Send(view, "Page.startScreencast", ScreencastCommand());
    settleTimers.Set(view, kSettleMs);
}

void PausePictures(EngineView& view)
{
    Browser::Get().Send(view, "Page.stopScreencast");
    StartPicturesOnceShown(view);
}

// A frame is shown from a timer, which waits for the thread's input and other messages; of the
// frames that come meanwhile only the latest is decoded. A capture makes the browser send a
// frame of its own, the same picture again: taken as a change, it would ask for the next
// capture, and so on for as long as the page is open.
void CALLBACK OnFrameDue(HWND, UINT, UINT_PTR timer, DWORD);
ViewTimers frameTimers(OnFrameDue);

void CALLBACK OnFrameDue(HWND, UINT, UINT_PTR timer, DWORD)
{
    EngineView* view = frameTimers.Take(timer);
    if (!view || view->dueFrame.empty())
        return;
    std::string data = std::exchange(view->dueFrame, {});
    if (data == view->lastFrame)
        return;
    view->lastFrame = std::move(data);
    const std::optional<ByteArray> png = Base64Decode(view->lastFrame);
    ShowFrame(*view, png ? DecodeImage(*png) : std::nullopt);
    settleTimers.Set(*view, kSettleMs);
}

void OnFrame(EngineView& view, const ProtocolMessage& event)
{
    ProtocolMessage ack;
    ack.SetNumber("params.sessionId", event.Number("params.sessionId"));
    Browser::Get().Send(view, "Page.screencastFrameAck", std::move(ack));
    if (view.picturesPaused)
        return;
    if (!HostShown(view)) {
        PausePictures(view);
        return;
    }
    const bool due = !view.dueFrame.empty();
    view.dueFrame = event.Text("params.data");
    if (!due)
        frameTimers.Set(view, 0);
}

void FinishLoad(EngineView& view, bool failed, const std::string& reason)
{
    if (!view.loading)
        return;
    view.loading = false;
    view.loadFailed = failed;
    const EngineString url {WideOf(view.url)};
    const EngineString why {WideOf(reason)};
    Tell<LoadingFinishFn>(view, "wkeOnLoadingFinish", &url, failed ? 1 : 0, &why);
}

// A frame inside the page came to show a document the browser did not ask for (a source text, a
// blank or written document): the engine asks the navigation callback about child frames too,
// so a refused one is emptied.
void OnChildNavigated(EngineView& view, const ProtocolMessage& event)
{
    const std::string url = event.Text("params.frame.url");
    // content/browser/WebFrameClientImpl.cpp (didCommitProvisionalLoad): a frame's commit is
    // told as the view's address change too.
    const EngineString told {WideOf(url)};
    Tell<UrlChangedFn>(view, "wkeOnURLChanged", &told);
    if (url.empty() || url == "about:blank" || !Browser::Get().IsLive(&view) || MayNavigate(view, url) ||
        !Browser::Get().IsLive(&view))
        return;
    ProtocolMessage empty;
    empty.SetText("params.frameId", event.Text("params.frame.id")).SetText("params.url", "about:blank");
    Browser::Get().Send(view, "Page.navigate", std::move(empty));
}

void OnNavigated(EngineView& view, const ProtocolMessage& event)
{
    if (event.Has("params.frame.parentId")) {
        OnChildNavigated(view, event);
        return;
    }
    view.frameId = event.Text("params.frame.id");
    const std::string shown = event.Text("params.frame.url");
    // A new document: the frames of the last one go, it commits and then its context is made
    // (content/browser/WebFrameClientImpl.cpp). The text of a javascript: address replaces the
    // document with no request and no commit (core/loader/FrameLoader.cpp).
    const bool replaced = !std::exchange(view.documentAsked, false) && shown == view.shown;
    view.shown = shown;
    TellFrames(view, 0);
    if (!Browser::Get().IsLive(&view))
        return;
    if (replaced) {
        TellDocumentMade(view);
        return;
    }
    view.url = EngineAddressOf(view, shown);
    // The browser shows a blank page or a history step without asking for anything, so the
    // callback decides it once shown; a refused one gives the view its last page back, and no
    // step is left to go back or forward to. Until that page is back the view answers the
    // address of the refused one, which no bound call is answered from.
    Browser::Get().Send(view, "Page.resetNavigationHistory");
    if (shown != view.allowedUrl && !view.allowedUrl.empty() && !event.Has("params.frame.unreachableUrl")) {
        const std::string back = view.allowedUrl;
        if (!MayNavigate(view, shown)) {
            if (Browser::Get().IsLive(&view))
                TellDocumentMade(view);
            if (Browser::Get().IsLive(&view))
                Browse(view, back);
            return;
        }
    }
    const EngineString url {WideOf(view.url)};
    Tell<UrlChangedFn>(view, "wkeOnURLChanged", &url);
    if (Browser::Get().IsLive(&view))
        Tell<UrlChanged2Fn>(view, "wkeOnURLChanged2", &view.frame, &url);
    if (Browser::Get().IsLive(&view))
        TellDocumentMade(view);
}

void OnTitle(EngineView& view, const std::string& title)
{
    std::wstring wide = WideOf(title);
    if (wide == view.title)
        return;
    view.title = std::move(wide);
    const EngineString text {view.title};
    Tell<TitleChangedFn>(view, "wkeOnTitleChanged", &text);
}

void AskTitle(EngineView& view)
{
    ProtocolMessage evaluate;
    evaluate.SetText("params.expression", "document.title");
    EngineView* target = &view;
    Browser::Get().Send(
        view, "Runtime.evaluate", std::move(evaluate), [target](const ProtocolMessage& reply) {
            if (Browser::Get().IsLive(target) && !reply.Has("error"))
                OnTitle(*target, reply.Text("result.result.value"));
        });
}

void OnDocumentReady(EngineView& view)
{
    AskTitle(view);
    view.documentReady = true;
    Tell<DocumentReadyFn>(view, "wkeOnDocumentReady");
    Tell<DocumentReady2Fn>(view, "wkeOnDocumentReady2", &view.frame);
}

}  // namespace

std::optional<PagePixels> CapturePage(EngineView& view)
{
    ProtocolMessage capture;
    capture.SetText("params.format", "png");
    const std::optional<ProtocolMessage> shot = Browser::Get().Call(view, "Page.captureScreenshot", std::move(capture));
    const std::optional<ByteArray> png = shot ? Base64Decode(shot->Text("result.data")) : std::nullopt;
    return png ? DecodeImage(*png) : std::nullopt;
}

void SendDefaultBackground(EngineView& view)
{
    ProtocolMessage background;
    if (view.transparent)
        background.SetNumber("params.color.r", 0)
            .SetNumber("params.color.g", 0)
            .SetNumber("params.color.b", 0)
            .SetNumber("params.color.a", 0);
    Browser::Get().Send(view, "Emulation.setDefaultBackgroundColorOverride", std::move(background));
}

void StartPicturesOnceShown(EngineView& view)
{
    view.picturesPaused = true;
    view.dueFrame.clear();
    hiddenPolls.Set(view, kShownPollMs);
}

const Registration* FindCallback(const EngineView& view, const std::string& registration)
{
    const auto found = view.callbacks.find(registration);
    return found == view.callbacks.end() || !found->second.function ? nullptr : &found->second;
}

void OnPageEvent(EngineView& view, const std::string& method, const ProtocolMessage& event)
{
    if (method == "Fetch.requestPaused")
        OnRequestPaused(view, event);
    else if (method == "Page.javascriptDialogOpening")
        OnDialog(view, event);
    else if (method == "Page.screencastFrame")
        OnFrame(view, event);
    else if (method == "Page.frameNavigated")
        OnNavigated(view, event);
    else if (method == "Page.domContentEventFired")
        OnDocumentReady(view);
    else if (method == "Page.loadEventFired") {
        AskTitle(view);
        ShowLoadedPage(view);
        FinishLoad(view, false, {});
    } else if (method == "Inspector.targetCrashed")
        OnPageGone(view);
}

void OnPageGone(EngineView& view)
{
    view.session.clear();
    FinishLoad(view, true, "the page is gone");
}

void Navigate(EngineView& view, const std::string& text)
{
    // The browser cannot show an address of a scheme of the engine's own: it shows it under
    // "file:///", where the page's files resolve as the engine resolves them.
    const std::string address = enginerules::ParsedAddress(text);
    const bool ownScheme = address.find("://") == std::string::npos && address.find(':') != std::string::npos &&
        address.compare(0, 5, "file:") != 0 && !MayLoadItself(address) && address.compare(0, 11, "javascript:") != 0;
    const std::string shown = ownScheme ? "file:///" + address : address;
    view.engineAddresses[shown] = address;
    view.url = text;
    Browse(view, shown);
}

void Browse(EngineView& view, const std::string& url)
{
    view.loading = true;
    view.loadFailed = false;
    view.documentReady = false;
    ProtocolMessage navigate;
    navigate.SetText("params.url", url);
    EngineView* target = &view;
    Browser::Get().Send(
        view, "Page.navigate", std::move(navigate), [target](const ProtocolMessage& reply) {
            if (!Browser::Get().IsLive(target))
                return;
            const std::string error =
                reply.Has("error") ? reply.Text("error.message") : reply.Text("result.errorText");
            if (!error.empty())
                FinishLoad(*target, true, error);
        });
    if (view.session.empty())
        FinishLoad(view, true, "no page");
}

}  // namespace rig
