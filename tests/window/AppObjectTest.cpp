/*
 * Runs the application object's message loops on real windows and checks which messages they
 * consume. A loop test queues a key for a control and usually kStop for the root, then starts the
 * loop. The root's handler records commands, and at kStop the focus and visibility, before it
 * destroys the window and so ends the loop. The test then compares these records with the messages
 * the controls have seen. The remaining tests cover the key decision of the dialog loop, program
 * queries, tab stops and initialisation.
 */
#include "WindowTestSupport.h"

#include "core/TextConvert.h"
#include "window/GlobalWindowTable.h"
#include "window/HostWindowList.h"
#include "window/ModuleInstance.h"
#include "window/WindowProperties.h"
#include "window/WindowState.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kStop = WM_USER + 100;  // the root records what the test asks about, then goes
// Posted as the wParam of kStop and expected back as the result of the loop.
constexpr WPARAM kStopCode = 0x77;

// The message handlers are plain functions without an object, so settings and records pass between
// them and the tests through these globals.
std::vector<WPARAM> g_commands;
LRESULT g_okAnswer = 0;
bool g_okDestroys = false;
HWND g_focusAtStop = nullptr;
bool g_visibleAtStop = false;
std::vector<UINT> g_forwarded;

// Stores the whole wParam of a command, so the notification code in its high word can be checked
// too. IDOK counts as handled only if g_okAnswer is nonzero; other commands are recorded and left
// unhandled.
LRESULT RootMessages(HWND hwnd, UINT message, WPARAM wParam, LPARAM, BOOL* handled)
{
    if (message == WM_COMMAND) {
        g_commands.push_back(wParam);
        if (wParam == IDOK && g_okAnswer) {
            // Destroys the window while the loop is still busy with the Enter key that caused this
            // command.
            if (g_okDestroys)
                DestroyWindow(hwnd);
            *handled = TRUE;
            return g_okAnswer;
        }
    } else if (message == kStop) {
        // Focus and visibility have to be read before DestroyWindow, which takes both away.
        g_focusAtStop = GetFocus();
        g_visibleAtStop = IsWindowVisible(hwnd);
        DestroyWindow(hwnd);
        *handled = TRUE;
    }
    return 0;
}

// A host of an ActiveX control takes the messages forwarded to it.
LRESULT HostMessages(HWND, UINT message, WPARAM, LPARAM lParam, BOOL* handled)
{
    if (message != 0x37F)
        return 0;
    // The lParam points to the original MSG. Its message number is recorded, so the tests find
    // WM_KEYDOWN here and not the number of the forwarding message.
    g_forwarded.push_back(reinterpret_cast<const MSG*>(lParam)->message);
    *handled = TRUE;
    // The nonzero answer tells the loop that the key is used up, so the inner window must not get
    // it.
    return 1;
}

// A form with three tab stops, the first one focused.
class Loop : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_commands.clear();
        g_forwarded.clear();
        g_okAnswer = 0;
        g_okDestroys = false;
        g_focusAtStop = nullptr;
        ASSERT_TRUE(form.Attach(root));
        form.SetOnWndMsg(RootMessages);
        // Creation order is also the tab order. The ids 10 to 12 stay clear of IDOK and IDCANCEL,
        // which the tests look for among the commands.
        for (int i = 0; i < 3; ++i)
            controls[i] = CreatePlain(root, WS_CHILD | WS_VISIBLE | WS_TABSTOP, {0, 30 * i, 50, 30 * i + 20},
                                      L"", 10 + i);
        SetFocus(controls[0]);
        // Tab and focus checks mean nothing if the display refuses the focus, so the test is
        // skipped and not failed.
        if (GetFocus() != controls[0])
            GTEST_SKIP() << "Wine gave this display no keyboard focus";
        // Drops the messages caused by creating and focusing the windows, leaving only those from
        // the loop.
        ClearSeen();
    }

    // Queues the message without handling it. Posted messages keep their order, so a key posted
    // before kStop is finished before the root goes.
    void Post(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        PostMessageW(hwnd, message, wParam, lParam);
    }
    // Passing 0 keeps the root hidden. The watchdog covers the time the loop runs, and a loop that
    // needed it fails the test.
    WPARAM Run(std::optional<int> show = 0)
    {
        Watchdog watchdog;
        const WPARAM result = TestApp().RunMessageLoop(form, show);
        EXPECT_FALSE(Watchdog::Fired());
        return result;
    }

    // Owns the window; the controls are its children and are destroyed with it, so they need no
    // cleanup of their own.
    ScopedWindow root{CreatePlain(nullptr, WS_POPUP, {0, 0, 200, 200})};
    HWND controls[3] = {};
    BaseWindow form;
};

TEST_F(Loop, TabMovesTheFocusAndNeverReachesTheControl)
{
    Post(controls[0], WM_KEYDOWN, VK_TAB);
    Post(root, kStop, kStopCode);
    EXPECT_EQ(Run(), kStopCode);
    EXPECT_EQ(g_focusAtStop, controls[1]);
    EXPECT_FALSE(WasSeen(controls[0], WM_KEYDOWN, VK_TAB));
}

TEST_F(Loop, ShiftTabMovesBackwards)
{
    SetFocus(controls[1]);
    // A posted Tab carries no Shift state, so Shift is injected as real input and held while the
    // loop runs.
    INPUT shift{};
    shift.type = INPUT_KEYBOARD;
    shift.ki.wVk = VK_SHIFT;
    SendInput(1, &shift, sizeof shift);
    const bool shiftDown = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
    Post(controls[1], WM_KEYDOWN, VK_TAB);
    Post(root, kStop);
    Run();
    // Released before any check or skip can leave the test, as a held Shift would affect the tests
    // that follow.
    shift.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &shift, sizeof shift);
    if (!shiftDown)
        GTEST_SKIP() << "Wine did not report the injected Shift in GetAsyncKeyState";
    EXPECT_EQ(g_focusAtStop, controls[0]);
}

TEST_F(Loop, AControlThatKeepsTabGetsIt)
{
    BaseWindow control;
    ASSERT_TRUE(control.Attach(controls[0]));
    // With this flag the loop hands Tab to the control and leaves the focus alone.
    control.AddKeyboardFlags(keyboard::kKeepTab);
    Post(controls[0], WM_KEYDOWN, VK_TAB);
    Post(root, kStop);
    Run();
    EXPECT_EQ(g_focusAtStop, controls[0]);
    EXPECT_TRUE(WasSeen(controls[0], WM_KEYDOWN, VK_TAB));
}

TEST_F(Loop, EnterBecomesOkAndIsConsumed)
{
    g_okAnswer = 1;
    Post(controls[0], WM_KEYDOWN, VK_RETURN);
    Post(root, kStop);
    Run();
    EXPECT_EQ(g_commands, std::vector<WPARAM>{IDOK});
    EXPECT_FALSE(WasSeen(controls[0], WM_KEYDOWN, VK_RETURN));
}

// SetUp left g_okAnswer at 0, so the root declines IDOK. The command is still sent once, and the
// key then goes on to the control.
TEST_F(Loop, EnterAnsweredWithZeroStillReachesTheControl)
{
    Post(controls[0], WM_KEYDOWN, VK_RETURN);
    Post(root, kStop);
    Run();
    EXPECT_EQ(g_commands, std::vector<WPARAM>{IDOK});
    EXPECT_TRUE(WasSeen(controls[0], WM_KEYDOWN, VK_RETURN));
}

TEST_F(Loop, AControlThatKeepsEnterGetsIt)
{
    // The root would accept IDOK, so the empty command list shows that the flag stops the command
    // from being sent at all.
    g_okAnswer = 1;
    BaseWindow control;
    ASSERT_TRUE(control.Attach(controls[0]));
    control.AddKeyboardFlags(keyboard::kKeepEnter);
    Post(controls[0], WM_KEYDOWN, VK_RETURN);
    Post(root, kStop);
    Run();
    EXPECT_TRUE(g_commands.empty());
    EXPECT_TRUE(WasSeen(controls[0], WM_KEYDOWN, VK_RETURN));
}

// Unlike Enter, Escape is passed on to the control after its command was sent.
TEST_F(Loop, EscapeSendsCancelAndStillReachesTheControl)
{
    Post(controls[0], WM_KEYDOWN, VK_ESCAPE);
    Post(root, kStop);
    Run();
    EXPECT_EQ(g_commands, std::vector<WPARAM>{IDCANCEL});
    EXPECT_TRUE(WasSeen(controls[0], WM_KEYDOWN, VK_ESCAPE));
}

TEST_F(Loop, DestroyingTheMainWindowEndsTheLoop)
{
    Post(root, kStop, kStopCode);
    EXPECT_EQ(Run(), kStopCode);
    EXPECT_FALSE(IsWindow(root));
}

TEST_F(Loop, AConsumedMessageThatDestroyedTheMainWindowEndsTheLoop)
{
    g_okAnswer = 1;
    g_okDestroys = true;
    // No kStop follows. The loop must notice by itself that the window is gone after a message it
    // did not dispatch, or it would wait for another one.
    Post(controls[0], WM_KEYDOWN, VK_RETURN);
    Run();
    EXPECT_FALSE(IsWindow(root));
}

TEST_F(Loop, QuitEndsTheLoopWithItsCode)
{
    // The quit message is already queued when the loop starts; the root survives because nothing
    // asked it to go.
    PostQuitMessage(5);
    EXPECT_EQ(Run(), 5u);
    EXPECT_TRUE(IsWindow(root));
}

TEST_F(Loop, AcceleratorsOfTheRootWindow)
{
    ACCEL accelerator{FVIRTKEY, 'K', 500};
    HACCEL table = CreateAcceleratorTableW(&accelerator, 1);
    InnerObject* object = InnerObject::Create(nullptr, 0, &table);
    // The loop finds the table through this property, which holds the object's address as an
    // integer. Object and table therefore have to live until Run has returned.
    form.SetProperty(prop::pAccelTable, reinterpret_cast<std::intptr_t>(object));
    Post(controls[0], WM_KEYDOWN, 'K');
    Post(root, kStop);
    Run();
    // The high word 1 marks a command that came from an accelerator, the low word is the id 500
    // from the table.
    EXPECT_EQ(g_commands, std::vector<WPARAM>{MAKEWPARAM(500, 1)});
    EXPECT_FALSE(WasSeen(controls[0], WM_KEYDOWN, 'K'));
    ReleaseObject(object);
    DestroyAcceleratorTable(table);
}

TEST_F(Loop, KeysBelowAControlHostAreOfferedToItFirst)
{
    ScopedWindow host(CreatePlain(root, WS_CHILD | WS_VISIBLE, {60, 0, 160, 100}));
    HWND inner = CreatePlain(host, WS_CHILD | WS_VISIBLE, {0, 0, 50, 50});
    BaseWindow hostWindow;
    ASSERT_TRUE(hostWindow.Attach(host));
    // Marks the window as a control host, so a key for a window below it is first offered to the
    // host's own handler.
    hostWindow.SetProperty(prop::kjOCX, 1);
    hostWindow.SetOnWndMsg(HostMessages);
    Post(inner, WM_KEYDOWN, 'A');
    Post(root, kStop);
    Run();
    EXPECT_EQ(g_forwarded, std::vector<UINT>{WM_KEYDOWN});
    EXPECT_FALSE(WasSeen(inner, WM_KEYDOWN));
}

class ShowFlag : public Loop, public ::testing::WithParamInterface<std::optional<int>> {};

// The root is created without WS_VISIBLE, so the loop itself must show it. Both 1 and a missing
// value do so; only an explicit 0 leaves it hidden.
TEST_P(ShowFlag, ShowsTheMainWindowUnlessGivenAsZero)
{
    Post(root, kStop);
    Run(GetParam());
    EXPECT_EQ(g_visibleAtStop, GetParam() != std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(AppObject, ShowFlag,
                         ::testing::Values(std::optional<int>(0), std::optional<int>(1), std::nullopt));

// An unattached window has no handle to wait for, so both loops return 1 at once without needing a
// queued message.
TEST(AppObjectLoop, WithoutAMainWindowAnswersOne)
{
    BaseWindow nothing;
    EXPECT_EQ(TestApp().RunMessageLoop(nothing), 1u);
    EXPECT_EQ(TestApp().RunDialogMessageLoop(nothing), 1u);
}

// Uses the same form and records, but runs the loop that passes keys to the dialog manager.
class DialogLoop : public Loop {
protected:
    WPARAM RunDialog()
    {
        Watchdog watchdog;
        const WPARAM result = TestApp().RunDialogMessageLoop(form, 0);
        EXPECT_FALSE(Watchdog::Fired());
        return result;
    }
};

TEST_F(DialogLoop, TabGoesToTheDialogManager)
{
    Post(controls[0], WM_KEYDOWN, VK_TAB);
    Post(root, kStop, kStopCode);
    EXPECT_EQ(RunDialog(), kStopCode);
    EXPECT_EQ(g_focusAtStop, controls[1]);
    EXPECT_FALSE(WasSeen(controls[0], WM_KEYDOWN, VK_TAB));
}

TEST_F(DialogLoop, AControlThatKeepsTabGetsIt)
{
    BaseWindow control;
    ASSERT_TRUE(control.Attach(controls[0]));
    control.AddKeyboardFlags(keyboard::kKeepTab);
    Post(controls[0], WM_KEYDOWN, VK_TAB);
    Post(root, kStop);
    RunDialog();
    EXPECT_EQ(g_focusAtStop, controls[0]);
    EXPECT_TRUE(WasSeen(controls[0], WM_KEYDOWN, VK_TAB));
}

TEST_F(DialogLoop, ListedHostsAreOfferedTheirDescendantsMessages)
{
    ScopedWindow host(CreatePlain(root, WS_CHILD | WS_VISIBLE, {60, 0, 160, 100}));
    HWND inner = CreatePlain(host, WS_CHILD | WS_VISIBLE, {0, 0, 50, 50});
    BaseWindow hostWindow;
    ASSERT_TRUE(hostWindow.Attach(host));
    hostWindow.SetOnWndMsg(HostMessages);
    HostWindowList hosts;
    hosts.Add(host);
    // This loop takes its hosts from a list in a property of the form, where the other loop looks
    // at a mark on the host. The property holds the list's bare address, so the list must outlive
    // RunDialog.
    form.SetProperty(prop::ATLWindows, reinterpret_cast<std::intptr_t>(&hosts));
    Post(inner, WM_KEYDOWN, 'A');
    Post(root, kStop);
    RunDialog();
    EXPECT_EQ(g_forwarded, std::vector<UINT>{WM_KEYDOWN});
    EXPECT_FALSE(WasSeen(inner, WM_KEYDOWN));
}

// A message with the control's keyboard flags, and whether the dialog manager should get it.
struct DialogKeyCase {
    UINT message;
    WPARAM key;
    int flags;
    bool wanted;
};

class DialogKeys : public ::testing::TestWithParam<DialogKeyCase> {};

TEST_P(DialogKeys, KeyboardFlagsKeepKeysFromTheDialogManager)
{
    BaseWindow control;
    control.SetKeyboardFlags(GetParam().flags);
    // The window handle is null, so the answer can depend only on the message, the key and the
    // flags.
    MSG message{nullptr, GetParam().message, GetParam().key, 0, 0, {}};
    EXPECT_EQ(WantsDialogKey(control.GetInnerObject(), message), GetParam().wanted);
}

// Flag 1 holds back Tab, Enter and arrows alike, 2 holds back Enter and 4 the arrows. So Tab with
// 6 (2 + 4) is still wanted, and so is Right with 2. Letters and WM_CHAR are refused even without
// flags, while a mouse message passes with all three set.
INSTANTIATE_TEST_SUITE_P(
    AppObject, DialogKeys,
    ::testing::Values(DialogKeyCase{WM_KEYDOWN, VK_TAB, 0, true}, DialogKeyCase{WM_KEYUP, VK_TAB, 1, false},
                      DialogKeyCase{WM_KEYDOWN, VK_TAB, 6, true}, DialogKeyCase{WM_KEYDOWN, VK_RETURN, 0, true},
                      DialogKeyCase{WM_KEYDOWN, VK_RETURN, 1, false}, DialogKeyCase{WM_KEYDOWN, VK_RETURN, 2, false},
                      DialogKeyCase{WM_KEYDOWN, VK_RETURN, 4, true}, DialogKeyCase{WM_KEYDOWN, VK_LEFT, 0, true},
                      DialogKeyCase{WM_KEYUP, VK_DOWN, 4, false}, DialogKeyCase{WM_KEYDOWN, VK_UP, 1, false},
                      DialogKeyCase{WM_KEYDOWN, VK_RIGHT, 2, true}, DialogKeyCase{WM_KEYDOWN, 'A', 0, false},
                      DialogKeyCase{WM_CHAR, VK_TAB, 0, false}, DialogKeyCase{WM_LBUTTONDOWN, 0, 7, true}));

TEST(DialogKeys, EscapeSendsCancelToTheParent)
{
    ScopedWindow parent(CreatePlain(nullptr, WS_POPUP));
    ScopedWindow child(CreatePlain(parent, WS_CHILD));
    ClearSeen();
    // The message names the child, because the command goes to the parent of the window the key
    // was meant for. The answer is false, so the dialog manager does not handle Escape as well.
    MSG message{child, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    EXPECT_FALSE(WantsDialogKey(nullptr, message));
    EXPECT_TRUE(WasSeen(parent, WM_COMMAND, IDCANCEL));
}

TEST(AppObject, ProgramAndWindowQueries)
{
    AppObject& app = TestApp();
    EXPECT_EQ(app.GetModuleInstance(), GetModuleHandleW(nullptr));
    EXPECT_EQ(app.GetProgramFileNameA(), "window_tests.exe");
    EXPECT_EQ(WideView(app.GetProgramFileName()), u"window_tests.exe");

    const ByteArray folder = app.GetProgramFolder();
    // 520 bytes are MAX_PATH, 260 characters, at two bytes each: the whole buffer is returned, not
    // just the used part.
    EXPECT_EQ(folder.size(), 520u);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring full = path;
    // The expected folder ends before the last backslash, so it has no trailing separator.
    EXPECT_EQ(WideToText(folder), WideToText(WideBytes(std::u16string(full.begin(), full.begin() + full.rfind(L'\\')))));
    EXPECT_EQ(app.GetProgramFolderA(), WideToText(folder));

    std::vector<ByteArray> arguments;
    ASSERT_GE(app.GetCommandLine(arguments), 1);
    std::vector<std::string> texts;
    EXPECT_EQ(app.GetCommandLineA(texts), static_cast<int>(arguments.size()));
    // The first argument is the program itself, which is why at least one is required above.
    EXPECT_NE(texts[0].find("window_tests"), std::string::npos);
}

TEST(AppObject, RootWindowAndTabStops)
{
    AppObject& app = TestApp();
    ScopedWindow root(CreatePlain(nullptr, WS_POPUP));
    HWND panel = CreatePlain(root, WS_CHILD | WS_VISIBLE);
    HWND first = CreatePlain(panel, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    // Sits between the two enabled tab stops and must be passed over because it is disabled.
    CreatePlain(panel, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED);
    HWND last = CreatePlain(panel, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    EXPECT_EQ(app.GetRootWindow(first), root);
    EXPECT_EQ(app.GetRootWindow(nullptr), nullptr);

    SetFocus(first);
    if (GetFocus() != first)
        GTEST_SKIP() << "Wine gave this display no keyboard focus";
    app.FocusNextTabStop(first);
    EXPECT_EQ(GetFocus(), last);
    // From the last stop the search wraps round to the first one.
    app.FocusNextTabStop(last);
    EXPECT_EQ(GetFocus(), first);
}

TEST(AppObject, InitStartsGdiplusAndTheControlHost)
{
    Gdiplus::GpBitmap* bitmap = nullptr;
    // The flat GDI+ functions answer Ok only after GDI+ has been started, so creating a small
    // bitmap proves that it was.
    EXPECT_EQ(Gdiplus::DllExports::GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap),
              Gdiplus::Ok);
    Gdiplus::DllExports::GdipDisposeImage(bitmap);
    WNDCLASSEXW host{};
    host.cbSize = sizeof host;
    EXPECT_TRUE(GetClassInfoExW(nullptr, L"AtlAxWin", &host));
}

TEST(AppObject, InitAgainKeepsTheTableAndSetsTheInstance)
{
    ScopedWindow hwnd(CreatePlain(nullptr, WS_POPUP));
    BaseWindow window;
    ASSERT_TRUE(window.Attach(hwnd));
    AppObject other;
    // A made-up handle that is only compared, never used to load anything. The window attached
    // above must still be found after this second Init.
    other.Init(reinterpret_cast<HINSTANCE>(0x1000), 0, ICC_STANDARD_CLASSES);
    EXPECT_EQ(ModuleInstance(), reinterpret_cast<HINSTANCE>(0x1000));
    EXPECT_EQ(GlobalWindowTable::Find(hwnd), window.GetInnerObject());
    // The instance is shared by the whole program, so the real one is put back for the tests that
    // follow.
    TestApp().Init();
    EXPECT_EQ(ModuleInstance(), GetModuleHandleW(nullptr));
}

}  // namespace
