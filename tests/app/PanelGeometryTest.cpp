/*
 * Checks where the panel is placed at start, the rounding used for scaling, and the limits of the
 * zoom factor. Each placement case feeds a screen, a DPI and a map of saved settings, wrapped by
 * ReaderOf as a config reader, to PlanPanelPlacement. The result is compared with a rectangle and
 * an optional first-start zoom.
 */
#include "app/PanelGeometry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The closure holds its own copy of the map, so the reader stays valid after the argument is gone.
// A key that is not in the map gives the caller's fallback.
CfgReader ReaderOf(std::map<std::string, std::string> values)
{
    return [values](const char* key, const std::string& fallback) {
        const auto found = values.find(key);
        return found == values.end() ? fallback : found->second;
    };
}

struct PlacementCase {
    const char* name;
    std::int32_t dpi;
    std::int32_t screenWidth;
    std::int32_t screenHeight;
    std::map<std::string, std::string> saved;
    SavedPanelRect expected;  // top, left, height, width
    std::optional<std::int32_t> zoom;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, FollowsTheSavedRectangleOrCentresAndScales)
{
    const PlacementCase& c = GetParam();
    // The default size goes in as width 590, then height 540, while the expected rectangle lists
    // height before width.
    PanelPlacementInput input{590, 540, c.screenWidth, c.screenHeight, c.dpi};
    const PanelPlacement placement = PlanPanelPlacement(input, ReaderOf(c.saved));
    EXPECT_EQ(placement.rect.top, c.expected.top);
    EXPECT_EQ(placement.rect.left, c.expected.left);
    EXPECT_EQ(placement.rect.height, c.expected.height);
    EXPECT_EQ(placement.rect.width, c.expected.width);
    EXPECT_EQ(placement.firstStartZoom, c.zoom);
}

// FirstAt120 scales 590 by 120/96 to 737.5, rounded to 738, and 540 to 675. Centring then gives
// left (1280 - 738) / 2 = 271 and top (1024 - 675) / 2 = 174, with the half dropped. A panel
// larger than the screen starts at 0 and not at a negative place. WidthOnlyAt144 still scales, 400
// to 600, because the height is not saved; with both saved, nothing is scaled.
INSTANTIATE_TEST_SUITE_P(
    Starts, Placement,
    ::testing::Values(
        PlacementCase{"FirstAt96", 96, 1280, 1024, {}, {242, 345, 540, 590}, std::nullopt},
        PlacementCase{"FirstAt144", 144, 1280, 1024, {}, {107, 197, 810, 885}, 150},
        PlacementCase{"FirstAt120", 120, 1280, 1024, {}, {174, 271, 675, 738}, 125},
        PlacementCase{"SecondAt144", 144, 1280, 1024,
                      {{"top", "10"}, {"left", "20"}, {"height", "810"}, {"width", "885"}}, {10, 20, 810, 885},
                      std::nullopt},
        PlacementCase{"SavedSizeOnly", 96, 1280, 1024, {{"height", "541"}, {"width", "600"}}, {241, 340, 541, 600},
                      std::nullopt},
        PlacementCase{"SavedTexts", 96, 1280, 1024, {{"top", "12px"}, {"left", "x"}}, {12, 0, 540, 590},
                      std::nullopt},
        PlacementCase{"ScaledBeyondTheScreen", 288, 1280, 1024, {}, {0, 0, 1620, 1770}, 300},
        PlacementCase{"WidthOnlyAt144", 144, 1280, 1024, {{"width", "400"}}, {107, 340, 810, 600}, 150}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MulDiv, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(MulDivRound(590, 144, 96), 885);
    EXPECT_EQ(MulDivRound(590, 120, 96), 738);
    EXPECT_EQ(MulDivRound(5, 1, 2), 3);
    EXPECT_EQ(MulDivRound(-5, 1, 2), -3);
    EXPECT_EQ(MulDivRound(5, 1, -2), -3);
    // A zero divisor gives -1 instead of dividing.
    EXPECT_EQ(MulDivRound(1, 1, 0), -1);
}

struct ZoomCase {
    std::int32_t zoomLevel;
    float factor;
};

class Zoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(Zoom, IsThePercentWithinSeventyAndSixHundred)
{
    EXPECT_FLOAT_EQ(PanelZoomFactor(GetParam().zoomLevel), GetParam().factor);
}

// Levels outside the range are clamped, so 0 and 50 give 0.7 and 1000 gives 6.0; the limits 70 and
// 600 pass unchanged.
INSTANTIATE_TEST_SUITE_P(Levels, Zoom,
                         ::testing::Values(ZoomCase{50, 0.7f}, ZoomCase{1000, 6.0f}, ZoomCase{100, 1.0f},
                                           ZoomCase{150, 1.5f}, ZoomCase{70, 0.7f}, ZoomCase{600, 6.0f},
                                           ZoomCase{0, 0.7f}));

}  // namespace
