/*
 * Checks the pure geometry of docking on one fixed monitor of 1280 by 1024: which edge a panel is
 * docked to, when the cursor at an edge or corner brings it back, and which offsets a slide passes
 * through. Rectangles are given as left, top, right, bottom. No window is involved, so each
 * expectation can be worked out by hand from the numbers.
 */
#include "desktop/DockGeometry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const ScreenRect kMonitor{0, 0, 1280, 1024};

// When two sides touch, the order left, top, right, bottom decides: {980, 0, 1280, 500} touches
// top and right and counts as top. The last panel keeps 5 pixels from each side and is not docked.
TEST(DockGeometry, TheFirstSideOnTheMonitorsSideDocks)
{
    EXPECT_EQ(DockedEdge({0, 0, 300, 500}, kMonitor), DockEdge::Left);
    EXPECT_EQ(DockedEdge({980, 0, 1280, 500}, kMonitor), DockEdge::Top);
    EXPECT_EQ(DockedEdge({980, 100, 1280, 1024}, kMonitor), DockEdge::Right);
    EXPECT_EQ(DockedEdge({100, 524, 400, 1024}, kMonitor), DockEdge::Bottom);
    EXPECT_EQ(DockedEdge({5, 5, 1275, 1019}, kMonitor), DockEdge::None);
}

// The left strip covers x from 0 to 4. The right one begins at 1276, as 1280 - 5 = 1275 is already
// outside, and the bottom one at 1020. Along the edge the panel's own ends belong to the strip, so
// y = 600 hits and 601 does not.
TEST(DockGeometry, TheEdgeStripIsFivePixelsAlongTheDockedEdge)
{
    const ScreenRect left{0, 100, 300, 600};
    EXPECT_TRUE(EdgeStripHit(left, kMonitor, {0, 100}));
    EXPECT_TRUE(EdgeStripHit(left, kMonitor, {4, 600}));
    EXPECT_FALSE(EdgeStripHit(left, kMonitor, {5, 300}));
    EXPECT_FALSE(EdgeStripHit(left, kMonitor, {2, 601}));
    const ScreenRect right{980, 100, 1280, 600};
    EXPECT_TRUE(EdgeStripHit(right, kMonitor, {1276, 300}));
    EXPECT_TRUE(EdgeStripHit(right, kMonitor, {1280, 300}));
    EXPECT_FALSE(EdgeStripHit(right, kMonitor, {1275, 300}));
    const ScreenRect bottom{100, 524, 400, 1024};
    EXPECT_TRUE(EdgeStripHit(bottom, kMonitor, {250, 1020}));
    EXPECT_FALSE(EdgeStripHit(bottom, kMonitor, {250, 1019}));
}

TEST(DockGeometry, APanelInsideOrReachingOntoAnotherMonitorIsNeverShownByTheEdge)
{
    EXPECT_FALSE(EdgeStripHit({5, 5, 300, 500}, kMonitor, {0, 100}));
    // Docked on the left, but reaching past the right edge onto the next monitor.
    EXPECT_FALSE(EdgeStripHit({0, 100, 1400, 600}, kMonitor, {0, 300}));
    // The left side must lie exactly on the monitor's side; at -20 it is past it.
    EXPECT_FALSE(EdgeStripHit({-20, 100, 280, 600}, kMonitor, {0, 300}));
}

// The corner is a single pixel. Right and bottom are exclusive for the cursor, so the last pixel
// is 1279 or 1023. The cursor at {0, 0} is in a monitor corner, but not in the one the top right
// panel occupies.
TEST(DockGeometry, TheCornerShowsOnlyWhenTheCursorIsPushedIntoThePanelsCorner)
{
    const ScreenRect topRight{980, 0, 1280, 500};
    EXPECT_TRUE(CornerShowHit(topRight, kMonitor, {1279, 0}));
    EXPECT_FALSE(CornerShowHit(topRight, kMonitor, {1278, 0}));
    EXPECT_FALSE(CornerShowHit(topRight, kMonitor, {1279, 1}));
    EXPECT_FALSE(CornerShowHit(topRight, kMonitor, {0, 0}));
    const ScreenRect topLeft{0, 0, 300, 500};
    EXPECT_TRUE(CornerShowHit(topLeft, kMonitor, {0, 0}));
    EXPECT_FALSE(CornerShowHit(topLeft, kMonitor, {1, 0}));
    const ScreenRect bottomRight{980, 524, 1280, 1024};
    EXPECT_TRUE(CornerShowHit(bottomRight, kMonitor, {1279, 1023}));
    const ScreenRect bottomLeft{0, 524, 300, 1024};
    EXPECT_TRUE(CornerShowHit(bottomLeft, kMonitor, {0, 1023}));
    EXPECT_FALSE(CornerShowHit(bottomLeft, kMonitor, {0, 1022}));
}

// Touching counts as meeting: the first pair shares just the point (100, 100), the second is one
// pixel apart.
TEST(DockGeometry, CornersAndMeetingRectangles)
{
    EXPECT_TRUE(IsAtMonitorCorner({0, 524, 300, 1024}, kMonitor));
    EXPECT_FALSE(IsAtMonitorCorner({0, 100, 300, 600}, kMonitor));
    EXPECT_TRUE(RectsMeet({0, 0, 100, 100}, {100, 100, 200, 200}));
    EXPECT_FALSE(RectsMeet({0, 0, 100, 100}, {101, 0, 200, 100}));
}

// The division drops the remainder: 590 / 8 gives 73 and 540 / 8 gives 67. Left and right use the
// width, bottom the height. For a width of 7 the result would be 0, and a slide with that step
// would never advance.
TEST(DockGeometry, TheStepIsAnEighthAcrossTheEdgeAndAtLeastOne)
{
    EXPECT_EQ(SlideStep(DockEdge::Left, 590, 540), 73);
    EXPECT_EQ(SlideStep(DockEdge::Bottom, 590, 540), 67);
    EXPECT_EQ(SlideStep(DockEdge::Right, 7, 540), 1);
}

// With a width of 100 the step is 12. Out to the left ends at -96, before passing -100, while out
// to the right goes on to 108, the first offset past the width. Coming in, the step after -4 would
// be 8 and is cut to 0, so the picture ends exactly in place.
TEST(DockGeometry, SlidesOutThroughTheEdgeAndBackInToZero)
{
    const SlidePlan left = SlideOutPlan(DockEdge::Left, 100, 50);
    EXPECT_TRUE(left.horizontal);
    EXPECT_THAT(left.steps, ElementsAre(-12, -24, -36, -48, -60, -72, -84, -96));
    const SlidePlan right = SlideOutPlan(DockEdge::Right, 100, 50);
    EXPECT_THAT(right.steps, ElementsAre(12, 24, 36, 48, 60, 72, 84, 96, 108));
    const SlidePlan top = SlideOutPlan(DockEdge::Top, 100, 40);
    EXPECT_FALSE(top.horizontal);
    EXPECT_THAT(top.steps, ElementsAre(-5, -10, -15, -20, -25, -30));

    const SlidePlan in = SlideInPlan(DockEdge::Left, 100, 50);
    EXPECT_EQ(in.start, -100);
    EXPECT_THAT(in.steps, ElementsAre(-88, -76, -64, -52, -40, -28, -16, -4, 0));
    const SlidePlan fromBottom = SlideInPlan(DockEdge::Bottom, 100, 20);
    EXPECT_EQ(fromBottom.start, 20);
    EXPECT_THAT(fromBottom.steps, ElementsAre(18, 16, 14, 12, 10, 8, 6, 4, 2, 0));
    EXPECT_THAT(SlideOutPlan(DockEdge::None, 100, 50).steps, IsEmpty());
}

// Here 3 / 8 is 0, so the minimum step of 1 applies.
TEST(DockGeometry, ANarrowPanelStillSlidesOneStepAtATime)
{
    EXPECT_THAT(SlideOutPlan(DockEdge::Right, 3, 540).steps, ElementsAre(1, 2, 3));
    EXPECT_THAT(SlideInPlan(DockEdge::Left, 3, 540).steps, ElementsAre(-2, -1, 0));
}

}  // namespace
