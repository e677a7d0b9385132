// A view on a window that the framework serves: the view sees each message first and leaves
// the rest to the framework's layers; the framework's loop and the Tab-key hook together hand
// Tab to the view once.
#include "webview/WebView.h"

#include "EngineTestSupport.h"
#include "window/AppObject.h"
#include "window/BaseWindow.h"
#include "window/GlobalWindowTable.h"

#include <gtest/gtest.h>

namespace {

int tabKeyDowns = 0;
int otherKeyDowns = 0;

LRESULT CountKeyDown(HWND, WPARAM key, int)
{
    ++(key == VK_TAB ? tabKeyDowns : otherKeyDowns);
    return 0;
}

class FrameworkHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.Init(std::nullopt, 0);
        ASSERT_TRUE(object.Attach(host.Handle()));
        object.SetOnKeyDown(CountKeyDown);
        mbtestReset();
        ASSERT_TRUE(view.Create(host.Handle(), false));
        PumpMessages();
        mbtestReset();
        tabKeyDowns = otherKeyDowns = 0;
    }

    // Runs the framework's loop over a posted Tab key-down.
    void LoopOverTab()
    {
        PostMessageW(host.Handle(), WM_KEYDOWN, VK_TAB, 0);
        PostQuitMessage(0);
        app.RunMessageLoop(object, 0);
    }

    AppObject app;
    TestHost host;
    BaseWindow object;
    WebView view;
};

TEST_F(FrameworkHost, TabOnAWindowThatKeepsTabReachesTheViewOnce)
{
    object.AddKeyboardFlags(7);
    LoopOverTab();
    EXPECT_EQ(EngineLog("wkeFireKeyDownEvent"),
              (std::vector<std::string>{"wkeFireKeyDownEvent 9 0 0"}));
    EXPECT_EQ(tabKeyDowns, 1);
}

TEST_F(FrameworkHost, TabOnAWindowThatLeavesTabToTheLoopStillReachesTheView)
{
    LoopOverTab();
    EXPECT_EQ(EngineLog("wkeFireKeyDownEvent").size(), 1u);
    EXPECT_EQ(tabKeyDowns, 1);
}

TEST_F(FrameworkHost, MessagesTheViewLeavesReachTheFrameworksHandlers)
{
    SendMessageW(host.Handle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(EngineLog("wkeFireKeyDownEvent"),
              (std::vector<std::string>{"wkeFireKeyDownEvent 65 0 0"}));
    EXPECT_EQ(otherKeyDowns, 1);

    mbtestSetInputHandled(true);
    SendMessageW(host.Handle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(otherKeyDowns, 1);
}

TEST_F(FrameworkHost, DestroyingTheHostUnbindsTheViewAndTheFramework)
{
    DestroyWindow(host.Handle());
    EXPECT_EQ(view.GetHandle(), nullptr);
    EXPECT_EQ(object.GetHwnd(), nullptr);
    EXPECT_EQ(GlobalWindowTable::Find(host.Handle()), nullptr);
    EXPECT_TRUE(EngineLog("wkeDestroyWebView").size() == 1);
}

}  // namespace
