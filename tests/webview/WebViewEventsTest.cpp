#include "webview/WebView.h"

#include "EngineTestSupport.h"
#include "core/TextConvert.h"
#include "webview/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

class Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        mbtestReset();
        calls.clear();
        ASSERT_TRUE(view.Create(host.Handle(), false));
        PumpMessages();
        adapters = CallbackThunk::LiveCount();
    }

    std::int64_t Fire(const char* registration, const wchar_t* text = L"")
    {
        return mbtestFireEvent(view.GetHandle(), registration, text);
    }

    TestHost host;
    WebView view;
    std::size_t adapters = 0;
};

void FirstAlert(EngineView*, void*, const EngineString* message)
{
    calls.push_back("first " + std::to_string(wcslen(engine::wkeGetStringW(message))));
}

void SecondAlert(EngineView*, void* parameter, const EngineString* message)
{
    calls.push_back("second " + std::to_string(reinterpret_cast<std::intptr_t>(parameter)) + " " +
                    std::to_string(wcslen(engine::wkeGetStringW(message))));
}

TEST_F(Events, RegisteringTwiceCallsOnlyTheSecondHandler)
{
    view.OnAlertBox(FirstAlert);
    view.OnAlertBox(SecondAlert, reinterpret_cast<void*>(7));
    EXPECT_EQ(CallbackThunk::LiveCount(), adapters + 1);
    Fire("wkeOnAlertBox", L"hello");
    EXPECT_EQ(calls, (std::vector<std::string>{"second 7 5"}));
}

std::string requestedUrl;

bool ServePage(EngineView*, void*, const char* url, EngineJob* job)
{
    requestedUrl = url;
    engine::wkeNetSetData(job, "<html>", 6);
    return true;
}

bool LeaveToTheEngine(EngineView*, void*, const char* url, EngineJob*)
{
    requestedUrl = url;
    return false;
}

TEST_F(Events, TheUrlBeginHandlerGetsTheUtf8UrlAndItsAnswerReachesTheEngine)
{
    view.OnLoadUrlBegin(ServePage);
    view.LoadUrl("orva:\xD6\xD0.html");
    EXPECT_EQ(mbtestLastJob(), nullptr);  // asked later, from the engine's own message
    PumpMessages();
    EXPECT_EQ(requestedUrl, "orva:\xE4\xB8\xAD.html");
    EngineJob* job = mbtestLastJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(mbtestJobAnswer(job), 1);
    int size = 0;
    const void* data = mbtestJobData(job, &size);
    ASSERT_EQ(size, 6);
    EXPECT_EQ(std::string(static_cast<const char*>(data), 6), "<html>");
}

TEST_F(Events, ARequestLeftToTheEngineGetsNoData)
{
    view.OnLoadUrlBegin(LeaveToTheEngine);
    EngineJob* job = mbtestBeginRequest(view.GetHandle(), "https://example.invalid/");
    EXPECT_EQ(requestedUrl, "https://example.invalid/");
    EXPECT_EQ(mbtestJobAnswer(job), 0);
    int size = 0;
    EXPECT_EQ(mbtestJobData(job, &size), nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(mbtestJobAfterHandler(job), 1);  // the engine loads it itself
}

bool AnswerNoBytes(EngineView*, void*, const char*, EngineJob* job)
{
    static const char none = 0;
    engine::wkeNetSetData(job, &none, 0);
    return true;
}

bool AnswerNoBytesAndLeave(EngineView* view, void* parameter, const char* url, EngineJob* job)
{
    AnswerNoBytes(view, parameter, url, job);
    return false;
}

// An answer of no bytes sets nothing: the current builds load the request themselves whatever
// the handler answered; the earlier ones do so when it answered false, and fault on their load
// thread when it answered true.
TEST_F(Events, AnAnswerOfNoBytesSetsNothing)
{
    for (int early : {0, 1}) {
        mbtestSetGeneration(early);
        view.OnLoadUrlBegin(AnswerNoBytes);
        EngineJob* job = mbtestBeginRequest(view.GetHandle(), "https://example.invalid/");
        int size = 0;
        EXPECT_EQ(mbtestJobData(job, &size), nullptr) << early;
        EXPECT_EQ(mbtestJobAfterHandler(job), early ? 2 : 1) << early;
        view.OnLoadUrlBegin(AnswerNoBytesAndLeave);
        job = mbtestBeginRequest(view.GetHandle(), "https://example.invalid/");
        EXPECT_EQ(mbtestJobAfterHandler(job), 1) << early;
    }
    mbtestSetGeneration(0);
}

bool ServeAndLeave(EngineView* view, void* parameter, const char* url, EngineJob* job)
{
    ServePage(view, parameter, url, job);
    return false;
}

// Data once set is the answer on either generation, whatever the handler returns.
TEST_F(Events, SetDataIsTheAnswerWhateverTheHandlerReturns)
{
    for (int early : {0, 1}) {
        mbtestSetGeneration(early);
        view.OnLoadUrlBegin(ServeAndLeave);
        EngineJob* job = mbtestBeginRequest(view.GetHandle(), "https://example.invalid/");
        EXPECT_EQ(mbtestJobAfterHandler(job), 0) << early;
    }
    mbtestSetGeneration(0);
}

bool CancelAndAnswer(EngineView*, void*, const char*, EngineJob* job)
{
    engine::wkeNetCancelRequest(job);
    return true;
}

bool CancelAndLeave(EngineView*, void*, const char*, EngineJob* job)
{
    engine::wkeNetCancelRequest(job);
    return false;
}

bool ServeAndCancel(EngineView* view, void* parameter, const char* url, EngineJob* job)
{
    ServePage(view, parameter, url, job);
    engine::wkeNetCancelRequest(job);
    return true;
}

// A cancelled request ends with nothing loaded on either generation, whatever the handler
// returned and whatever bytes it set.
TEST_F(Events, ACancelledRequestEndsWithNothingLoaded)
{
    for (int early : {0, 1}) {
        mbtestSetGeneration(early);
        for (EventHandler<LoadUrlBeginFn> handler : {CancelAndAnswer, CancelAndLeave, ServeAndCancel}) {
            view.OnLoadUrlBegin(handler);
            EngineJob* job = mbtestBeginRequest(view.GetHandle(), "https://example.invalid/");
            EXPECT_EQ(mbtestJobAfterHandler(job), 3) << early;
        }
    }
    mbtestSetGeneration(0);
}

bool ConfirmYes(EngineView*, void*, const EngineString*)
{
    return true;
}

bool PromptWithText(EngineView*, void*, const EngineString*, const EngineString* defaultText,
                    EngineString* result)
{
    const std::wstring answer = std::wstring(engine::wkeGetStringW(defaultText)) + L"!";
    engine::wkeSetStringW(result, answer.c_str(), answer.size());
    return true;
}

TEST_F(Events, DialogAnswersReachTheEngine)
{
    view.OnConfirmBox(ConfirmYes);
    view.OnPromptBox(PromptWithText);
    EXPECT_EQ(Fire("wkeOnConfirmBox", L"sure?"), 1);
    const wchar_t* result = nullptr;
    EXPECT_EQ(mbtestFirePrompt(view.GetHandle(), L"name", L"abc", &result), 1);
    EXPECT_STREQ(result, L"abc!");
}

WebView* reRegistered = nullptr;

bool ConfirmNo(EngineView*, void*, const EngineString*)
{
    calls.push_back("no");
    return false;
}

bool ReRegisterItself(EngineView*, void*, const EngineString*)
{
    calls.push_back("re-register");
    reRegistered->OnConfirmBox(ConfirmNo);
    return true;
}

TEST_F(Events, AHandlerMayRegisterItsOwnEventAnew)
{
    reRegistered = &view;
    view.OnConfirmBox(ReRegisterItself);
    EXPECT_EQ(Fire("wkeOnConfirmBox"), 1);
    EXPECT_EQ(CallbackThunk::LiveCount(), adapters + 1);
    EXPECT_EQ(Fire("wkeOnConfirmBox"), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"re-register", "no"}));
}

void Devtools(EngineView*, void* parameter)
{
    calls.push_back("devtools " + std::to_string(reinterpret_cast<std::intptr_t>(parameter)));
}

TEST_F(Events, TheTwoDevtoolsOperationsShareOneAdapter)
{
    view.ShowDevtools(Devtools, "C:\\front_end\\inspector.html", reinterpret_cast<void*>(1));
    view.ShowDevtoolsRaw(Devtools, WideBytes(u"D:\\inspector.html"), reinterpret_cast<void*>(2));
    EXPECT_EQ(CallbackThunk::LiveCount(), adapters + 1);
    EXPECT_EQ(EngineLog("wkeShowDevtools"),
              (std::vector<std::string>{"wkeShowDevtools C:\\front_end\\inspector.html",
                                        "wkeShowDevtools D:\\inspector.html"}));
    Fire("wkeShowDevtools");
    EXPECT_EQ(calls, (std::vector<std::string>{"devtools 2"}));
}

// Every registration: its engine function, and the handler reached with the event's values.
struct Registration {
    const char* name;
    void (*registerHandler)(WebView&);
    const char* engineFunction;
    std::int64_t answer;
};

template <typename R, typename... A>
R Record(EngineView*, void* parameter, A...)
{
    calls.push_back(std::to_string(reinterpret_cast<std::intptr_t>(parameter)));
    if constexpr (!std::is_void_v<R>)
        return R(1);
}

void* const kParameter = reinterpret_cast<void*>(42);

const Registration kRegistrations[] = {
    {"TitleChanged", [](WebView& v) { v.OnTitleChanged(Record<void, const EngineString*>, kParameter); },
     "wkeOnTitleChanged", 0},
    {"URLChanged", [](WebView& v) { v.OnURLChanged(Record<void, const EngineString*>, kParameter); },
     "wkeOnURLChanged", 0},
    {"URLChanged2",
     [](WebView& v) { v.OnURLChanged2(Record<void, EngineFrame*, const EngineString*>, kParameter); },
     "wkeOnURLChanged2", 0},
    {"Navigation",
     [](WebView& v) { v.OnNavigation(Record<bool, int, EngineString*>, kParameter); },
     "wkeOnNavigation", 1},
    {"CreateView",
     [](WebView& v) {
         v.OnCreateView(Record<EngineView*, int, const EngineString*, const void*>, kParameter);
     },
     "wkeOnCreateView", 1},
    {"DocumentReady", [](WebView& v) { v.OnDocumentReady(Record<void>, kParameter); },
     "wkeOnDocumentReady", 0},
    {"DocumentReady2", [](WebView& v) { v.OnDocumentReady2(Record<void, EngineFrame*>, kParameter); },
     "wkeOnDocumentReady2", 0},
    {"LoadingFinish",
     [](WebView& v) {
         v.OnLoadingFinish(Record<void, const EngineString*, int, const EngineString*>, kParameter);
     },
     "wkeOnLoadingFinish", 0},
    {"Download", [](WebView& v) { v.OnDownload(Record<bool, const char*>, kParameter); },
     "wkeOnDownload", 1},
    {"Console",
     [](WebView& v) {
         v.OnConsole(Record<void, int, const EngineString*, const EngineString*, unsigned,
                            const EngineString*>,
                     kParameter);
     },
     "wkeOnConsole", 0},
    {"LoadUrlEnd",
     [](WebView& v) { v.OnLoadUrlEnd(Record<void, const char*, EngineJob*, void*, int>, kParameter); },
     "wkeOnLoadUrlEnd", 0},
    {"DidCreateScriptContext",
     [](WebView& v) {
         v.OnDidCreateScriptContext(Record<void, EngineFrame*, void*, int, int>, kParameter);
     },
     "wkeOnDidCreateScriptContext", 0},
    {"WillReleaseScriptContext",
     [](WebView& v) {
         v.OnWillReleaseScriptContext(Record<void, EngineFrame*, void*, int>, kParameter);
     },
     "wkeOnWillReleaseScriptContext", 0},
    {"NetResponse",
     [](WebView& v) { v.OnNetResponse(Record<bool, const char*, EngineJob*>, kParameter); },
     "wkeNetOnResponse", 1},
    {"MouseOverUrlChanged",
     [](WebView& v) { v.OnMouseOverUrlChanged(Record<void, const EngineString*>, kParameter); },
     "wkeOnMouseOverUrlChanged", 0},
    {"WillMediaLoad",
     [](WebView& v) { v.OnWillMediaLoad(Record<void, const char*, void*>, kParameter); },
     "wkeOnWillMediaLoad", 0},
};

class EveryRegistration : public Events, public ::testing::WithParamInterface<Registration> {};

TEST_P(EveryRegistration, ReachesItsHandlerWithTheParameter)
{
    mbtestReset();
    GetParam().registerHandler(view);
    EXPECT_EQ(EngineLog(), (std::vector<std::string>{GetParam().engineFunction}));
    EXPECT_EQ(CallbackThunk::LiveCount(), adapters + 1);
    EXPECT_EQ(Fire(GetParam().engineFunction) != 0, GetParam().answer != 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"42"}));
}

INSTANTIATE_TEST_SUITE_P(Events, EveryRegistration, ::testing::ValuesIn(kRegistrations),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
