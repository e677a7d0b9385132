#include "../app/TestText.h"
#include "LauncherFixture.h"
#include "app/WideText.h"
#include "launcher/SettingsWindow.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowCommands.h"

#include <gmock/gmock.h>

#include <ostream>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kPanelAddress[] = "file:///orva:Index.html";
constexpr char kSettingsAddress[] = "file:///orva:set.html";
constexpr char kForeignPage[] = "http://127.0.0.1:1/x.html";

enum class Window { Panel, Settings };

const char* Name(Window window)
{
    return window == Window::Panel ? "panel" : "settings";
}

// Both windows open with their pages, as after the settings window was opened from the panel.
class PageGuard : public LauncherFixture {
protected:
    // With a generation (1: the 2019-era builds, 0: the current ones) the engine models that.
    explicit PageGuard(int early = -1)
    {
        if (early >= 0)
            mbtestSetGeneration(early);
        SetCfg("autoStart", "0");
        SetCfg("hidePanelStart", "1");
        SetCfg("ThreadRun", "0");
        SetCfg("winTop", "0");
        SetCfg("debug", "1");
        CreatePanel();
        OpenSettings();
        PumpMessages();
    }

    static EngineView* View(Window window)
    {
        return (window == Window::Panel ? Globals().mainWebView : Globals().settingsWebView).GetHandle();
    }
    static std::string Address(Window window)
    {
        return (window == Window::Panel ? Globals().mainWebView : Globals().settingsWebView).GetUrlRaw();
    }

    // A call of the page function from the main frame of the view's page, or from a frame inside
    // it; the kind of value it answered.
    static int Call(Window from, const char* name, std::vector<std::wstring> arguments, EngineFrame* frame)
    {
        while (arguments.size() < 6)
            arguments.emplace_back(L"undefined");
        std::vector<const wchar_t*> pointers;
        for (const std::wstring& argument : arguments)
            pointers.push_back(argument.c_str());
        const int count = static_cast<int>(pointers.size());
        return mbtestValueKind(frame ? mbtestCallBoundInFrame(View(from), frame, name, count, pointers.data())
                                     : mbtestCallBound(View(from), name, count, pointers.data()));
    }
};

// What one page function does when it acts, seen from outside.
struct BoundCall {
    const char* name;
    Window from;
};

// Calls the function with a command that leaves a trace; whether it did.
class BoundCallTraces : public PageGuard {
protected:
    bool Acts(const BoundCall& call, EngineFrame* frame = nullptr)
    {
        const std::string name = call.name;
        if (name == "sendMessage") {
            const int reply = Call(call.from, call.name,
                                   {L"listIcon", L"RUN", L"null|noHide", ToWide(folder + "x.exe"), L"", L""}, frame);
            EXPECT_EQ(reply, system.Lines("ShellExecute").empty() ? kMbUndefined : kMbBoolean);
            return !system.Lines("ShellExecute").empty();
        }
        if (name == "Debug") {
            EXPECT_EQ(Call(call.from, call.name, {L"debug", L"6001"}, frame), kMbUndefined);
            return !Engine("wkeReload").empty();
        }
        const int reply = Call(call.from, call.name, {L"cfg", L"save", L"winTop", L"1"}, frame);
        EXPECT_EQ(reply, StoredCfg("winTop") == "1" ? kMbBoolean : kMbUndefined);
        return StoredCfg("winTop") == "1";
    }
};

TEST_F(PageGuard, EachWindowTurnsTheEnginesDropOff)
{
    EXPECT_THAT(Engine("wkeSetDragDropEnable"), ElementsAre("wkeSetDragDropEnable 0", "wkeSetDragDropEnable 0"));
    EXPECT_THAT(Engine("wkeOnNavigation"), ::testing::SizeIs(2));
}

// The folder a generation of the engine puts before a page loaded by its bare name (with "\").
std::string EngineFolder(bool early)
{
    wchar_t path[MAX_PATH] = {};
    if (early) {
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        *wcsrchr(path, L'\\') = L'\0';
    } else {
        GetCurrentDirectoryW(MAX_PATH, path);
    }
    return Utf8(std::wstring_view(path)) + "\\";
}

std::string FileAddress(std::string path)
{
    for (char& c : path)
        c = c == '\\' ? '/' : c;
    return "file:///" + path;
}

class PageGuardOnEachGeneration : public PageGuard, public ::testing::WithParamInterface<int> {
protected:
    PageGuardOnEachGeneration() : PageGuard(GetParam()) {}
};

// The engine's forms of the program's own loads: the load's text until it commits, then the
// address the engine's URL parser made of it. Each view keeps its page and answers its calls.
TEST_P(PageGuardOnEachGeneration, EachWindowShowsItsOwnPageInTheEnginesFormAndAnswersItsCalls)
{
    const bool early = GetParam() == 1;
    const std::string folder = EngineFolder(early);
    EXPECT_EQ(Address(Window::Panel), early ? "orva:Index.html" : FileAddress(folder) + "orva:Index.html");
    EXPECT_EQ(Address(Window::Settings), FileAddress(folder) + "orva:set.html");
    EXPECT_STREQ(mbtestJobUrl(mbtestLastJob()), (FileAddress(folder) + "orva:set.html").c_str());
    Globals().mainWebView.LoadUrl(kPanelAddress);
    EXPECT_EQ(Address(Window::Panel), early ? "orva:Index.html" : folder + "orva:Index.html");
    PumpMessages();
    EXPECT_EQ(Address(Window::Panel), early ? "orva:Index.html" : FileAddress(folder) + "orva:Index.html");
    EXPECT_EQ(mbtestValueKind(mbtestCallBound(View(Window::Settings), "sendMessage_set", 6,
                                              std::vector<const wchar_t*>{L"cfg", L"save", L"winTop", L"1", L"", L""}.data())),
              kMbBoolean);
    EXPECT_EQ(StoredCfg("winTop"), "1");
}

INSTANTIATE_TEST_SUITE_P(Generations, PageGuardOnEachGeneration, ::testing::Values(1, 0),
                         [](const auto& info) { return std::string(info.param ? "Builds2019" : "CurrentBuilds"); });

// ---- navigations of the two views ----

struct NavigationCase {
    Window window;
    const char* url;
    bool allowed;
};

std::ostream& operator<<(std::ostream& out, const NavigationCase& c)
{
    return out << Name(c.window) << " to " << c.url;
}

class Navigations : public PageGuard, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(Navigations, GoOnOnlyToTheWindowsOwnPage)
{
    const NavigationCase& c = GetParam();
    const std::string shown = Address(c.window);
    EngineJob* const lastRequest = mbtestLastJob();
    EXPECT_EQ(mbtestNavigate(View(c.window), c.url), c.allowed ? 1 : 0);
    PumpMessages();
    if (c.allowed) {
        EXPECT_EQ(Address(c.window), c.url);
        EXPECT_STREQ(mbtestJobUrl(mbtestLastJob()), c.url);
    } else {
        // The page stays as it was and nothing is asked for.
        EXPECT_EQ(Address(c.window), shown);
        EXPECT_EQ(mbtestLastJob(), lastRequest);
    }
}

constexpr char kScriptAddress[] = "javascript:sendMessage('listIcon','RUN','null','C:\\\\x.exe','','')";

INSTANTIATE_TEST_SUITE_P(
    Panel, Navigations,
    ::testing::Values(NavigationCase{Window::Panel, kForeignPage, false},
                      NavigationCase{Window::Panel, "file:///C:/x.html", false},
                      NavigationCase{Window::Panel, "about:blank", false},
                      NavigationCase{Window::Panel, kScriptAddress, false},
                      NavigationCase{Window::Panel, kSettingsAddress, false},
                      NavigationCase{Window::Panel, "file:///orva:Index.html?x", false},
                      NavigationCase{Window::Panel, "file:///orva:ui/main.js", false},
                      NavigationCase{Window::Panel, kPanelAddress, true},
                      NavigationCase{Window::Panel, "FILE:///orva:INDEX.HTML", true},
                      NavigationCase{Window::Panel, "orva:Index.html", true}));

INSTANTIATE_TEST_SUITE_P(
    Settings, Navigations,
    ::testing::Values(NavigationCase{Window::Settings, kForeignPage, false},
                      NavigationCase{Window::Settings, "file:///C:/x.html", false},
                      NavigationCase{Window::Settings, "about:blank", false},
                      NavigationCase{Window::Settings, kScriptAddress, false},
                      NavigationCase{Window::Settings, kPanelAddress, false},
                      NavigationCase{Window::Settings, "file:///orva:set.html#x", false},
                      NavigationCase{Window::Settings, "file:///orva:ui/set.js", false},
                      NavigationCase{Window::Settings, kSettingsAddress, true},
                      NavigationCase{Window::Settings, "orva:SET.html", true}));

TEST_F(PageGuard, TheDeveloperReloadLoadsThePanelAgain)
{
    DoWindowCommand(cmd::kReload);
    PumpMessages();
    EXPECT_THAT(mbtestJobUrl(mbtestLastJob()), ::testing::EndsWith("/orva:Index.html"));
}

// A script's window.open makes a window of the engine's own unless the create-view handler
// answers none: neither page gets one, whatever address it asks for.
TEST_F(PageGuard, NeitherPageOpensAWindow)
{
    for (const Window window : {Window::Panel, Window::Settings}) {
        for (const wchar_t* url : {L"about:blank", L"file:///orva:Index.html", L"http://127.0.0.1:1/x.html"})
            EXPECT_EQ(mbtestFireEvent(View(window), "wkeOnCreateView", url), 0) << Name(window);
    }
}

// The engine asks the view's navigation callback about the frames inside its page too.
TEST_F(PageGuard, AFrameInsideEitherPageGoesToNoOtherPage)
{
    for (const Window window : {Window::Panel, Window::Settings}) {
        EngineFrame* frame = mbtestAddFrame(View(window));
        for (const char* url : {"about:srcdoc", "data:text/html,x", kForeignPage, "blob:file:///x"})
            EXPECT_EQ(mbtestNavigateFrame(View(window), frame, url), 0) << Name(window) << " " << url;
    }
}

// ---- the bound functions while a view shows another page ----

struct BridgeCase {
    BoundCall call;
    Window shownElsewhere;  // the view whose page is replaced
    const char* address;
    bool acts;
};

std::ostream& operator<<(std::ostream& out, const BridgeCase& c)
{
    return out << c.call.name << " while the " << Name(c.shownElsewhere) << " view shows '" << c.address << "'";
}

class BoundCalls : public BoundCallTraces, public ::testing::WithParamInterface<BridgeCase> {};

TEST_P(BoundCalls, ActOnlyWhileBothViewsShowTheProgramsPages)
{
    const BridgeCase& c = GetParam();
    mbtestSetUrl(View(c.shownElsewhere), c.address);
    EXPECT_EQ(Acts(c.call), c.acts);
}

constexpr BoundCall kPanelCall{"sendMessage", Window::Panel};
constexpr BoundCall kDebugCall{"Debug", Window::Panel};
constexpr BoundCall kSettingsCall{"sendMessage_set", Window::Settings};

INSTANTIATE_TEST_SUITE_P(
    Functions, BoundCalls,
    ::testing::Values(BridgeCase{kPanelCall, Window::Panel, kPanelAddress, true},
                      BridgeCase{kPanelCall, Window::Panel, kForeignPage, false},
                      BridgeCase{kPanelCall, Window::Panel, "about:blank", false},
                      // The engine binds every function into every page.
                      BridgeCase{kPanelCall, Window::Settings, kForeignPage, false},
                      // A view that has shown no page yet has nothing that could call.
                      BridgeCase{kPanelCall, Window::Settings, "", true},
                      BridgeCase{kDebugCall, Window::Panel, kPanelAddress, true},
                      BridgeCase{kDebugCall, Window::Panel, "file:///C:/x.html", false},
                      BridgeCase{kDebugCall, Window::Settings, kForeignPage, false},
                      BridgeCase{kSettingsCall, Window::Settings, kSettingsAddress, true},
                      BridgeCase{kSettingsCall, Window::Settings, kForeignPage, false},
                      BridgeCase{kSettingsCall, Window::Panel, "file:///C:/x.html", false},
                      // Each view's own page only: the panel's page in the settings view is
                      // not where the settings page's calls come from.
                      BridgeCase{kSettingsCall, Window::Settings, kPanelAddress, false}));

// ---- the frame a call comes from ----

struct FrameCase {
    BoundCall call;
    bool fromInnerFrame;  // a frame inside the view's page, such as a frame element's page
    bool acts;
};

std::ostream& operator<<(std::ostream& out, const FrameCase& c)
{
    return out << c.call.name << " from " << (c.fromInnerFrame ? "a frame inside " : "the main frame of ")
               << "the " << Name(c.call.from) << " page";
}

class CallingFrames : public BoundCallTraces, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(CallingFrames, ActOnlyFromTheMainFrameOfTheFunctionsOwnPage)
{
    const FrameCase& c = GetParam();
    EngineFrame* frame = c.fromInnerFrame ? mbtestAddFrame(View(c.call.from)) : nullptr;
    EXPECT_EQ(Acts(c.call, frame), c.acts);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, CallingFrames,
    // The engine binds the functions into top frames only: a frame inside has none to call.
    ::testing::Values(FrameCase{kPanelCall, false, true},
                      FrameCase{kPanelCall, true, false},
                      FrameCase{kDebugCall, true, false},
                      FrameCase{kSettingsCall, false, true},
                      FrameCase{kSettingsCall, true, false},
                      // The engine binds every function into both views' pages.
                      FrameCase{{"sendMessage", Window::Settings}, false, false},
                      FrameCase{{"Debug", Window::Settings}, false, false},
                      FrameCase{{"sendMessage_set", Window::Panel}, false, false}));

// With the engine's checks off, a frame's document calls the page's functions through `parent`,
// and such a call is the top frame's: no call is answered while a frame inside has a context.
class FramesInside : public BoundCallTraces, public ::testing::WithParamInterface<BoundCall> {};

TEST_P(FramesInside, StopEveryCallOfThePageUntilTheyGo)
{
    EngineFrame* frame = mbtestAddFrame(View(GetParam().from));
    EXPECT_FALSE(Acts(GetParam()));
    mbtestRemoveFrame(View(GetParam().from), frame);
    EXPECT_TRUE(Acts(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Functions, FramesInside, ::testing::Values(kPanelCall, kSettingsCall),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoundCallTraces, TheFramesOfALastDocumentGoWithIt)
{
    mbtestAddFrame(View(Window::Panel));
    ASSERT_FALSE(Acts(kPanelCall));
    Globals().mainWebView.LoadUrl("orva:Index.html");
    PumpMessages();
    EXPECT_TRUE(Acts(kPanelCall));
}

}  // namespace
