/*
 * Drives a window object bound to a real Win32 window and checks where each message ends up: with
 * an installed handler, a child's object, a layout, or the plain window procedure underneath.
 * Handlers append to the shared g_calls and answer with g_handlerResult, while WasSeen and
 * ClearSeen read and empty the plain procedure's log. These logs are global, so they are emptied
 * before the messages that a test counts. Further tests cover what ends with the window or with
 * the last reference: the table entry, the window procedure, GDI handles and reference counts.
 */
#include "WindowTestSupport.h"

#include "core/PropertyTable.h"
#include "window/ChildWindowState.h"
#include "window/GlobalWindowTable.h"
#include "window/Layout.h"
#include "window/WindowProperties.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Arguments are widened to one signed type so that coordinates, key codes and flags fit the same
// list and a negative coordinate keeps its sign.
struct HandlerCall {
    std::string event;
    std::vector<std::intptr_t> arguments;
};

std::vector<HandlerCall> g_calls;
LRESULT g_handlerResult = 0;

// The call is noted whatever the result is, so a test can tell a handler that ran and answered 0
// from one that never ran.
LRESULT Record(const char* event, std::vector<std::intptr_t> arguments)
{
    g_calls.push_back({event, std::move(arguments)});
    return g_handlerResult;
}

LRESULT OnPaint(HWND, HDC hdc, int, int, int, int)
{
    // A device context handle has no predictable value, so only its presence is kept: 1 for a
    // handle, 0 for null.
    return Record("OnPaint", {hdc != nullptr});
}
LRESULT OnLButtonDown(HWND, int x, int y, int keys)
{
    return Record("OnLButtonDown", {x, y, keys});
}
LRESULT OnRButtonUp(HWND, int x, int y, int)
{
    return Record("OnRButtonUp", {x, y});
}
LRESULT OnMouseMove(HWND, int x, int y, int)
{
    return Record("OnMouseMove", {x, y});
}
LRESULT OnMouseIn(HWND, int x, int y, int)
{
    return Record("OnMouseIn", {x, y});
}
LRESULT OnHover(HWND)
{
    return Record("OnMouseHover", {});
}
LRESULT OnLeave(HWND)
{
    return Record("OnMouseLeave", {});
}
LRESULT OnKeyDown(HWND, WPARAM key, int)
{
    return Record("OnKeyDown", {static_cast<std::intptr_t>(key)});
}
LRESULT OnKeyUp(HWND, WPARAM key, int)
{
    return Record("OnKeyUp", {static_cast<std::intptr_t>(key)});
}
LRESULT OnWheel(HWND, int delta, int)
{
    return Record("OnMouseWheel", {delta});
}
LRESULT OnChar(HWND, WPARAM code)
{
    return Record("OnChar", {static_cast<std::intptr_t>(code)});
}
LRESULT OnTimer(HWND, WPARAM id)
{
    return Record("OnTimer", {static_cast<std::intptr_t>(id)});
}
LRESULT OnSetFocus(HWND)
{
    return Record("OnSetFocus", {});
}

std::wstring g_dropped;
LRESULT OnDropFiles(HWND, const wchar_t* paths)
{
    // Copies the text during the call, so the later comparison does not depend on how long the
    // pointer stays valid.
    g_dropped = paths;
    return Record("OnDropFiles", {});
}

// Handles every message given in g_wndMsgHandles with g_handlerResult.
std::vector<UINT> g_wndMsgHandles;
LRESULT OnWndMsg(HWND, UINT message, WPARAM, LPARAM, BOOL* handled)
{
    for (UINT wanted : g_wndMsgHandles)
        if (wanted == message)
            *handled = TRUE;
    // A message that is not listed returns 0 without a record, provided the flag came in as FALSE.
    // That keeps g_calls free of the other traffic passing through this handler.
    return *handled ? Record("OnWndMsg", {message}) : 0;
}

// A framework object attached to a plain window: what the object leaves unhandled reaches
// the plain procedure and shows in Seen().
class AttachedWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_handlerResult = 0;
        g_wndMsgHandles.clear();
        // A failed assertion in SetUp makes googletest skip the test body, so no test runs on an
        // unbound window.
        ASSERT_TRUE(window.Attach(hwnd));
        // Comes last, so that messages sent while the window was created and attached do not count
        // as seen.
        ClearSeen();
    }

    // The window belongs to the calling thread, so SendMessageW runs its procedure directly and
    // the logs are complete on return.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessageW(hwnd, message, wParam, lParam);
    }
    bool ReachedDefault(UINT message) const { return WasSeen(hwnd, message); }

    // Declared before the window object and therefore destroyed after it: the object lets go while
    // this member still exists.
    ScopedWindow hwnd{CreatePlain(nullptr, WS_POPUP)};
    BaseWindow window;
};

// One row of the table below: what to install and send, and what must come of it. A null install
// leaves the window without handlers.
struct EventCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    void (*install)(BaseWindow&);
    LRESULT handlerResult;
    // True means that the plain procedure must not see the message.
    bool handled;
    // Compared only when handled is true; otherwise the value comes from the plain procedure.
    LRESULT result;
    const char* called;  // the handler that ran, null for none
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of EventCase. A failing row then shows its name instead of raw bytes.
void PrintTo(const EventCase& c, std::ostream* out)
{
    *out << c.name;
}

class EventResults : public AttachedWindow, public ::testing::WithParamInterface<EventCase> {};

// Separates two outcomes, whether the message was consumed and what SendMessageW returned. In
// KeyDownHandledWithZero the handler returns 9: the plain procedure must not see WM_KEYDOWN, yet
// the result is 0.
TEST_P(EventResults, DecideWhetherTheMessageIsHandled)
{
    const EventCase& c = GetParam();
    if (c.install)
        c.install(window);
    // Has to be set before sending, since SetUp left it at 0.
    g_handlerResult = c.handlerResult;
    const LRESULT result = Send(c.message, c.wParam, c.lParam);
    EXPECT_EQ(ReachedDefault(c.message), !c.handled);
    if (c.handled) {
        EXPECT_EQ(result, c.result);
    }
    if (c.called) {
        // Exactly one call: a message stopped by OnWndMsg must not reach the button handler as
        // well. The assertion also guards the index below.
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].event, c.called);
    } else {
        EXPECT_TRUE(g_calls.empty());
    }
}

// The low word holds -3 as 0xFFFD, which would read as 65533 if it were taken as unsigned. The
// high word holds y, 40.
const LPARAM kPoint = MAKELPARAM(static_cast<WORD>(-3), 40);

// The rows pin down several rules. For mouse buttons, moves and characters a non-zero answer is
// the result and 0 leaves the default. For keys a non-zero answer only consumes the message, with
// result 0. Paint is consumed whatever its handler answers, and so is the timer, whose result
// stays 0. Hover, focus and wheel handlers run without deciding anything. Row names become test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    BaseLayer, EventResults,
    ::testing::Values(
        EventCase{"ButtonNonZeroIsTheResult", WM_LBUTTONDOWN, 0, kPoint,
                  [](BaseWindow& w) { w.SetOnLButtonDown(OnLButtonDown); }, 5, true, 5, "OnLButtonDown"},
        EventCase{"ButtonZeroLeavesTheDefault", WM_LBUTTONDOWN, 0, kPoint,
                  [](BaseWindow& w) { w.SetOnLButtonDown(OnLButtonDown); }, 0, false, 0, "OnLButtonDown"},
        EventCase{"NoHandlerNoEvent", WM_LBUTTONDOWN, 0, kPoint, nullptr, 0, false, 0, nullptr},
        EventCase{"RightButtonUp", WM_RBUTTONUP, 0, kPoint,
                  [](BaseWindow& w) { w.SetOnRButtonUp(OnRButtonUp); }, 7, true, 7, "OnRButtonUp"},
        EventCase{"MouseMove", WM_MOUSEMOVE, 0, kPoint,
                  [](BaseWindow& w) { w.SetOnMouseMove(OnMouseMove); }, 2, true, 2, "OnMouseMove"},
        EventCase{"KeyDownHandledWithZero", WM_KEYDOWN, 'A', 0,
                  [](BaseWindow& w) { w.SetOnKeyDown(OnKeyDown); }, 9, true, 0, "OnKeyDown"},
        EventCase{"KeyDownZeroLeavesTheDefault", WM_KEYDOWN, 'A', 0,
                  [](BaseWindow& w) { w.SetOnKeyDown(OnKeyDown); }, 0, false, 0, "OnKeyDown"},
        EventCase{"SysKeyUpIsKeyUp", WM_SYSKEYUP, 'B', 0,
                  [](BaseWindow& w) { w.SetOnKeyUp(OnKeyUp); }, 1, true, 0, "OnKeyUp"},
        EventCase{"CharNonZeroIsTheResult", WM_CHAR, 'x', 0,
                  [](BaseWindow& w) { w.SetOnChar(OnChar); }, 4, true, 4, "OnChar"},
        EventCase{"PaintAlwaysHandled", WM_PAINT, 0, 0,
                  [](BaseWindow& w) { w.SetOnPaint(OnPaint); }, 0, true, 0, "OnPaint"},
        EventCase{"PaintResultIsTheResult", WM_PAINT, 0, 0,
                  [](BaseWindow& w) { w.SetOnPaint(OnPaint); }, 3, true, 3, "OnPaint"},
        EventCase{"PaintWithoutHandlerIsDefault", WM_PAINT, 0, 0, nullptr, 0, false, 0, nullptr},
        EventCase{"TimerAlwaysHandled", WM_TIMER, 17, 0,
                  [](BaseWindow& w) { w.SetOnTimer(OnTimer); }, 8, true, 0, "OnTimer"},
        EventCase{"HoverDecidesNothing", WM_MOUSEHOVER, 0, 0,
                  [](BaseWindow& w) { w.SetOnMouseHover(OnHover); }, 1, false, 0, "OnMouseHover"},
        EventCase{"FocusDecidesNothing", WM_SETFOCUS, 0, 0,
                  [](BaseWindow& w) { w.SetOnSetFocus(OnSetFocus); }, 1, false, 0, "OnSetFocus"},
        EventCase{"WheelDecidesNothing", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0,
                  [](BaseWindow& w) { w.SetOnMouseWheel(OnWheel); }, 1, false, 0, "OnMouseWheel"},
        EventCase{"WndMsgStopsEverythingElse", WM_LBUTTONDOWN, 0, kPoint,
                  [](BaseWindow& w) {
                      w.SetOnLButtonDown(OnLButtonDown);
                      w.SetOnWndMsg(OnWndMsg);
                      // Filled in here because SetUp has already emptied the list by the time
                      // install runs.
                      g_wndMsgHandles = {WM_LBUTTONDOWN};
                  },
                  11, true, 11, "OnWndMsg"},
        EventCase{"WndMsgNotHandlingLetsTheEventRun", WM_LBUTTONDOWN, 0, kPoint,
                  [](BaseWindow& w) {
                      // The list stays empty, so OnWndMsg declines without a record and the button
                      // handler's call is the only one logged.
                      w.SetOnLButtonDown(OnLButtonDown);
                      w.SetOnWndMsg(OnWndMsg);
                  },
                  6, true, 6, "OnLButtonDown"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttachedWindow, MouseAndWheelArgumentsAreSigned)
{
    window.SetOnLButtonDown(OnLButtonDown);
    window.SetOnMouseWheel(OnWheel);
    Send(WM_LBUTTONDOWN, 0, kPoint);
    // The wheel delta travels in the high word: -120 is stored as 0xFF88, which would be 65416 if
    // read as unsigned.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].arguments[0], -3);
    EXPECT_EQ(g_calls[0].arguments[1], 40);
    EXPECT_EQ(g_calls[1].arguments[0], -120);
}

// The parameter lists the messages that OnWndMsg claims for itself while the window is being
// destroyed.
class WindowEnd : public ::testing::TestWithParam<std::vector<UINT>> {};

// However "OnWndMsg" treats the messages of the window's end, the window leaves the table.
TEST_P(WindowEnd, RemovesTheTableEntry)
{
    g_wndMsgHandles = GetParam();
    HWND hwnd = CreatePlain(nullptr, WS_POPUP);
    BaseWindow window;
    ASSERT_TRUE(window.Attach(hwnd));
    window.SetOnWndMsg(OnWndMsg);
    // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so the checks can follow
    // at once.
    DestroyWindow(hwnd);
    EXPECT_EQ(GlobalWindowTable::Find(hwnd), nullptr);
    EXPECT_EQ(window.GetHwnd(), nullptr);
    // The list is global and would go on claiming these messages in a later test that does not use
    // the AttachedWindow fixture.
    g_wndMsgHandles.clear();
}

INSTANTIATE_TEST_SUITE_P(BaseLayer, WindowEnd,
                         ::testing::Values(std::vector<UINT>{}, std::vector<UINT>{WM_NCDESTROY},
                                           std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));

// A window object of static storage, made before the window table and so destroyed after
// everything made later, as the program's own global forms are. Bound by the test below, it
// must still find its entry when it goes at exit; a missing table fails the whole program.
class StaticWindow : public BaseWindow {
public:
    ~StaticWindow() override
    {
        // This body runs before the BaseWindow destructor, so the binding can still be compared. A
        // null handle means the object is not bound, for instance because a filter left out the
        // test that attaches it, and there is nothing to check.
        if (GetHwnd() && GlobalWindowTable::Find(GetHwnd()) != GetInnerObject()) {
            std::fputs("the window table was gone before a static window object\n", stderr);
            // Test results are already settled at this point, so only the exit code can report the
            // failure. _Exit leaves at once, without running the remaining static destructors.
            std::_Exit(3);
        }
    }
};
StaticWindow g_staticWindow;

// Only sets up the binding; the check that matters runs in the destructor of g_staticWindow at
// exit.
TEST(WindowTable, OutlivesWindowObjectsOfStaticStorage)
{
    HWND hwnd = CreatePlain(nullptr, WS_POPUP);  // lives until the process ends
    ASSERT_TRUE(g_staticWindow.Attach(hwnd));
    EXPECT_EQ(GlobalWindowTable::Find(hwnd), g_staticWindow.GetInnerObject());
}

// Builds the block a file drop carries: a DROPFILES header, then the names, each ended by a zero,
// and one more zero after the last. A single name of 15 characters needs 15 + 1 + 1 = 17 units
// behind the header.
HDROP MakeDrop(const std::vector<std::wstring>& files)
{
    // Starts at 1 for the zero that closes the list.
    std::size_t units = 1;
    for (const std::wstring& file : files)
        units += file.size() + 1;
    // GHND zero-fills the block, and the terminators depend on it, since the copy below writes
    // none. The block is also movable, so it must be locked to get a pointer.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    // A byte offset from the start of the block to the first name, not a pointer.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& file : files) {
        file.copy(names, file.size());
        names += file.size() + 1;
    }
    GlobalUnlock(block);
    // The block now belongs to whoever receives the drop and calls DragFinish.
    return static_cast<HDROP>(block);
}

// DragFinish frees the drop's memory block.
bool DropFinished(HDROP drop)
{
    // GlobalSize gives 0 for a handle that is no longer valid. A live drop is never that small, as
    // it holds at least the header.
    return GlobalSize(drop) == 0;
}

class DroppedFiles : public AttachedWindow,
                     public ::testing::WithParamInterface<std::vector<std::wstring>> {};

TEST_P(DroppedFiles, ArriveAsOneTextJoinedByCrLf)
{
    window.SetOnDropFiles(OnDropFiles);
    const std::vector<std::wstring>& files = GetParam();
    const HDROP drop = MakeDrop(files);
    EXPECT_EQ(Send(WM_DROPFILES, reinterpret_cast<WPARAM>(drop)), 0);
    // OnDropFiles answers 0 here, and the message must still count as handled.
    EXPECT_FALSE(ReachedDefault(WM_DROPFILES));
    EXPECT_TRUE(DropFinished(drop));
    // The separator goes before each name except the first, so one file gives its bare path with
    // no trailing line break.
    std::wstring expected;
    for (const std::wstring& file : files)
        expected += (expected.empty() ? L"" : L"\r\n") + file;
    EXPECT_EQ(g_dropped, expected);
}

// The default processing would leave the drop's memory behind.
TEST_F(AttachedWindow, ADropWithoutAHandlerIsStillFinished)
{
    const HDROP drop = MakeDrop({L"C:\\data\\one.txt"});
    // Shows that a live block is reported as unfinished, so the change further down must come from
    // the message.
    ASSERT_FALSE(DropFinished(drop));
    EXPECT_EQ(Send(WM_DROPFILES, reinterpret_cast<WPARAM>(drop)), 0);
    EXPECT_TRUE(DropFinished(drop));
    EXPECT_FALSE(ReachedDefault(WM_DROPFILES));
}

// The last path has 3 + 300 + 4 = 307 characters, more than MAX_PATH, so a fixed buffer of that
// size would cut it short. The second set has a name outside ASCII.
INSTANTIATE_TEST_SUITE_P(
    BaseLayer, DroppedFiles,
    ::testing::Values(std::vector<std::wstring>{L"C:\\data\\one.txt"},
                      std::vector<std::wstring>{L"C:\\data\\one.txt", L"D:\\两个.lnk"},
                      std::vector<std::wstring>{L"C:\\" + std::wstring(300, L'x') + L".txt"}));

TEST_F(AttachedWindow, HoverCallsMouseInOncePerEntry)
{
    window.SetOnMouseIn(OnMouseIn);
    // The first move enters, the second is already inside, the leave resets the state and the last
    // move enters again: four messages, two calls.
    for (UINT message : {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSELEAVE, WM_MOUSEMOVE})
        Send(message, 0, kPoint);
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(window.GetProperty(prop::isMoveIn), 1);
}

// No move or hover handler is installed: the leave handler by itself must make the first move set
// isMoveIn, and the leave message must bring it back to 0.
TEST_F(AttachedWindow, LeaveHandlerAloneTurnsTrackingOn)
{
    window.SetOnMouseLeave(OnLeave);
    Send(WM_MOUSEMOVE, 0, kPoint);
    EXPECT_EQ(window.GetProperty(prop::isMoveIn), 1);
    Send(WM_MOUSELEAVE);
    EXPECT_EQ(window.GetProperty(prop::isMoveIn), 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].event, "OnMouseLeave");
}

TEST_F(AttachedWindow, WithoutHoverTrackingMovesOnlyMove)
{
    window.SetOnMouseMove(OnMouseMove);
    Send(WM_MOUSEMOVE, 0, kPoint);
    // Asks whether the property exists rather than for its value: a move handler alone must not
    // create it at all.
    EXPECT_FALSE(window.HasProperty(prop::isMoveIn));
}

struct MnemonicCase {
    const char* name;
    const wchar_t* className;
    const wchar_t* text;
    // Added to WS_CHILD when the button is made, so a row without WS_VISIBLE gives a hidden
    // button.
    DWORD style;
    wchar_t key;
    bool clicked;
};

void PrintTo(const MnemonicCase& c, std::ostream* out)
{
    *out << c.name;
}

class Mnemonics : public ::testing::TestWithParam<MnemonicCase> {};

// The button sits in a panel below the root; the click goes to the panel.
TEST_P(Mnemonics, ClickTheButtonOfTheLetter)
{
    const MnemonicCase& c = GetParam();
    ScopedWindow root(CreatePlain(nullptr, WS_POPUP));
    // Windows counts a child as visible only when its ancestors are shown too. With the root
    // shown, the HiddenButton row differs in nothing but the button's own style.
    ShowQuietly(root);
    HWND panel = CreatePlain(root, WS_CHILD | WS_VISIBLE, {0, 0, 100, 100});
    HWND button = CreatePlain(panel, WS_CHILD | c.style, {0, 0, 50, 20}, c.text, 42, c.className);
    ASSERT_NE(button, nullptr);
    BaseWindow window;
    ASSERT_TRUE(window.Attach(root));
    ClearSeen();
    // Sent to the root although the button is two levels down, so the search has to go beyond
    // direct children.
    SendMessageW(root, WM_SYSCHAR, c.key, 0);
    // A button click reaches the parent as WM_COMMAND with the control id, 42, in the low word and
    // BN_CLICKED in the high word.
    EXPECT_EQ(WasSeen(panel, WM_COMMAND, MAKEWPARAM(42, BN_CLICKED)), c.clicked);
    EXPECT_EQ(WasSeen(root, WM_SYSCHAR), !c.clicked);
}

// A letter counts only behind a single ampersand, in either case: "&Save" answers to 's'. In
// "Fish&&Ships" the pair stands for one printed ampersand, so the S after it is no mnemonic and
// the key goes to the default.
INSTANTIATE_TEST_SUITE_P(
    BaseLayer, Mnemonics,
    ::testing::Values(
        MnemonicCase{"LetterIgnoringCase", L"Button", L"&Save", WS_VISIBLE, L's', true},
        MnemonicCase{"LetterInsideTheText", L"BUTTON", L"Save &as", WS_VISIBLE, L'A', true},
        MnemonicCase{"OtherLetter", L"Button", L"&Save", WS_VISIBLE, L'x', false},
        MnemonicCase{"DoubledAmpersandIsPlainText", L"Button", L"Fish&&Ships", WS_VISIBLE, L's', false},
        MnemonicCase{"AmpersandKey", L"Button", L"A&&B", WS_VISIBLE, L'&', false},
        MnemonicCase{"HiddenButton", L"Button", L"&Save", 0, L's', false},
        MnemonicCase{"DisabledButton", L"Button", L"&Save", WS_VISIBLE | WS_DISABLED, L's', false},
        MnemonicCase{"FrameworkButtonClass", L"kjButton", L"&Go", WS_VISIBLE, L'g', true},
        MnemonicCase{"OtherClass", kPlainClass, L"&Save", WS_VISIBLE, L's', false}),
    [](const auto& info) { return std::string(info.param.name); });

// A layer that answers notifications reflected from its parent.
class ReflectingState : public ControlState {
public:
    static ReflectingState* Create() { return new ReflectingState(); }
    LRESULT ReflectedHandler(HWND parent, UINT message, WPARAM, LPARAM, BOOL* handled) override
    {
        // Only the parent and the message are checked, so the other two fields are stored as 0.
        seen.push_back({parent, message, 0, 0});
        *handled = TRUE;
        // An arbitrary value that the tests look for in the result of SendMessageW, as proof that
        // the answer came from this layer.
        return 77;
    }
    // Shared by all instances, so a test must clear it before it counts.
    static inline std::vector<SeenMessage> seen;
};

class ReflectingWindow : public BaseWindow {
public:
    ReflectingWindow() : BaseWindow(ReflectingState::Create()) {}
};

TEST_F(AttachedWindow, ChildNotificationsReachTheChildsObject)
{
    ScopedWindow child(CreatePlain(hwnd, WS_CHILD, {0, 0, 10, 10}, L"", 5));
    ScopedWindow stranger(CreatePlain(hwnd, WS_CHILD, {0, 0, 10, 10}, L"", 6));
    ReflectingWindow control;
    ASSERT_TRUE(control.Attach(child));
    ReflectingState::seen.clear();

    // The low word is the control id and lParam is the child's handle, which leads to the object
    // attached to that child.
    EXPECT_EQ(Send(WM_COMMAND, MAKEWPARAM(5, BN_CLICKED), reinterpret_cast<LPARAM>(HWND(child))), 77);
    NMHDR header{child, 5, NM_CLICK};
    EXPECT_EQ(Send(WM_NOTIFY, 5, reinterpret_cast<LPARAM>(&header)), 77);
    EXPECT_EQ(Send(WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(HWND(child))), 77);
    // lParam is 0 here, so the control id 5 in wParam is all there is to identify the child.
    EXPECT_EQ(Send(WM_MEASUREITEM, 5, 0), 77);
    ASSERT_EQ(ReflectingState::seen.size(), 4u);
    // The handler is given the window that received the notification, not the child it is about.
    EXPECT_EQ(ReflectingState::seen[0].hwnd, hwnd);
    EXPECT_EQ(ReflectingState::seen[1].message, static_cast<UINT>(WM_NOTIFY));

    // Without an object the notification stays with the receiving window.
    ClearSeen();
    Send(WM_COMMAND, MAKEWPARAM(6, BN_CLICKED), reinterpret_cast<LPARAM>(HWND(stranger)));
    EXPECT_TRUE(ReachedDefault(WM_COMMAND));
}

TEST(BaseLayer, TooltipTextRequestsGoToTheReceivingWindow)
{
    ScopedWindow parent(CreatePlain(nullptr, WS_POPUP));
    ScopedWindow tip(CreatePlain(parent, WS_CHILD));
    ReflectingWindow window;
    ASSERT_TRUE(window.Attach(parent));
    ReflectingState::seen.clear();
    // The tip has no object of its own, yet the request must be answered with 77 by the object of
    // the window that receives it.
    NMHDR header{tip, 0, static_cast<UINT>(TTN_GETDISPINFOW)};
    EXPECT_EQ(SendMessageW(parent, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header)), 77);
    EXPECT_EQ(ReflectingState::seen.size(), 1u);
}

// A layout object whose slot 3 logs the layout messages.
class TestLayout : public Layout {
public:
    explicit TestLayout(bool withRect = true, bool laysOut = true) : laysOut_(laysOut)
    {
        // Static, so the array stays valid for as long as the inner object may refer to it.
        static const SlotRoutine routines[] = {LayoutMessage};
        inner_ = InnerObject::Create(routines, 1, table_.get());
        if (withRect)
            SetProperty(inner_, prop::pRect, reinterpret_cast<std::intptr_t>(&area));
    }
    // The members are destroyed after this body, so the inner object is released while its
    // property table still exists.
    ~TestLayout() override { ReleaseObject(inner_); }
    InnerObject* GetInnerObject() const override { return inner_; }
    bool LayOut() override
    {
        // Counted before the preset answer is returned, so refused attempts count as well.
        ++layOuts;
        return laysOut_;
    }

    // A slot holds a plain function pointer and gets no TestLayout, which is why the log it writes
    // to is static.
    static std::intptr_t LayoutMessage(InnerObject*, std::intptr_t message, std::intptr_t wParam,
                                       std::intptr_t lParam, std::intptr_t, std::intptr_t,
                                       std::intptr_t, std::intptr_t, std::intptr_t)
    {
        messages.push_back({nullptr, static_cast<UINT>(message), static_cast<WPARAM>(wParam), lParam});
        return 0;
    }

    // Its address is stored in prop::pRect and SetLayout fills it through that pointer, so the
    // object must stay where it is.
    RECT area{};
    int layOuts = 0;
    static inline std::vector<SeenMessage> messages;

private:
    std::unique_ptr<PropertyTable> table_ = PropertyTable::Create(ItemType::Text, ItemType::Integer);
    InnerObject* inner_ = nullptr;
    bool laysOut_;
};

TEST_F(AttachedWindow, SizeMessagesReachTheLayout)
{
    TestLayout layout;
    ASSERT_TRUE(window.SetLayout(layout));
    EXPECT_EQ(layout.area.right, window.ClientWidth());
    EXPECT_EQ(layout.layOuts, 1);
    // One reference is the layout's own and the other is held by the window.
    EXPECT_EQ(layout.GetInnerObject()->RefCount(), 2);
    TestLayout::messages.clear();

    // The packed size arrives split, with 120 in wParam and 80 in lParam, and an update message
    // must follow it.
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80));
    ASSERT_EQ(TestLayout::messages.size(), 2u);
    EXPECT_EQ(TestLayout::messages[0].message, LayoutSizeMessage);
    EXPECT_EQ(TestLayout::messages[0].wParam, 120u);
    EXPECT_EQ(TestLayout::messages[0].lParam, 80);
    EXPECT_EQ(TestLayout::messages[1].message, LayoutUpdateMessage);

    DestroyWindow(hwnd);
    // The end of the window gives back the reference that SetLayout took.
    EXPECT_EQ(layout.GetInnerObject()->RefCount(), 1);
}

TEST_F(AttachedWindow, SetLayoutAnswersTheRealOutcome)
{
    TestLayout withoutRect(false);
    EXPECT_FALSE(window.SetLayout(withoutRect));
    EXPECT_EQ(window.GetProperty(prop::kjLayout), 0);
    // A refused layout must not keep a reference, or its inner object would never be freed.
    EXPECT_EQ(withoutRect.GetInnerObject()->RefCount(), 1);

    TestLayout failing(true, false);
    EXPECT_FALSE(window.SetLayout(failing));

    // Setting the same layout again keeps one reference.
    TestLayout layout;
    ASSERT_TRUE(window.SetLayout(layout));
    ASSERT_TRUE(window.SetLayout(layout));
    EXPECT_EQ(layout.GetInnerObject()->RefCount(), 2);
    // Read after another layout has been set: by now nothing from the failed attempt may still
    // hold a reference.
    EXPECT_EQ(failing.GetInnerObject()->RefCount(), 1);
}

// A child control's region: applied as a copy, once, without a redraw, and deleted with the window.
class RegionWindow : public BaseWindow {
public:
    RegionWindow() : BaseWindow(ChildWindowState::Create()) {}
};

TEST(ChildWindowLayer, AppliesItsRegionOnceAsACopy)
{
    ScopedWindow hwnd(CreatePlain(nullptr, WS_POPUP));
    RegionWindow window;
    ASSERT_TRUE(window.Attach(hwnd));
    HRGN kept = CreateRectRgn(0, 0, 20, 30);
    window.SetProperty(prop::WindowhRgn, reinterpret_cast<std::intptr_t>(kept));
    window.SetOnPaint(OnPaint);

    ClearSeen();
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    // GetWindowRgn copies into a region that already exists, so an empty one is made for it to
    // fill.
    HRGN applied = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(hwnd, applied), ERROR);
    EXPECT_TRUE(EqualRgn(applied, kept));
    DeleteObject(applied);
    // After SetWindowRgn the system owns the region it was given. The property's handle stays
    // usable only if a copy was passed.
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_REGION));
    // Setting a window region sends this message, so it serves as the sign that the region was
    // applied. The second paint must not cause it again.
    EXPECT_TRUE(WasSeen(hwnd, WM_WINDOWPOSCHANGED));

    ClearSeen();
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    EXPECT_FALSE(WasSeen(hwnd, WM_WINDOWPOSCHANGED));
    MSG pending;
    // No paint may be left waiting, or painting could keep bringing on the next paint.
    EXPECT_FALSE(PeekMessageW(&pending, hwnd, WM_PAINT, WM_PAINT, PM_REMOVE));

    DestroyWindow(hwnd);
    // GetObjectType gives 0 for a handle that is no longer valid, so the region was deleted along
    // with the window.
    EXPECT_EQ(GetObjectType(kept), 0u);
    EXPECT_EQ(window.GetProperty(prop::WindowhRgn), 0);
}

// The control layer's cleanup when the window goes.
TEST(ControlLayer, WindowEndFreesWhatTheObjectOwns)
{
    HWND hwnd = CreatePlain(nullptr, WS_POPUP);
    BaseWindow window;
    ASSERT_TRUE(window.Attach(hwnd));
    HFONT font = CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    BaseWindow control;
    auto controls = PropertyTable::Create(ItemType::Text, ItemType::Integer);
    // The table stores the pointer as a bare integer, so the reference it stands for is added by
    // hand. The cleanup gives it back, taking the count from 2 to 1.
    AddRefObject(control.GetInnerObject());
    controls->Put(HashItemRef::Text("ok"), HashItemRef::Integer(reinterpret_cast<std::intptr_t>(control.GetInnerObject())));
    window.SetProperty(prop::hFont, reinterpret_cast<std::intptr_t>(font));
    // LoadCursorW returns a shared system cursor, which must not be destroyed. The copy can be
    // owned and freed by the window.
    window.SetProperty(prop::hCursor, reinterpret_cast<std::intptr_t>(CopyIcon(LoadCursorW(nullptr, IDC_ARROW))));
    // release() hands the table over, and from here the window's cleanup has to free it.
    window.SetProperty(prop::Controls, reinterpret_cast<std::intptr_t>(controls.release()));
    window.SetProperty(prop::Border, 1);
    EXPECT_EQ(control.GetReferenceCount(), 2);

    DestroyWindow(hwnd);
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_EQ(window.GetProperty(prop::hFont), 0);
    EXPECT_EQ(window.GetProperty(prop::hCursor), 0);
    EXPECT_EQ(window.GetProperty(prop::Controls), 0);
    EXPECT_FALSE(window.HasProperty(prop::Border));
    EXPECT_EQ(control.GetReferenceCount(), 1);
}

TEST_F(AttachedWindow, ClientCursorIsSetOverTheClientArea)
{
    window.SetProperty(prop::hCursor, reinterpret_cast<std::intptr_t>(CopyIcon(LoadCursorW(nullptr, IDC_CROSS))));
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // Sets a known starting cursor: SetCursor returns the previous one, and the test expects that
    // value as the result of WM_SETCURSOR.
    SetCursor(arrow);
    const LRESULT result = Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(HWND(hwnd)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(reinterpret_cast<HCURSOR>(result), arrow);
    EXPECT_FALSE(ReachedDefault(WM_SETCURSOR));
    // The low word is the hit-test code. Over the caption the client cursor does not apply, so the
    // message goes on to the default.
    Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(HWND(hwnd)), MAKELPARAM(HTCAPTION, WM_MOUSEMOVE));
    EXPECT_TRUE(ReachedDefault(WM_SETCURSOR));
}

// A handler that lets go of the last reference: the state lives to the end of the message.
BaseWindow* g_dropped_window = nullptr;
LRESULT DropLastReference(HWND, int, int, int)
{
    // Deletes the object while its own message is still being processed. The 1 returned afterwards
    // must still become the result of that message.
    delete g_dropped_window;
    g_dropped_window = nullptr;
    return 1;
}

TEST(WindowState, LivesToTheEndOfTheMessage)
{
    ScopedWindow hwnd(CreatePlain(nullptr, WS_POPUP));
    // Made on the heap so that the handler can delete it in the middle of the message.
    g_dropped_window = new BaseWindow;
    ASSERT_TRUE(g_dropped_window->Attach(hwnd));
    g_dropped_window->SetOnLButtonDown(DropLastReference);
    EXPECT_EQ(SendMessageW(hwnd, WM_LBUTTONDOWN, 0, 0), 1);
    EXPECT_EQ(GlobalWindowTable::Find(hwnd), nullptr);
    // The plain procedure must be back in place, or the window would keep calling into a state
    // that is gone.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)), PlainProc());
}

// Counts its destroy routine runs.
class CountingState : public ControlState {
public:
    static CountingState* Create() { return new CountingState(); }
    void DestroyRoutine() override
    {
        ++destroyed;
        // The inherited routine must still run, so that counting does not replace the normal
        // cleanup.
        ControlState::DestroyRoutine();
    }
    static inline int destroyed = 0;
};

// Create gives one reference and AddRefObject a second. ReleaseObject returns what is left, first
// 1 with the state still usable, then 0 after a single run of the destroy routine. The pointer
// must not be used after that.
TEST(WindowState, LastReleaseRunsTheDestroyRoutine)
{
    CountingState::destroyed = 0;
    CountingState* state = CountingState::Create();
    state->Set("x", 1);
    AddRefObject(state);
    EXPECT_EQ(ReleaseObject(state), 1);
    EXPECT_EQ(CountingState::destroyed, 0);
    EXPECT_EQ(state->Get("x"), 1);
    EXPECT_EQ(ReleaseObject(state), 0);
    EXPECT_EQ(CountingState::destroyed, 1);
}

TEST(WindowState, ReleasingAStateUnbindsItsWindow)
{
    ScopedWindow hwnd(CreatePlain(nullptr, WS_POPUP));
    {
        // The inner scope ends the object while the native window lives on, the reverse of the
        // tests that destroy the window first.
        BaseWindow window;
        ASSERT_TRUE(window.Attach(hwnd));
        window.SetName("panel");
        EXPECT_EQ(GlobalWindowTable::Find(hwnd), window.GetInnerObject());
    }
    EXPECT_EQ(GlobalWindowTable::Find(hwnd), nullptr);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)), PlainProc());
}

TEST(WindowState, SlotsReachTheLayers)
{
    ScopedWindow hwnd(CreatePlain(nullptr, WS_POPUP));
    BaseWindow window;
    window.SetOnLButtonDown(OnLButtonDown);
    g_calls.clear();
    g_handlerResult = 12;
    BOOL handled = FALSE;
    // The window object is never attached; the handle is simply passed in. The slot takes window,
    // message, both parameters and the address of the handled flag, all as integers.
    EXPECT_EQ(CallSlot(window.GetInnerObject(), WindowState::kMessageSlot,
                       reinterpret_cast<std::intptr_t>(HWND(hwnd)), WM_LBUTTONDOWN, 0, 0,
                       reinterpret_cast<std::intptr_t>(&handled)),
              12);
    EXPECT_TRUE(handled);
    // With the standard layers nothing answers a reflected message, so the result is 0. The flag
    // still holds TRUE from the call above and is not checked again.
    EXPECT_EQ(CallSlot(window.GetInnerObject(), WindowState::kReflectSlot, 0, WM_COMMAND, 0, 0,
                       reinterpret_cast<std::intptr_t>(&handled)),
              0);
}

}  // namespace
