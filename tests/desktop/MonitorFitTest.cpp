/*
 * Checks FitOnMonitor on plain rectangles: it answers the corner to move to, or nothing if the
 * window already fits.
 */
#include "desktop/MonitorFit.h"

#include <gtest/gtest.h>

namespace {

constexpr ScreenRect kFitMonitor{0, 0, 1280, 1024};

struct FitCase {
    const char* name;
    ScreenRect window;
    std::optional<ScreenPoint> corner;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, BringsTheWindowBackInsideItsMonitor)
{
    EXPECT_EQ(FitOnMonitor(GetParam().window, kFitMonitor), GetParam().corner);
}

// An overhanging window is set flush with the edge: at the bottom, 1024 - 540 = 484. For the wide
// window the left rule first moves -10 to 0, then the right rule takes 1280 - (2000 - 0) = -720;
// the original width of 2010 would have given -730. The tall one gives 1024 - 1500 = -476.
INSTANTIATE_TEST_SUITE_P(
    Windows, Fit,
    ::testing::Values(FitCase{"Inside", {100, 100, 690, 640}, std::nullopt},
                      FitCase{"ExactlyTheMonitor", {0, 0, 1280, 1024}, std::nullopt},
                      FitCase{"OffTheTop", {100, -50, 690, 490}, ScreenPoint{100, 0}},
                      FitCase{"OffTheLeft", {-30, 100, 560, 640}, ScreenPoint{0, 100}},
                      FitCase{"OffTheRight", {1000, 100, 1590, 640}, ScreenPoint{690, 100}},
                      FitCase{"OffTheBottom", {100, 900, 690, 1440}, ScreenPoint{100, 484}},
                      FitCase{"FarOffEveryMonitor", {5000, 5000, 5590, 5540}, ScreenPoint{690, 484}},
                      // The right rule measures from the left as the left rule set it.
                      FitCase{"WiderThanTheMonitor", {-10, 0, 2000, 500}, ScreenPoint{-720, 0}},
                      FitCase{"TallerThanTheMonitor", {0, -10, 500, 1500}, ScreenPoint{0, -476}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
