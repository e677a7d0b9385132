/*
 * Places a real popup wholly left of the screen, from -300 to -100, and checks that KeepOnMonitor
 * brings it to 0 at its old size, but during an edge animation only when forced.
 */
#include "desktop/KeepOnMonitor.h"

#include "app/Globals.h"

#include <gtest/gtest.h>

namespace {

class KeepOnMonitorWindow : public ::testing::Test {
protected:
    ~KeepOnMonitorWindow() override { DestroyWindow(window); }

    RECT Bounds() const
    {
        RECT bounds{};
        GetWindowRect(window, &bounds);
        return bounds;
    }

    // Declared before the window, so the globals exist first and outlive it.
    ScopedGlobals globals;
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, -300, 100, 200, 150, nullptr, nullptr, nullptr, nullptr);
};

TEST_F(KeepOnMonitorWindow, PullsTheWindowBackKeepingItsSize)
{
    KeepOnMonitor(window, false);
    EXPECT_EQ(Bounds().left, 0);
    EXPECT_EQ(Bounds().top, 100);
    EXPECT_EQ(Bounds().right, 200);
    EXPECT_EQ(Bounds().bottom, 250);
}

TEST_F(KeepOnMonitorWindow, LeavesAnAnimatingWindowAloneUnlessForced)
{
    Globals().edgeAnimating = 1;
    KeepOnMonitor(window, false);
    EXPECT_EQ(Bounds().left, -300);
    KeepOnMonitor(window, true);
    EXPECT_EQ(Bounds().left, 0);
}

}  // namespace
