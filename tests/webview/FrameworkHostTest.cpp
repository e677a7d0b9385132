// A view on a window that the framework serves: the view sees each message first and leaves
// the rest to the framework's layers; the framework's loop and the Tab-key hook together hand
// Tab to the view once.
#include "webview/WebView.h"

#include "EngineTestSupport.h"
#include "window/AppObject.h"
#include "window/BaseWindow.h"
#include "window/GlobalWindowTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// The program's own subclass, put on a window after its view, as on the main and settings
// windows: it sees every message first and passes it on.
std::vector<UINT> g_laterSubclassSaw;
WNDPROC g_laterSubclassPrevious = nullptr;

LRESULT CALLBACK LaterSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_laterSubclassSaw.push_back(message);
    return CallWindowProcW(g_laterSubclassPrevious, window, message, wParam, lParam);
}

bool LaterSubclassSaw(UINT message)
{
    return std::find(g_laterSubclassSaw.begin(), g_laterSubclassSaw.end(), message) !=
           g_laterSubclassSaw.end();
}

// The framework's layer first, then the view, then the window's own subclass.
class SubclassedAfterTheView : public FrameworkHost {
protected:
    void SetUp() override
    {
        FrameworkHost::SetUp();
        g_laterSubclassSaw.clear();
        TestHost::received().clear();
        g_laterSubclassPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            host.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LaterSubclass)));
    }

    WNDPROC HostProcedure() const
    {
        return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(host.Handle(), GWLP_WNDPROC));
    }
};

TEST_F(SubclassedAfterTheView, EveryLayerSeesTheWindowsEnd)
{
    const HWND window = host.Handle();
    DestroyWindow(window);
    EXPECT_EQ(view.GetHandle(), nullptr);
    EXPECT_EQ(EngineLog("wkeDestroyWebView").size(), 1u);
    EXPECT_TRUE(LaterSubclassSaw(WM_NCDESTROY));
    EXPECT_EQ(object.GetHwnd(), nullptr);
    EXPECT_EQ(GlobalWindowTable::Find(window), nullptr);
    EXPECT_TRUE(TestHost::Received(WM_NCDESTROY));
}

TEST_F(SubclassedAfterTheView, ADestroyedViewLeavesTheChainWhole)
{
    view.Destroy();
    EXPECT_EQ(HostProcedure(), LaterSubclass);
    EXPECT_FALSE(IsWebViewHost(host.Handle()));
    SendMessageW(host.Handle(), WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(LaterSubclassSaw(WM_KEYDOWN));
    EXPECT_EQ(otherKeyDowns, 1);
    EXPECT_TRUE(TestHost::Received(WM_KEYDOWN));
    EXPECT_TRUE(EngineLog("wkeFireKeyDownEvent").empty());
}

// A new view serves the host from the place the first one kept, once per message.
TEST_F(SubclassedAfterTheView, ANewViewTakesThePlaceTheOldOneKept)
{
    view.Destroy();
    WebView second;
    ASSERT_TRUE(second.Create(host.Handle(), false));
    EXPECT_EQ(HostProcedure(), LaterSubclass);
    mbtestReset();
    SendMessageW(host.Handle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ(EngineLog("wkeFireKeyDownEvent").size(), 1u);
    EXPECT_EQ(otherKeyDowns, 1);
    DestroyWindow(host.Handle());
    EXPECT_EQ(second.GetHandle(), nullptr);
    EXPECT_EQ(object.GetHwnd(), nullptr);
    EXPECT_TRUE(TestHost::Received(WM_NCDESTROY));
}

}  // namespace
