/*
 * Drives the real panel window through hiding, showing and toggling, both docked at the left edge
 * and free on the screen. Settings have to be written before Panel() creates the window, since its
 * place comes from them. An animated hide takes a snapshot of the panel and moves it in a separate
 * slide window; a later show slides that snapshot back and then shows the panel. The edgeAnimating
 * guard is nonzero during a slide and has to be 0 again after each of them.
 */
#include "DesktopFixture.h"
#include "desktop/EdgeDocking.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;

class EdgeDocking : public DesktopFixture {
protected:
    EdgeDocking()
    {
        SetCfg("edgeHide", "1");
        // A left side at 0 lies on the primary monitor's edge, which docks the panel there.
        SavePanelAt(0, 100);
    }

    HWND ShownPanel()
    {
        const HWND panel = Panel();
        ShowWindow(panel, SW_SHOW);
        return panel;
    }

    static bool SlideWindowShown() { return Globals().edgeHideWindow.Visible(); }
    static bool HasSnapshot() { return !Globals().edgeSnapshotPicture.BackImageBytes().empty(); }
};

TEST_F(EdgeDocking, AHideSlidesOutThroughTheEdgeAndLeavesEverythingHiddenAndTheGuardClear)
{
    const HWND panel = ShownPanel();
    ASSERT_TRUE(IsWindowVisible(panel));
    HidePanelAnimated();
    EXPECT_FALSE(IsWindowVisible(panel));
    EXPECT_FALSE(SlideWindowShown());
    EXPECT_EQ(Globals().edgeAnimating, 0);
    EXPECT_TRUE(HasSnapshot());
    PictureBox& picture = Globals().edgeSlidePicture;
    // The picture ends wholly to the left of its window: its right side is at 0 or beyond.
    EXPECT_LE(picture.Left() + picture.Width(), 0);
}

// Hiding and showing still work with the animation off, and the missing snapshot proves that the
// slide was skipped, not just finished quickly.
TEST_F(EdgeDocking, WithoutAnimationNoSnapshotIsTaken)
{
    SetCfg("edgeHideAnimate", "0");
    const HWND panel = ShownPanel();
    HidePanelAnimated();
    EXPECT_FALSE(IsWindowVisible(panel));
    EXPECT_FALSE(HasSnapshot());
    EXPECT_EQ(Globals().edgeAnimating, 0);
    ShowPanelAnimated();
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_FALSE(SlideWindowShown());
}

// The hide comes first because it makes the snapshot that the show slides in. The picture's left
// side at 0 is the end of that slide.
TEST_F(EdgeDocking, AShowSlidesTheLastSnapshotBackInBeforeThePanelShows)
{
    const HWND panel = ShownPanel();
    HidePanelAnimated();
    ShowPanelAnimated();
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_FALSE(SlideWindowShown());
    EXPECT_EQ(Globals().edgeSlidePicture.Left(), 0);
    EXPECT_EQ(Globals().edgeAnimating, 0);
}

TEST_F(EdgeDocking, ARequestHandledDuringTheSlideStartsNoSecondSlideAndTheGuardStillClears)
{
    const HWND panel = ShownPanel();
    // Handled inside the slide's waits: the panel is hidden by then, the toggle shows it
    // directly because a slide is running.
    PostMessageW(panel, kPanelToggleMessage, 0, 0);
    HidePanelAnimated();
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_FALSE(SlideWindowShown());
    EXPECT_EQ(Globals().edgeAnimating, 0);
}

// The second TogglePanel(true) finds the panel already shown; a plain toggle would hide it here.
TEST_F(EdgeDocking, TogglingADockedPanelSlidesItAndShowOnlyKeepsItShown)
{
    const HWND panel = ShownPanel();
    TogglePanel();
    EXPECT_FALSE(IsWindowVisible(panel));
    EXPECT_TRUE(HasSnapshot());
    TogglePanel(true);
    EXPECT_TRUE(IsWindowVisible(panel));
    TogglePanel(true);
    EXPECT_TRUE(IsWindowVisible(panel));
}

// At 5, 5 both the left and the top side have left the monitor's sides.
TEST_F(EdgeDocking, ThePanelIsAtTheEdgeOnlyWhenASideLiesOnTheMonitors)
{
    const HWND panel = Panel();
    EXPECT_TRUE(IsPanelAtScreenEdge());
    MoveWindowTo(panel, 5, 5);
    EXPECT_FALSE(IsPanelAtScreenEdge());
}

// Creating the panel already made the slide window, so the second call must keep the same handle.
// The key colour has equal red and blue parts and reads the same in either byte order.
// LWA_COLORKEY alone means that no overall transparency is set.
TEST_F(EdgeDocking, TheSlideWindowIsMadeOnceAndColourKeyed)
{
    Panel();
    const HWND slide = Globals().edgeHideWindow.GetHwnd();
    ASSERT_TRUE(IsWindow(slide));
    CreateEdgeHideWindow();
    EXPECT_EQ(Globals().edgeHideWindow.GetHwnd(), slide);
    const LONG_PTR exStyle = GetWindowLongPtrW(slide, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_LAYERED);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(slide, &key, nullptr, &flags));
    EXPECT_EQ(key, 0xFF00FFu);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
    EXPECT_EQ(Globals().edgeHideWindow.GetClassName(), "OrviEdgeHide");
}

class PanelToggle : public DesktopFixture {
protected:
    PanelToggle()
    {
        // A topmost panel would stay above the other window and could not be covered by it.
        SetCfg("winTop", "0");
        SavePanelAt(100, 100, 300, 300);
    }
    // The window belongs to the test; left open, it could cover the panel of a later one.
    ~PanelToggle() override
    {
        if (other)
            DestroyWindow(other);
    }
    HWND other = nullptr;
};

TEST_F(PanelToggle, ACoveredPanelComesToTheFrontInsteadOfHiding)
{
    const HWND panel = Panel();
    ShowWindow(panel, SW_SHOW);
    // Spans 350 to 550 and so overlaps the panel, which ends at 400, by 50 pixels. Being created
    // later, it lies above.
    other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 350, 350, 200, 200, nullptr, nullptr, nullptr,
                            nullptr);
    system.log.clear();
    TogglePanel();
    EXPECT_TRUE(IsWindowVisible(panel));
    // Topmost is switched on and off again: this lifts the panel above the others without leaving
    // it there for good.
    EXPECT_THAT(system.log, ElementsAre("SetForegroundWindow main", "SetWindowTopmost main 1", "SetWindowTopmost main 0"));
}

TEST_F(PanelToggle, AnUncoveredPanelHides)
{
    const HWND panel = Panel();
    ShowWindow(panel, SW_SHOW);
    // Starts at 401, one pixel past the panel's right side.
    other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 401, 100, 100, 100, nullptr, nullptr, nullptr,
                            nullptr);
    EXPECT_FALSE(IsPanelCovered());
    TogglePanel();
    EXPECT_FALSE(IsWindowVisible(panel));
}

}  // namespace
