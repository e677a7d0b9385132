/*
 * Moves a fake cursor about and checks when a hidden panel comes into view, either at its own
 * screen corner or at the edge it is docked to. Each fixture writes its settings and the panel's
 * rectangle in the constructor, before a test asks for Panel(). Most tests then stop the running
 * tick, queue positions in system.cursorReads and call the tick function themselves, so that no
 * background check uses up a queued position.
 */
#include "DesktopFixture.h"
#include "desktop/PanelPolling.h"
#include "launcher/Settings.h"

#include <gmock/gmock.h>

namespace {

class CornerShowing : public DesktopFixture {
protected:
    CornerShowing()
    {
        SetCfg("deskCornerShow", "1");
        // The panel lies flush with the right and top borders, so its top right corner is also the
        // monitor's.
        SavePanelAt(Monitor().right - 300, Monitor().top, 300, 300);
    }
};

TEST_F(CornerShowing, TheCursorPushedIntoThePanelsCornerShowsIt)
{
    const HWND panel = Panel();
    // Checked by hand here.
    Globals().cornerShowTick.Stop();
    // The right border is exclusive: right - 1 is the last pixel column, and right - 2 is already
    // one pixel short of the corner.
    system.cursorReads = {{Monitor().right - 2, Monitor().top}};
    CornerShowTick();
    EXPECT_FALSE(IsWindowVisible(panel));
    system.cursorReads = {{Monitor().right - 1, Monitor().top}};
    CornerShowTick();
    EXPECT_TRUE(IsWindowVisible(panel));
}

TEST_F(CornerShowing, TheTickHandsItsCheckToThePanelAndStopsWithTheSetting)
{
    const HWND panel = Panel();
    EXPECT_TRUE(Globals().cornerShowTick.IsRunning());
    system.cursorReads = {{Monitor().right - 1, Monitor().top}};
    // The tick is left running here, so the check only arrives while messages are pumped.
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(panel) != FALSE; }));

    ShowWindow(panel, SW_HIDE);
    SetCfg("deskCornerShow", "0");
    LoadConfig();
    EXPECT_FALSE(Globals().cornerShowTick.IsRunning());
    // A check posted before the stop arrives late.
    PostMessageW(panel, kPanelPollMessage, kCornerShowPoll, 1);
    PumpMessages();
    EXPECT_FALSE(IsWindowVisible(panel));
}

class EdgeShowing : public DesktopFixture {
protected:
    EdgeShowing()
    {
        SetCfg("edgeHide", "1");
        SetCfg("edgeShowDelay", "0");
        // Docked at x = 0 and reaching from y = 100 to 500, so a cursor at y = 300 is beside the
        // panel.
        SavePanelAt(0, 100, 300, 400);
    }

    // Checked by hand here, without the running tick's own checks.
    HWND HandCheckedPanel()
    {
        const HWND panel = Panel();
        Globals().edgeShowTick.Stop();
        return panel;
    }
};

TEST_F(EdgeShowing, TheCursorOnTheDockedEdgeSlidesThePanelIn)
{
    const HWND panel = HandCheckedPanel();
    // Column 4 still counts as the edge, column 5 no longer does.
    system.cursorReads = {{5, 300}};
    EdgeShowTick();
    EXPECT_FALSE(IsWindowVisible(panel));
    system.cursorReads = {{4, 300}};
    EdgeShowTick();
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_EQ(Globals().edgeAnimating, 0);
}

TEST_F(EdgeShowing, ACursorThatMovesDuringTheDelayShowsNothing)
{
    SetCfg("edgeShowDelay", "500");
    const HWND panel = HandCheckedPanel();
    // One read before the delay and one after it: a single pixel of movement, 300 to 301, is
    // enough to call the showing off.
    system.cursorReads = {{2, 300}, {2, 301}};
    EdgeShowTick();
    EXPECT_FALSE(IsWindowVisible(panel));
    system.cursorReads = {{2, 300}};
    EdgeShowTick();
    EXPECT_TRUE(IsWindowVisible(panel));
}

TEST_F(EdgeShowing, NothingShowsAwayFromTheEdgeWithoutDockingOrInFrontOfAFullScreenProgram)
{
    const HWND panel = HandCheckedPanel();
    system.cursorReads = {{2, 300}};
    // Each obstacle is undone before the next is set up, so every tick is held back by one reason
    // alone.
    Config().fullScreenMode = 1;
    Globals().undisturbedMode = 1;
    EdgeShowTick();
    Globals().undisturbedMode = 0;
    Config().fullScreenMode = 0;
    Config().edgeHide = 0;
    EdgeShowTick();
    Config().edgeHide = 1;
    // Docking is on again, but with its left side at 5 the panel no longer touches the edge.
    MoveWindowTo(panel, 5, 100);
    EdgeShowTick();
    EXPECT_FALSE(IsWindowVisible(panel));
}

TEST_F(EdgeShowing, TheEdgeTickStartsOnceAndKeepsRunningWhenDockingGoesOff)
{
    Panel();
    EXPECT_TRUE(Globals().edgeShowTick.IsRunning());
    // Unlike the corner tick, this one outlives its setting.
    SetCfg("edgeHide", "0");
    LoadConfig();
    EXPECT_TRUE(Globals().edgeShowTick.IsRunning());
    EXPECT_TRUE(system.Lines("MessageBox").empty());
}

}  // namespace
