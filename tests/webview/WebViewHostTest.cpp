#include "webview/WebView.h"

#include "EngineTestSupport.h"
#include "webview/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HostWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        mbtestReset();
        ASSERT_TRUE(view.Create(host.Handle(), false));
        PumpMessages();
        mbtestReset();
        TestHost::received().clear();
    }
    void TearDown() override { ReleaseCapture(); }

    // The host's client origin on the screen.
    POINT Origin() const
    {
        POINT origin{0, 0};
        ClientToScreen(host.Handle(), &origin);
        return origin;
    }

    std::string LastLine() const
    {
        const std::vector<std::string> lines = EngineLog();
        return lines.empty() ? std::string() : lines.back();
    }

    TestHost host;
    WebView view;
};

TEST_F(HostWindow, CreatesAViewOfTheClientSizeOnTheHost)
{
    TestHost other(120, 80);
    WebView second;
    mbtestReset();
    ASSERT_TRUE(second.Create(other.Handle(), false));
    EXPECT_EQ(EngineLog("wkeResize"), (std::vector<std::string>{"wkeResize 120 80"}));
    EXPECT_EQ(EngineLog("wkeSetTransparent"), (std::vector<std::string>{"wkeSetTransparent 0"}));
    EXPECT_EQ(second.GetHostHwnd(), other.Handle());
    EXPECT_TRUE(IsWebViewHost(other.Handle()));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(other.Handle(), GWLP_WNDPROC)),
              WebViewHostProc);
    EXPECT_FALSE(GetWindowLongW(other.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(HostWindow, ATransparentViewMakesItsHostLayered)
{
    TestHost other;
    WebView second;
    ASSERT_TRUE(second.Create(other.Handle(), true));
    EXPECT_TRUE(GetWindowLongW(other.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(EngineLog("wkeSetTransparent"), (std::vector<std::string>{"wkeSetTransparent 1"}));
}

TEST_F(HostWindow, ASecondCreateAnswersFalseAndChangesNothing)
{
    EngineView* handle = view.GetHandle();
    TestHost other;
    EXPECT_FALSE(view.Create(other.Handle(), false));
    EXPECT_EQ(view.GetHandle(), handle);
    EXPECT_EQ(view.GetHostHwnd(), host.Handle());
    EXPECT_FALSE(IsWebViewHost(other.Handle()));
    EXPECT_TRUE(EngineLog("wkeCreateWebView").empty());
}

TEST_F(HostWindow, ACreateOnNoWindowLeavesTheObjectEmpty)
{
    WebView empty;
    EXPECT_FALSE(empty.Create(nullptr, false));
    EXPECT_EQ(empty.GetHandle(), nullptr);
    EXPECT_EQ(empty.GetHostHwnd(), nullptr);
    EXPECT_TRUE(EngineLog("wkeCreateWebView").empty());
}

TEST_F(HostWindow, DestroyingTheHostTearsTheViewDown)
{
    const int views = mbtestViewCount();
    const std::size_t adapters = CallbackThunk::LiveCount();
    TestHost other;
    WebView second;
    ASSERT_TRUE(second.Create(other.Handle(), false));
    second.OnAlertBox([](EngineView*, void*, const EngineString*) {});
    second.OnLoadUrlBegin([](EngineView*, void*, const char*, EngineJob*) { return false; });
    EXPECT_EQ(mbtestViewCount(), views + 1);
    EXPECT_EQ(CallbackThunk::LiveCount(), adapters + 3);

    DestroyWindow(other.Handle());
    EXPECT_EQ(second.GetHandle(), nullptr);
    EXPECT_EQ(mbtestViewCount(), views);
    EXPECT_EQ(CallbackThunk::LiveCount(), adapters);
    EXPECT_TRUE(TestHost::Received(WM_DESTROY));
    EXPECT_EQ(EngineLog("wkeSetHandle").back(), "wkeSetHandle 0");
    EXPECT_EQ(EngineLog("wkeDestroyWebView").size(), 1u);
}

TEST_F(HostWindow, DestroyRestoresTheHostsProcedureAndProperty)
{
    view.Destroy();
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(host.Handle(), GWLP_WNDPROC)),
              TestHost::Proc);
    EXPECT_FALSE(IsWebViewHost(host.Handle()));
    EXPECT_EQ(view.GetHandle(), nullptr);
    // An empty object can be created anew.
    EXPECT_TRUE(view.Create(host.Handle(), false));
}

TEST_F(HostWindow, PaintsFromAPostedReportNeverFromInsideResize)
{
    ShowWindow(host.Handle(), SW_SHOWNA);
    PumpMessages();
    mbtestReset();
    SendMessageW(host.Handle(), WM_SIZE, 0, MAKELPARAM(150, 90));
    EXPECT_EQ(EngineLog("wkeResize"), (std::vector<std::string>{"wkeResize 150 90"}));
    EXPECT_TRUE(EngineLog("wkeGetViewDC").empty());
    PumpMessages();
    UpdateWindow(host.Handle());
    EXPECT_FALSE(EngineLog("wkeGetViewDC").empty());
    EXPECT_TRUE(TestHost::Received(WM_SIZE));
}

// Message translation: what the engine is told of each message.
struct Translation {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* engineCall;  // %X and %Y stand for the host's client origin on the screen
};

std::string Expected(const char* pattern, POINT origin)
{
    std::string text = pattern;
    for (auto [marker, value] : {std::pair{"%X", origin.x}, std::pair{"%Y", origin.y}}) {
        const std::size_t at = text.find(marker);
        if (at != std::string::npos)
            text.replace(at, 2, std::to_string(-value));
    }
    return text;
}

class MessageTranslation : public HostWindow, public ::testing::WithParamInterface<Translation> {};

TEST_P(MessageTranslation, TellsTheEngine)
{
    const Translation& t = GetParam();
    SendMessageW(host.Handle(), t.message, t.wParam, t.lParam);
    EXPECT_EQ(LastLine(), Expected(t.engineCall, Origin()));
    EXPECT_TRUE(TestHost::Received(t.message));
}

TEST_P(MessageTranslation, KeepsAMessageTheEngineHandled)
{
    mbtestSetInputHandled(true);
    const Translation& t = GetParam();
    EXPECT_EQ(SendMessageW(host.Handle(), t.message, t.wParam, t.lParam), 0);
    EXPECT_FALSE(TestHost::Received(t.message));
}

constexpr LPARAM kRepeat = 1 << 30;
constexpr LPARAM kExtended = 1 << 24;

INSTANTIATE_TEST_SUITE_P(
    Input, MessageTranslation,
    ::testing::Values(
        Translation{"KeyDown", WM_KEYDOWN, 'A', 0, "wkeFireKeyDownEvent 65 0 0"},
        Translation{"KeyDownRepeated", WM_KEYDOWN, 'A', kRepeat, "wkeFireKeyDownEvent 65 16384 0"},
        Translation{"KeyUpExtended", WM_KEYUP, VK_LEFT, kExtended, "wkeFireKeyUpEvent 37 256 0"},
        Translation{"CharBoth", WM_CHAR, 'x', kRepeat | kExtended, "wkeFireKeyPressEvent 120 16640 0"},
        Translation{"MouseMoveSigned", WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL | MK_XBUTTON1,
                    MAKELPARAM(-5, 7), "wkeFireMouseEvent 512 -5 7 9"},
        Translation{"RightButtonDown", WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT | MK_MBUTTON,
                    MAKELPARAM(10, 20), "wkeFireMouseEvent 516 10 20 22"},
        Translation{"MiddleDoubleClick", WM_MBUTTONDBLCLK, 0, MAKELPARAM(1, 2),
                    "wkeFireMouseEvent 521 1 2 0"},
        Translation{"KeyboardContextMenu", WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1),
                    "wkeFireContextMenuEvent -1 -1 0"},
        Translation{"ContextMenuOnScreen", WM_CONTEXTMENU, 0, MAKELPARAM(0, 0),
                    "wkeFireContextMenuEvent %X %Y 0"},
        Translation{"WheelOnScreen", WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-120)),
                    MAKELPARAM(0, 0), "wkeFireMouseWheelEvent %X %Y -120 4"},
        Translation{"Cursor", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE),
                    "wkeFireWindowsMessage 32 0 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The window's own handling of the leave (its hover tracking) goes on whatever the engine did.
TEST_F(HostWindow, ThePointerLeavingIsToldToTheEngineWithoutAPositionAndPassedOn)
{
    mbtestSetInputHandled(true);
    SendMessageW(host.Handle(), WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(LastLine(), "wkeFireMouseEvent 675 -1 -1 0");
    EXPECT_TRUE(TestHost::Received(WM_MOUSELEAVE));
}

TEST_F(HostWindow, NegativeScreenPositionsKeepTheirSign)
{
    const POINT origin = Origin();
    const int x = -origin.x - 30;
    const int y = -origin.y - 40;
    const POINT screen{origin.x + x, origin.y + y};
    ASSERT_LT(screen.x, 0);
    SendMessageW(host.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(LastLine(), "wkeFireMouseWheelEvent " + std::to_string(x) + " " + std::to_string(y) +
                              " 120 0");
}

TEST_F(HostWindow, AButtonDownTakesFocusAndCapture)
{
    SetFocus(nullptr);
    SendMessageW(host.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    EXPECT_EQ(GetFocus(), host.Handle());
    EXPECT_EQ(GetCapture(), host.Handle());
    SendMessageW(host.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
    EXPECT_EQ(GetCapture(), nullptr);
}

struct Reply {
    const char* name;
    UINT message;
    const char* engineCall;
    LRESULT answer;
};

class Replies : public HostWindow, public ::testing::WithParamInterface<Reply> {};

TEST_P(Replies, AnswerWithoutThePreviousProcedure)
{
    EXPECT_EQ(SendMessageW(host.Handle(), GetParam().message, 0, 0), GetParam().answer);
    EXPECT_EQ(LastLine(), GetParam().engineCall);
    EXPECT_FALSE(TestHost::Received(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Focus, Replies,
                         ::testing::Values(Reply{"SetFocus", WM_SETFOCUS, "wkeSetFocus", 0},
                                           Reply{"KillFocus", WM_KILLFOCUS, "wkeKillFocus", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostWindow, EraseIsAnsweredAndPaintCopiesFromTheView)
{
    EXPECT_EQ(SendMessageW(host.Handle(), WM_ERASEBKGND, 0, 0), 1);
    ShowWindow(host.Handle(), SW_SHOWNA);
    PumpMessages();
    mbtestReset();
    TestHost::received().clear();
    InvalidateRect(host.Handle(), nullptr, FALSE);
    UpdateWindow(host.Handle());
    EXPECT_EQ(EngineLog("wkeRepaintIfNeeded").size(), 1u);
    EXPECT_EQ(EngineLog("wkeGetViewDC").size(), 1u);
    EXPECT_FALSE(TestHost::Received(WM_ERASEBKGND));
    EXPECT_FALSE(TestHost::Received(WM_PAINT));
}

TEST_F(HostWindow, PlacesTheImeWindowsAndPassesTheCompositionOn)
{
    SendMessageW(host.Handle(), WM_IME_STARTCOMPOSITION, 0, 0);
    EXPECT_EQ(LastLine(), "wkeGetCaretRect");
    EXPECT_TRUE(TestHost::Received(WM_IME_STARTCOMPOSITION));
}

// The resize border of a 200 x 100 view.
struct HitCase {
    int x;
    int y;
    LRESULT code;
};

class ResizeBorder : public HostWindow, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ResizeBorder, AnswersTheZoneOfThePoint)
{
    view.SetResizeBorder(true);
    const POINT origin = Origin();
    const LPARAM at = MAKELPARAM(origin.x + GetParam().x, origin.y + GetParam().y);
    EXPECT_EQ(SendMessageW(host.Handle(), WM_NCHITTEST, 0, at), GetParam().code);
    EXPECT_FALSE(TestHost::Received(WM_NCHITTEST));
}

INSTANTIATE_TEST_SUITE_P(
    Zones, ResizeBorder,
    ::testing::Values(HitCase{197, 92, HTBOTTOMRIGHT}, HitCase{192, 97, HTBOTTOMRIGHT},
                      HitCase{197, 85, HTRIGHT}, HitCase{185, 97, HTBOTTOM},
                      HitCase{2, 2, HTTOPLEFT}, HitCase{100, 2, HTTOP}, HitCase{100, 50, HTCLIENT},
                      HitCase{2, 50, HTLEFT}, HitCase{2, 97, HTBOTTOMLEFT},
                      HitCase{197, 2, HTTOPRIGHT}, HitCase{-3, 50, HTCLIENT}));

TEST_F(HostWindow, WithoutResizeBorderTheHitTestIsThePreviousProcedures)
{
    const POINT origin = Origin();
    EXPECT_EQ(SendMessageW(host.Handle(), WM_NCHITTEST, 0, MAKELPARAM(origin.x + 2, origin.y + 2)),
              HTCAPTION);
}

TEST_F(HostWindow, AMaximisedHostShowsNoResizeBorder)
{
    view.SetResizeBorder(true);
    ShowWindow(host.Handle(), SW_MAXIMIZE);
    if (!IsZoomed(host.Handle()))
        GTEST_SKIP() << "the window could not be maximised on this display";
    const POINT origin = Origin();
    EXPECT_EQ(SendMessageW(host.Handle(), WM_NCHITTEST, 0, MAKELPARAM(origin.x + 2, origin.y + 2)),
              HTCLIENT);
}

TEST_F(HostWindow, AnEmptyMaxRectLeavesMinMaxInfoToThePreviousProcedure)
{
    MINMAXINFO info{};
    SendMessageW(host.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_TRUE(TestHost::Received(WM_GETMINMAXINFO));
}

TEST_F(HostWindow, TheMaxRectIsTheMaximisedPlaceAndSize)
{
    view.SetMaxRect(0, 0, 800, 600);
    MINMAXINFO info{};
    EXPECT_EQ(SendMessageW(host.Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.ptMaxPosition.x, 0);
    EXPECT_EQ(info.ptMaxPosition.y, 0);
    EXPECT_EQ(info.ptMaxSize.x, 800);
    EXPECT_EQ(info.ptMaxSize.y, 600);
    EXPECT_FALSE(TestHost::Received(WM_GETMINMAXINFO));

    ShowWindow(host.Handle(), SW_MAXIMIZE);
    RECT bounds{};
    GetWindowRect(host.Handle(), &bounds);
    if (!IsZoomed(host.Handle()))
        GTEST_SKIP() << "the window could not be maximised on this display";
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.top, 0);
    EXPECT_EQ(bounds.right - bounds.left, 800);
    EXPECT_EQ(bounds.bottom - bounds.top, 600);
}

TEST(WebViewHostProc, AWindowWithoutViewGetsTheDefaultProcessing)
{
    TestHost host;
    EXPECT_EQ(WebViewHostProc(host.Handle(), WM_NCHITTEST, 0, 0),
              DefWindowProcA(host.Handle(), WM_NCHITTEST, 0, 0));
}

}  // namespace
