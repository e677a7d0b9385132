/*
 * Checks WebView against a test engine that keeps a text log of the calls it receives. The fixture
 * creates a view inside a host window and empties the log, so a test sees only the calls it caused
 * itself. A test then prepares page state through the mbtest functions, calls the view and
 * compares the result, the log lines, or both. Text enters the view in code page 936 or as raw
 * UTF-16 bytes, and expected log lines are UTF-8. Views that were never created are tested without
 * the fixture.
 */
#include "webview/WebView.h"

#include "EngineTestSupport.h"
#include "core/TextConvert.h"
#include "webview/Engine.h"
#include "webview/WebViewRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class Operations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Engine state is shared between tests, so what an earlier test left behind goes before
        // the view is created.
        mbtestReset();
        ASSERT_TRUE(view.Create(host.Handle(), false));
        PumpMessages();
        // Creating the view and pumping its messages may log calls too. Without this second reset
        // the tests that compare the whole log would see them.
        mbtestReset();
    }

    // Declared before the view, so it is destroyed after it and the view never outlives its host
    // window.
    TestHost host;
    WebView view;
};

// Copies the bytes because header fields such as the one at offset 2 are not aligned for a direct
// 32-bit read. There is no bounds check: the caller must have asserted the size first.
std::uint32_t ReadU32(const ByteArray& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

std::uint16_t ReadU16(const ByteArray& bytes, std::size_t at)
{
    std::uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

TEST_F(Operations, SnapshotOfA300By500Page)
{
    mbtestSetContentSize(view.GetHandle(), 300, 500);
    const ByteArray bmp = view.SnapshotBmp();
    // 14 bytes of file header and 40 of info header precede the pixels: 54 + 300 * 500 * 4 =
    // 600054. This is an ASSERT because the reads below index without checks.
    ASSERT_EQ(bmp.size(), 54u + 300 * 500 * 4);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(ReadU32(bmp, 2), 54u + 300 * 500 * 4);
    EXPECT_EQ(ReadU32(bmp, 6), 0u);
    EXPECT_EQ(ReadU32(bmp, 10), 54u);
    EXPECT_EQ(ReadU32(bmp, 14), 40u);
    EXPECT_EQ(static_cast<std::int32_t>(ReadU32(bmp, 18)), 300);
    // A negative height marks a bitmap stored top row first, which is why the pixel offsets below
    // need no vertical flip.
    EXPECT_EQ(static_cast<std::int32_t>(ReadU32(bmp, 22)), -500);
    EXPECT_EQ(ReadU16(bmp, 26), 1);
    EXPECT_EQ(ReadU16(bmp, 28), 32);
    EXPECT_EQ(ReadU32(bmp, 30), 0u);
    EXPECT_EQ(ReadU32(bmp, 34), 300u * 500 * 4);
    EXPECT_EQ(ReadU32(bmp, 38), 3780u);
    EXPECT_EQ(ReadU32(bmp, 42), 3780u);
    EXPECT_EQ(ReadU32(bmp, 46), 0u);
    EXPECT_EQ(ReadU32(bmp, 50), 0u);
    // Both ends of the first row, an inner pixel and the last pixel. For (17, 250) the offset is
    // 54 + (250 * 300 + 17) * 4 = 300122.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{299, 0}, std::pair{17, 250}, std::pair{299, 499}})
        EXPECT_EQ(ReadU32(bmp, 54 + (static_cast<std::size_t>(y) * 300 + x) * 4),
                  mbtestPatternPixel(x, y));

    // Order matters here: scroll bars are hidden before the page is measured, and the old size is
    // read before the resize so that 200 by 100 can be put back after painting.
    EXPECT_EQ(EngineLog(), (std::vector<std::string>{
                               "wkeRunJS document.body.style.overflow='hidden'",
                               "wkeGetContentWidth",
                               "wkeGetContentHeight",
                               "wkeGetWidth",
                               "wkeGetHeight",
                               "wkeResize 300 500",
                               "wkePaint 0",
                               "wkeResize 200 100",
                               "wkeRunJS document.body.style.overflow=''",
                           }));
    EXPECT_EQ(view.GetWidth(), 200);
    EXPECT_EQ(view.GetHeight(), 100);
}

// A content size for which no bitmap can be made.
struct RefusedPage {
    int width;
    int height;
};

class RefusedSnapshots : public Operations, public ::testing::WithParamInterface<RefusedPage> {};

// The size is judged after the overflow style was changed, so even a refusal has to run the second
// script, or the page would stay without scrolling.
TEST_P(RefusedSnapshots, AnswerNothingAndRestoreThePage)
{
    mbtestSetContentSize(view.GetHandle(), GetParam().width, GetParam().height);
    EXPECT_TRUE(view.SnapshotBmp().empty());
    EXPECT_TRUE(EngineLog("wkeResize").empty());
    EXPECT_TRUE(EngineLog("wkePaint").empty());
    EXPECT_EQ(EngineLog("wkeRunJS"),
              (std::vector<std::string>{"wkeRunJS document.body.style.overflow='hidden'",
                                        "wkeRunJS document.body.style.overflow=''"}));
}

// One case for each dimension being zero, one negative, and one whose pixels alone would take
// 20000 * 20000 * 4 = 1600000000 bytes.
INSTANTIATE_TEST_SUITE_P(ZeroNegativeOversized, RefusedSnapshots,
                         ::testing::Values(RefusedPage{0, 500}, RefusedPage{300, 0},
                                           RefusedPage{-1, 10}, RefusedPage{20000, 20000}));

// A view without an engine handle answers with empty values, zero or false, and setters do
// nothing. The empty log at the end proves that no call slipped through.
TEST(OperationsWithoutView, CallNothing)
{
    mbtestReset();
    WebView empty;
    EXPECT_TRUE(empty.SnapshotBmp().empty());
    empty.LoadUrl("file:///orva:Index.html");
    empty.RunScript("javascript:loadCfg();");
    EXPECT_EQ(empty.RunScriptToText("getCacheKey()"), "");
    EXPECT_EQ(empty.GetWidth(), 0);
    EXPECT_EQ(empty.GetUrl(), "");
    EXPECT_EQ(empty.GetTitleRaw(), ByteArray{});
    EXPECT_FALSE(empty.IsCookieEnabled());
    empty.SetZoomFactor(1.5f);
    empty.SetDragFiles(0, 0, 0, 0, {"a"});
    empty.OnAlertBox([](EngineView*, void*, const EngineString*) {});
    EXPECT_TRUE(EngineLog().empty());
}

TEST_F(Operations, TitleRawHoldsTheTerminator)
{
    mbtestSetTitle(view.GetHandle(), L"ab");
    // Two UTF-16 units, low byte first, then a two-byte zero. GetTitle below converts to code page
    // 936 and leaves the terminator out.
    EXPECT_EQ(view.GetTitleRaw(), (ByteArray{'a', 0, 'b', 0, 0, 0}));
    mbtestSetTitle(view.GetHandle(), L"\u4e2d");
    EXPECT_EQ(view.GetTitle(), "\xD6\xD0");
}

// One row of the table. The name becomes part of the test name, so it must be unique and
// alphanumeric; the lambdas capture nothing and therefore convert to a plain function pointer.
struct TextCall {
    const char* name;
    void (*operation)(WebView&);
    const char* engineCall;
};

// 中 in code page 936 goes to the engine as UTF-16 or UTF-8; the log shows it as UTF-8.
const TextCall kTextCalls[] = {
    {"LoadUrl", [](WebView& v) { v.LoadUrl("file:///\xD6\xD0.html"); },
     "wkeLoadURLW file:///\xE4\xB8\xAD.html"},
    {"LoadUrlRaw", [](WebView& v) { v.LoadUrlRaw(WideBytes(u"a\u4e2d")); },
     "wkeLoadURLW a\xE4\xB8\xAD"},
    {"LoadFile", [](WebView& v) { v.LoadFile("orva:set.html"); }, "wkeLoadFileW orva:set.html"},
    {"RunScript", [](WebView& v) { v.RunScript("javascript:loadCfg();"); },
     "wkeRunJSW javascript:loadCfg();"},
    {"RunScriptInFrame",
     [](WebView& v) { v.RunScriptInFrame(v.GetMainFrame(), "getCacheKey('\xD6\xD0')"); },
     "wkeRunJsByFrame getCacheKey('\xE4\xB8\xAD') 0"},
    {"SetDebugConfig", [](WebView& v) { v.SetDebugConfig("showDevTools", "C:\\\xD6\xD0"); },
     "wkeSetDebugConfig showDevTools C:\\\xE4\xB8\xAD"},
    {"SetDebugConfigRaw", [](WebView& v) { v.SetDebugConfigRaw("a", "b"); }, "wkeSetDebugConfig a b"},
    {"SetCookieJarFullPath", [](WebView& v) { v.SetCookieJarFullPath("D:\\miniblink\\cookies.dat"); },
     "wkeSetCookieJarFullPath D:\\miniblink\\cookies.dat"},
    {"SetLocalStorageFullPath", [](WebView& v) { v.SetLocalStorageFullPath("D:\\miniblink\\"); },
     "wkeSetLocalStorageFullPath D:\\miniblink\\"},
    {"SetDeviceParameter", [](WebView& v) { v.SetDeviceParameter("navigator.platform", "Linux"); },
     "wkeSetDeviceParameter navigator.platform Linux 0 0"},
    {"SetZoomFactor", [](WebView& v) { v.SetZoomFactor(1.25f); }, "wkeSetZoomFactor 1.25"},
    {"SetNavigationToNewWindowEnable", [](WebView& v) { v.SetNavigationToNewWindowEnable(false); },
     "wkeSetNavigationToNewWindowEnable 0"},
    {"SetMemoryCacheEnable", [](WebView& v) { v.SetMemoryCacheEnable(true); },
     "wkeSetMemoryCacheEnable 1"},
    {"SetCspCheckEnable", [](WebView& v) { v.SetCspCheckEnable(false); }, "wkeSetCspCheckEnable 0"},
    {"EditorCopy", [](WebView& v) { v.EditorCopy(); }, "wkeEditorCopy"},
    {"Reload", [](WebView& v) { v.Reload(); }, "wkeReload"},
    {"SetDragFiles", [](WebView& v) { v.SetDragFiles(1, 2, 3, 4, {"C:\\a.txt", "\xD6\xD0"}); },
     "wkeSetDragFiles 1 2 3 4 C:\\a.txt \xE4\xB8\xAD"},
};

class TextCalls : public Operations, public ::testing::WithParamInterface<TextCall> {};

TEST_P(TextCalls, ReachTheEngineConverted)
{
    GetParam().operation(view);
    const std::vector<std::string> lines = EngineLog();
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // logged. Only the last line is compared, since a row may make other calls first, as
    // RunScriptInFrame does with GetMainFrame.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), GetParam().engineCall);
}

INSTANTIATE_TEST_SUITE_P(Operations, TextCalls, ::testing::ValuesIn(kTextCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// The engine only reads the strings it is given: they are deleted once it has them.
TEST_F(Operations, DragFilesStringsAreDeletedAfterTheCall)
{
    // A string left undeleted by the call would make the later count higher than this one.
    const int before = mbtestStringCount();
    view.SetDragFiles(1, 2, 3, 4, {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"});
    EXPECT_EQ(EngineLog("wkeSetDragFiles"),
              (std::vector<std::string>{"wkeSetDragFiles 1 2 3 4 C:\\a.txt C:\\b.txt C:\\c.txt"}));
    EXPECT_EQ(mbtestStringCount(), before);
}

TEST_F(Operations, RunScriptToTextReadsTheMainFramesValue)
{
    mbtestSetScriptResult("getCacheKey()", mbtestMakeValue(kMbString, 0, L"k\u4e2d"));
    EXPECT_EQ(view.RunScriptToText("getCacheKey()"), "k\xD6\xD0");
    // No result was registered for this script, and the undefined value is turned into its text
    // instead of an empty string.
    EXPECT_EQ(view.RunScriptToText("unknown()"), "undefined");
}

TEST_F(Operations, UserValuesRoundTrip)
{
    int marker = 0;
    view.SetUserKeyValue("owner", &marker);
    // Compares addresses: the pointer itself is stored, not the integer behind it.
    EXPECT_EQ(view.GetUserKeyValue("owner"), &marker);
    EXPECT_EQ(EngineLog("wkeGetUserKeyValue"),
              (std::vector<std::string>{"wkeGetUserKeyValue owner"}));
}

TEST_F(Operations, ProxyFieldsAreCutAndPadded)
{
    const std::string host(150, 'h');
    const std::string user(60, 'u');
    // The host is cut from 150 to 99 characters and the user from 60 to 49. The port keeps its low
    // 16 bits: 0x12345 becomes 0x2345, which is 9029. The password is left out, hence the trailing
    // space in the log line.
    view.SetViewProxy(2, host, 0x12345, user);
    EXPECT_EQ(EngineLog("wkeSetViewProxy"),
              (std::vector<std::string>{"wkeSetViewProxy 2 " + std::string(99, 'h') + " 9029 " +
                                        std::string(49, 'u') + " "}));
}

TEST_F(Operations, FramesAndExecutionsComeFromTheView)
{
    EngineFrame* frame = view.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(view.IsMainFrame(frame));
    EXPECT_FALSE(view.IsWebRemoteFrame(frame));
    // A new execution at every question, each of the view's page.
    const ScriptState first = view.GlobalExec();
    const ScriptState second = view.GlobalExec();
    EXPECT_NE(first, second);
    EXPECT_EQ(JsStateView(first), view.GetHandle());
    EXPECT_EQ(JsStateView(second), view.GetHandle());
    // An execution obtained through a frame must lead back to the same view as the global ones.
    EXPECT_EQ(JsStateView(view.GetGlobalExecByFrame(frame)), view.GetHandle());
}

}  // namespace
