#include "../app/TestText.h"
#include "LauncherFixture.h"
#include "launcher/Settings.h"
#include "launcher/WindowRoutines.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MainWindow : public LauncherFixture {
protected:
    // A hidden start is the default here; a test of showing overrides it before CreatePanel.
    MainWindow()
    {
        SetCfg("autoStart", "0");
        SetCfg("hidePanelStart", "1");
    }

    static RECT Bounds(HWND window)
    {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        return bounds;
    }
    // Halves are cut off toward zero: a screen of 1920 and a size of 885 give 960 - 442.5 = 517.5,
    // so 517.
    static int Centred(int screen, int size) { return static_cast<int>(std::trunc(screen / 2.0 - size / 2.0)); }
};

TEST_F(MainWindow, AFirstStartAt144DpiZoomsTo150AndScalesTheCentredPanel)
{
    // 144 / 96 = 1.5, which turns the panel's 590 by 540 into 885 by 810.
    State().dpi = 144;
    const RECT bounds = Bounds(CreatePanel());
    EXPECT_EQ(bounds.right - bounds.left, 885);
    EXPECT_EQ(bounds.bottom - bounds.top, 810);
    EXPECT_EQ(bounds.left, Centred(GetSystemMetrics(SM_CXSCREEN), 885));
    EXPECT_EQ(bounds.top, Centred(GetSystemMetrics(SM_CYSCREEN), 810));
    // The zoom is written to the file as well as used, so the next start finds it.
    EXPECT_EQ(StoredCfg("zoomLevel"), "150");
    EXPECT_EQ(Config().zoomLevel, 150);
    EXPECT_THAT(Engine("wkeSetZoomFactor"), ElementsAre("wkeSetZoomFactor 1.5"));
}

TEST_F(MainWindow, ASecondStartKeepsTheSavedRectangle)
{
    State().dpi = 144;
    // A stored rectangle marks a later start: it is taken as it is, without scaling by 1.5, and no
    // zoom is written.
    SetCfg("top", "20");
    SetCfg("left", "30");
    SetCfg("height", "600");
    SetCfg("width", "700");
    const RECT bounds = Bounds(CreatePanel());
    EXPECT_EQ(bounds.left, 30);
    EXPECT_EQ(bounds.top, 20);
    EXPECT_EQ(bounds.right - bounds.left, 700);
    EXPECT_EQ(bounds.bottom - bounds.top, 600);
    EXPECT_EQ(StoredCfg("zoomLevel"), "<missing>");
}

TEST_F(MainWindow, AFirstStartAt96DpiKeepsTheSizeAndWritesNoZoom)
{
    const RECT bounds = Bounds(CreatePanel());
    // The plain size, which the other tests take as their base.
    EXPECT_EQ(bounds.right - bounds.left, 590);
    EXPECT_EQ(bounds.bottom - bounds.top, 540);
    EXPECT_EQ(StoredCfg("zoomLevel"), "<missing>");
}

TEST_F(MainWindow, StartingHiddenLoadsThePanelPageAndKeepsTheWindowHidden)
{
    const HWND window = CreatePanel();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(State().panelVisible, 0);
    EXPECT_EQ(State().webViewReady, 1);
    EXPECT_EQ(Globals().mainWindowReady, 1);
    EXPECT_THAT(Engine("wkeLoadURLW"), ElementsAre("wkeLoadURLW file:///orva:Index.html"));
    EXPECT_THAT(Engine("wkeJsBindFunction"), ElementsAre("wkeJsBindFunction sendMessage 6"));
    EXPECT_THAT(Engine("wkeSetCspCheckEnable"), ElementsAre("wkeSetCspCheckEnable 0"));
    EXPECT_THAT(Engine("wkeSetDeviceParameter"), ElementsAre("wkeSetDeviceParameter navigator.platform Linux 0 0"));
    EXPECT_THAT(Engine("wkeSetCookieJarFullPath"), ElementsAre("wkeSetCookieJarFullPath " + Utf8(folder) + "web\\cookies.dat"));
    // A hidden start must not take the foreground from the program in use.
    EXPECT_THAT(system.Lines("TakeForeground"), IsEmpty());
}

TEST_F(MainWindow, DeveloperModeBindsTheDebugFunctionToo)
{
    SetCfg("debug", "1");
    CreatePanel();
    EXPECT_THAT(Engine("wkeJsBindFunction"),
                ElementsAre("wkeJsBindFunction sendMessage 6", "wkeJsBindFunction Debug 5"));
}

TEST_F(MainWindow, ASavedPositionOffEveryMonitorIsPulledBack)
{
    SetCfg("left", "-5000");
    SetCfg("top", "9000");
    // Each edge moves just as far as needed: the left comes to 0, and the bottom rests on the
    // screen's lower edge with the height kept.
    const RECT bounds = Bounds(CreatePanel());
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(MainWindow, AStoredZoomIsUsedWithinItsBounds)
{
    SetCfg("zoomLevel", "50");
    CreatePanel();
    // The view exists already, so the load applies the new zoom to it at once. The value 1000 is
    // held to 600, a factor of 6, as 50 was raised to 70.
    SetCfg("zoomLevel", "1000");
    LoadConfig();
    // 0.7 as the float the engine takes.
    EXPECT_THAT(Engine("wkeSetZoomFactor"),
                ElementsAre(::testing::StartsWith("wkeSetZoomFactor 0.6999999"), "wkeSetZoomFactor 6"));
}

TEST_F(MainWindow, ALaterSettingsLoadAppliesTheViewsOptionsAndTellsThePage)
{
    CreatePanel();
    // Drops the calls made at the start, so the single script and zoom call below come from the
    // later load.
    mbtestReset();
    SetCfg("lockPanelSize", "1");
    LoadConfig();
    EXPECT_THAT(Engine("wkeRunJSW"), ElementsAre("wkeRunJSW javascript:loadCfg();"));
    EXPECT_THAT(Engine("wkeSetZoomFactor"), ElementsAre("wkeSetZoomFactor 1"));
}

TEST_F(MainWindow, ShowingBringsThePanelToTheFrontAndLeavesTopmostToTheSetting)
{
    SetCfg("hidePanelStart", "0");
    SetCfg("winTop", "0");
    const HWND window = CreatePanel();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(State().panelVisible, 1);
    // The panel goes into the topmost band to get above the other windows, then leaves it again
    // because winTop is 0.
    const std::vector<std::string> expected{"SetForegroundWindow main", "SetWindowTopmost main 1",
                                            "SetWindowTopmost main 0", "TakeForeground main"};
    std::vector<std::string> shown;
    for (const std::string& line : system.log) {
        if (line.rfind("Set", 0) == 0 || line.rfind("Take", 0) == 0)
            shown.push_back(line);
    }
    // LoadConfig puts the panel out of the topmost band first; the show follows.
    ASSERT_GE(shown.size(), expected.size());
    // The last four calls are compared, as earlier ones come from the settings load. The assertion
    // above keeps end() - 4 within the list.
    EXPECT_EQ(std::vector<std::string>(shown.end() - 4, shown.end()), expected);
    EXPECT_THAT(Engine("wkeRunJSW"), Contains("wkeRunJSW javascript:Fn.winEvent.show();"));

    // Hiding the window directly still updates the state and tells the page, so both hang on the
    // window's messages and not on the caller.
    ShowWindow(window, SW_HIDE);
    EXPECT_EQ(State().panelVisible, 0);
    EXPECT_THAT(Engine("wkeRunJSW"), Contains("wkeRunJSW javascript:Fn.winEvent.hide();"));
}

TEST_F(MainWindow, FollowingTheMouseCentresThePanelOnTheCursorWithinItsMonitor)
{
    const HWND window = CreatePanel();
    SetCursorPos(640, 500);
    CentreOnCursor();
    // Half of 590 is 295 and half of 540 is 270.
    EXPECT_EQ(Bounds(window).left, 640 - 295);
    EXPECT_EQ(Bounds(window).top, 500 - 270);
    SetCursorPos(10, 10);
    CentreOnCursor();
    // Centring would give 10 - 295 = -285 and 10 - 270 = -260; both are pulled back to the
    // monitor's edge.
    EXPECT_EQ(Bounds(window).left, 0);
    EXPECT_EQ(Bounds(window).top, 0);
}

TEST_F(MainWindow, AViewThatCannotBeMadeEndsTheProgramWithAnErrorCode)
{
    // A view object that already has a view refuses to make another.
    WebView& view = Globals().mainWebView;
    const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(view.Create(other, false));
    // The start goes on to make the panel's view in the object used above, which fails.
    CreatePanel();
    EXPECT_THAT(system.log, Contains("MessageBox main [窗口创建失败] [Orvi] 0x40010"));
    // The recording interface just notes the call, so the test goes on and can clean up.
    EXPECT_THAT(system.Lines("EndProcess"), ElementsAre("EndProcess 1"));
    // The view goes before the window it was made for.
    view.Destroy();
    DestroyWindow(other);
}

}  // namespace
