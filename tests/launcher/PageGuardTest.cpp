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
    PageGuard()
    {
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

TEST_F(PageGuard, EachWindowShowsItsOwnPageAndTurnsTheEnginesDropOff)
{
    EXPECT_EQ(Address(Window::Panel), kPanelAddress);
    EXPECT_EQ(Address(Window::Settings), kSettingsAddress);
    EXPECT_THAT(Engine("wkeSetDragDropEnable"), ElementsAre("wkeSetDragDropEnable 0", "wkeSetDragDropEnable 0"));
    EXPECT_THAT(Engine("wkeOnNavigation"), ::testing::SizeIs(2));
}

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
    EXPECT_STREQ(mbtestJobUrl(mbtestLastJob()), kPanelAddress);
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
    ::testing::Values(FrameCase{kPanelCall, false, true},
                      FrameCase{kPanelCall, true, false},
                      FrameCase{kDebugCall, true, false},
                      FrameCase{kSettingsCall, false, true},
                      FrameCase{kSettingsCall, true, false},
                      // The engine binds every function into both views' pages.
                      FrameCase{{"sendMessage", Window::Settings}, false, false},
                      FrameCase{{"Debug", Window::Settings}, false, false},
                      FrameCase{{"sendMessage_set", Window::Panel}, false, false}));

}  // namespace
