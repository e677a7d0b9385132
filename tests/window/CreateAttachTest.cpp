/*
 * Covers how a window object gets its window: by plain creation, as an MDI child, as a modeless or
 * modal dialog from a template in memory, or by attaching to one that exists. In the creation
 * tests the window procedure binds the object while WM_NCCREATE arrives, so a handler must be set
 * before the creation call to see the first messages. Attaching swaps the window's procedure and
 * keeps the old one in a property, which detaching restores. Callbacks are plain functions, so
 * tests pass data to them in globals that they reset first.
 */
#include "WindowTestSupport.h"

#include "core/TextConvert.h"
#include "window/DialogTemplate.h"
#include "window/GlobalWindowTable.h"
#include "window/WindowProcedures.h"
#include "window/WindowProperties.h"
#include "window/WindowState.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Copies the bytes out, because a field in the packed block need not be aligned for T. The caller
// keeps offset plus size within the block.
template <class T>
T Field(const ByteArray& block, std::size_t offset)
{
    T value{};
    std::memcpy(&value, block.data() + offset, sizeof value);
    return value;
}

TEST(DialogTemplate, EmptyClassAndTitleGive26Bytes)
{
    const ByteArray block = BuildDialogTemplate(WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {-1, 7},
                                                MakeSize(200, 120), u"", u"");
    // 18 bytes of fixed fields, three empty entries of 2 bytes for menu, class and title, and a
    // closing zero word: 18 + 6 + 2 = 26.
    ASSERT_EQ(block.size(), 26u);
    EXPECT_EQ(Field<std::uint32_t>(block, 0), static_cast<std::uint32_t>(WS_POPUP | WS_CAPTION));
    EXPECT_EQ(Field<std::uint32_t>(block, 4), static_cast<std::uint32_t>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(Field<std::uint16_t>(block, 8), 0);
    // Positions are 16-bit fields, so -1 is stored as 0xFFFF.
    EXPECT_EQ(Field<std::uint16_t>(block, 10), 0xFFFF);
    EXPECT_EQ(Field<std::uint16_t>(block, 12), 7);
    EXPECT_EQ(Field<std::uint16_t>(block, 14), 200);
    EXPECT_EQ(Field<std::uint16_t>(block, 16), 120);
    for (std::size_t offset = 18; offset < 26; ++offset)
        EXPECT_EQ(block[offset], 0) << offset;
}

TEST(DialogTemplate, ClassAndTitleFollowTheFixedFields)
{
    const ByteArray block = BuildDialogTemplate(0, 0, {0, 0}, MakeSize(0, 0), u"Abcde", u"T");
    // The class starts at 20, after the menu word, and takes 6 * 2 = 12 bytes with its terminator.
    // The title starts at 32 and takes 4, and the closing word at 36 makes 38.
    ASSERT_EQ(block.size(), 38u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(block.data() + 20)), u"Abcde");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(block.data() + 32)), u"T");
    EXPECT_EQ(Field<std::uint16_t>(block, 36), 0);
}

// A window class whose procedure binds the creation parameter, as the framework's classes do.
const wchar_t kBoundClass[] = L"WindowTestBound";

LRESULT CALLBACK BoundProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Binding comes before the lookup, so WM_NCCREATE itself already reaches the object's handler.
    // Messages that arrive earlier find no state and get default processing.
    if (message == WM_NCCREATE)
        BindCreatingWindow(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    if (WindowState* state = GlobalWindowTable::Find(hwnd)) {
        BOOL handled = FALSE;
        const LRESULT result = DeliverMessage(state, hwnd, message, wParam, lParam, &handled);
        if (handled)
            return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

const ByteArray& BoundClass()
{
    // Registers the class once, on first use, because a class name can be registered only once per
    // module.
    static const ByteArray name = [] {
        WNDCLASSEXW bound{};
        bound.cbSize = sizeof bound;
        bound.lpfnWndProc = BoundProc;
        bound.hInstance = GetModuleHandleW(nullptr);
        bound.lpszClassName = kBoundClass;
        RegisterClassExW(&bound);
        return WideToBytes(kBoundClass);
    }();
    return name;
}

std::vector<UINT> g_created;
// Leaves the handled flag alone, so default processing goes on. Answering WM_NCCREATE with a
// handled 0 would abort the creation.
LRESULT LogCreation(HWND, UINT message, WPARAM, LPARAM, BOOL*)
{
    if (message == WM_NCCREATE || message == WM_CREATE)
        g_created.push_back(message);
    return 0;
}

TEST(CreateHandle, BindsTheNewWindow)
{
    BaseWindow window;
    window.SetOnWndMsg(LogCreation);
    g_created.clear();
    window.SetProperty(prop::Border, 0);
    ASSERT_TRUE(window.CreateHandle(nullptr, WideToBytes(L"title"), {5, 6}, MakeSize(50, 40), nullptr,
                                    WS_OVERLAPPEDWINDOW, 0, BoundClass()));
    ScopedWindow hwnd(window.GetHwnd());
    EXPECT_EQ(GlobalWindowTable::Find(hwnd), window.GetInnerObject());
    EXPECT_EQ(g_created, (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
    // "Border" 0: a popup without caption or frame.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_FALSE(window.CreateHandle(nullptr, WideToBytes(L""), {0, 0}, MakeSize(1, 1), nullptr,
                                     WS_POPUP, 0, BoundClass()));
}

TEST(CreateHandle, RefusesAnObjectThatHasAWindow)
{
    BaseWindow window;
    // A made-up handle is enough to make the object count as bound, which spares the test a real
    // window.
    window.SetProperty(prop::hWnd, 1);
    g_created.clear();
    window.SetOnWndMsg(LogCreation);
    EXPECT_FALSE(window.CreateHandle(nullptr, WideToBytes(L""), {0, 0}, MakeSize(1, 1), nullptr,
                                     WS_POPUP, 0, BoundClass()));
    // The refusal comes before a window is made, since no creation message was logged.
    EXPECT_TRUE(g_created.empty());
}

LRESULT CALLBACK MdiChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        BindCreatingWindow(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    if (WindowState* state = GlobalWindowTable::Find(hwnd)) {
        BOOL handled = FALSE;
        const LRESULT result = DeliverMessage(state, hwnd, message, wParam, lParam, &handled);
        if (handled)
            return result;
    }
    // MDI children need this default procedure in place of DefWindowProc, or activation and
    // maximizing inside the client would not work.
    return DefMDIChildProcW(hwnd, message, wParam, lParam);
}

TEST(CreateMdiChild, BindsFromTheMdiCreationRecord)
{
    static const wchar_t kMdiChild[] = L"WindowTestMdiChild";
    WNDCLASSEXW child{};
    child.cbSize = sizeof child;
    child.lpfnWndProc = MdiChildProc;
    child.hInstance = GetModuleHandleW(nullptr);
    child.lpszClassName = kMdiChild;
    RegisterClassExW(&child);

    ScopedWindow frame(CreatePlain(nullptr, WS_OVERLAPPEDWINDOW, {0, 0, 400, 300}));
    // The system's MDI client requires this record as its creation parameter. There is no window
    // menu here, and child ids start at 100.
    CLIENTCREATESTRUCT client{nullptr, 100};
    HWND mdiClient = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 400, 300,
                                     frame, nullptr, GetModuleHandleW(nullptr), &client);
    ASSERT_NE(mdiClient, nullptr);

    BaseWindow window;
    window.SetOnWndMsg(LogCreation);
    g_created.clear();
    // For an MDI child the creation parameter points to the MDI creation record, and the caller's
    // own value lies one step further, in that record. Binding has to follow this extra step.
    ASSERT_TRUE(window.CreateMdiChild(mdiClient, WideToBytes(L"doc"), {0, 0}, MakeSize(100, 80),
                                      WS_VISIBLE, WideToBytes(kMdiChild)));
    EXPECT_EQ(GetParent(window.GetHwnd()), mdiClient);
    EXPECT_EQ(g_created, (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
}

// Dialogs built from the in-memory template.
class Dialogs : public ::testing::Test {
protected:
    bool CreateModeless(const wchar_t* className = L"")
    {
        return window.CreateDialogFromTemplate(nullptr, WideToBytes(L"dialog"), {0, 0}, MakeSize(100, 60),
                                               WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                                               WideToBytes(className));
    }
    void TearDown() override
    {
        // Some tests have already closed the dialog, so only a living one is destroyed.
        if (window.IsAlive())
            DestroyWindow(window.GetHwnd());
    }
    BaseWindow window;
};

LRESULT g_answer = 0;
UINT g_answered = 0;
// Marks only the message chosen in g_answered as handled and gives g_answer for it.
LRESULT Answer(HWND, UINT message, WPARAM, LPARAM, BOOL* handled)
{
    if (message == g_answered) {
        *handled = TRUE;
        return g_answer;
    }
    return 0;
}

TEST_F(Dialogs, UnhandledCloseDestroysAModelessDialog)
{
    ASSERT_TRUE(CreateModeless());
    HWND dialog = window.GetHwnd();
    EXPECT_EQ(GlobalWindowTable::Find(dialog), window.GetInnerObject());
    EXPECT_NE(window.GetProperty(prop::oldWndProp), 0);
    // The system's default for WM_CLOSE only raises a cancel command, so the framework itself has
    // to destroy a modeless dialog.
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(window.GetHwnd(), nullptr);
    // The saved procedure goes along with the window, so the object holds nothing of the old
    // dialog.
    EXPECT_EQ(window.GetProperty(prop::oldWndProp), 0);
}

TEST_F(Dialogs, ResultsTravelThroughTheDialogMessageResult)
{
    ASSERT_TRUE(CreateModeless());
    window.SetOnWndMsg(Answer);
    g_answered = WM_USER + 1;
    g_answer = 1234;
    // A dialog procedure's return value only says whether a message was handled. The number itself
    // has to be stored as the dialog's message result for the sender to get 1234.
    EXPECT_EQ(SendMessageW(window.GetHwnd(), WM_USER + 1, 0, 0), 1234);
    // WM_INITDIALOG's own result is the dialog procedure's.
    g_answered = WM_INITDIALOG;
    g_answer = 1;
    // Called directly because the return value of WM_INITDIALOG is used as it is, to decide about
    // the focus, and does not travel through the message result.
    EXPECT_EQ(DialogProc(window.GetHwnd(), WM_INITDIALOG, 0, 0), 1);
}

BaseWindow* g_defaulting = nullptr;
int g_depth = 0;
int g_deepest = 0;
LRESULT AskForTheDefault(HWND, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled)
{
    if (message != WM_USER + 2)
        return 0;
    ++g_depth;
    g_deepest = std::max(g_deepest, g_depth);
    // The depth limit makes a loop end as a failed comparison instead of an exhausted stack.
    LRESULT result = g_depth > 3 ? 0 : g_defaulting->DefaultProc(message, wParam, lParam);
    --g_depth;
    *handled = TRUE;
    return result + 5;
}

TEST_F(Dialogs, DefaultProcessingDoesNotComeBackToTheHandler)
{
    ASSERT_TRUE(CreateModeless());
    g_defaulting = &window;
    g_deepest = 0;
    window.SetOnWndMsg(AskForTheDefault);
    // The default gives 0 and the handler adds 5. If the default came back to the handler, the
    // calls would nest to depth 4 and return 4 * 5 = 20.
    EXPECT_EQ(SendMessageW(window.GetHwnd(), WM_USER + 2, 0, 0), 5);
    EXPECT_EQ(g_deepest, 1);
}

// An unknown class gives 0, because the record is zeroed and stays so when the lookup fails.
UINT ClassStyle(const wchar_t* name)
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    GetClassInfoExW(nullptr, name, &info);
    return info.style;
}

TEST_F(Dialogs, TheSystemDialogClassStaysAsItIs)
{
    // Class styles belong to the class and not to one window, so a change here would reach other
    // dialogs in the process.
    const UINT before = ClassStyle(L"#32770");
    ASSERT_TRUE(CreateModeless());
    EXPECT_EQ(ClassStyle(L"#32770"), before);
}

TEST_F(Dialogs, ACustomClassServesLikeTheDialogClass)
{
    // Nothing in this test registers the name, so the creation call has to do it.
    ASSERT_TRUE(CreateModeless(L"WindowTestDialog"));
    wchar_t name[64] = {};
    GetClassNameW(window.GetHwnd(), name, 64);
    EXPECT_STREQ(name, L"WindowTestDialog");
    const auto style = static_cast<UINT>(GetClassLongPtrW(window.GetHwnd(), GCL_STYLE));
    EXPECT_EQ(style & (CS_HREDRAW | CS_VREDRAW), static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
}

LRESULT CloseAtStart(HWND hwnd, UINT message, WPARAM, LPARAM, BOOL*)
{
    // Posted and not sent, so the close waits in the queue until the dialog's own loop runs.
    if (message == WM_INITDIALOG)
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    return 0;
}

HWND g_modal = nullptr;
void CALLBACK EndStuckDialog(HWND, UINT, UINT_PTR, DWORD)
{
    // -7 differs from the results the test expects, so a dialog that does not close fails the test
    // instead of hanging it.
    if (g_modal)
        EndDialog(g_modal, -7);
}

LRESULT RememberModal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled)
{
    // The handle is caught here because the modal call returns only when the dialog is over.
    if (message == WM_INITDIALOG)
        g_modal = hwnd;
    return CloseAtStart(hwnd, message, wParam, lParam, handled);
}

class ModalDialog : public ::testing::TestWithParam<std::optional<int>> {};

TEST_P(ModalDialog, EndsWithTheDialogResult)
{
    BaseWindow window;
    if (GetParam())
        window.SetProperty(prop::DialogResult, *GetParam());
    window.SetOnWndMsg(RememberModal);
    g_modal = nullptr;
    // A timer without a window is served by the message loop that is running, here the modal
    // dialog's own.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, EndStuckDialog);
    const INT_PTR result = window.RunDialogFromTemplate(nullptr, WideToBytes(L"modal"), {0, 0},
                                                        MakeSize(80, 40), WS_POPUP | WS_CAPTION, 0,
                                                        WideToBytes(L""));
    // A timer left running could fire in a later test's message loop.
    KillTimer(nullptr, watchdog);
    // The property, when set, becomes the result of the call: 42 gives 42, and without it the
    // result is 0.
    EXPECT_EQ(result, GetParam().value_or(0));
    EXPECT_EQ(window.GetHwnd(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ModalDialog, ::testing::Values(std::optional<int>(42), std::nullopt));

TEST(DialogRefusal, GivesFalseOrZero)
{
    BaseWindow window;
    window.SetProperty(prop::hWnd, 1);
    // A refusal gives 0, the same as a dialog that ended without a result, so the caller cannot
    // tell the two apart.
    EXPECT_EQ(window.RunDialogFromTemplate(nullptr, WideToBytes(L""), {0, 0}, MakeSize(1, 1), WS_POPUP,
                                           0, WideToBytes(L"")),
              0);
    EXPECT_FALSE(window.CreateDialogFromResource(nullptr, MAKEINTRESOURCEW(1), WideToBytes(L"")));
}

// Attaching to windows that exist.
class Attaching : public ::testing::Test {
protected:
    WNDPROC ProcOf(HWND hwnd) const
    {
        return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    }
    ScopedWindow a{CreatePlain(nullptr, WS_POPUP)};
    ScopedWindow b{CreatePlain(nullptr, WS_POPUP)};
};

TEST_F(Attaching, SubclassesAndDetachRestores)
{
    BaseWindow window;
    EXPECT_FALSE(window.Attach(nullptr));
    ASSERT_TRUE(window.Attach(a));
    EXPECT_EQ(ProcOf(a), SubclassWndProc);
    EXPECT_EQ(window.GetHwnd(), a);
    // The replaced procedure is kept here, and detaching puts it back.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(window.GetProperty(prop::oldWndProp)), PlainProc());

    g_answered = WM_USER + 4;
    g_answer = 9;
    window.SetOnWndMsg(Answer);
    EXPECT_EQ(SendMessageW(a, WM_USER + 4, 0, 0), 9);
    window.DetachWindow();
    EXPECT_EQ(ProcOf(a), PlainProc());
    EXPECT_EQ(GlobalWindowTable::Find(a), nullptr);
    // The handler is still set on the object, but the window no longer asks it, so the answer is 0
    // and not 9.
    EXPECT_EQ(SendMessageW(a, WM_USER + 4, 0, 0), 0);
}

TEST_F(Attaching, AWindowServedAlreadyIsShared)
{
    BaseWindow first;
    BaseWindow second;
    ASSERT_TRUE(first.Attach(a));
    // A window has one state, so the second object gives up its own and joins the first one's.
    ASSERT_TRUE(second.AttachWindow(a));
    EXPECT_EQ(second.GetInnerObject(), first.GetInnerObject());
    EXPECT_EQ(first.GetReferenceCount(), 2);
    second.SetProperty("shared", 1);
    EXPECT_EQ(first.GetProperty("shared"), 1);

    // The same object again finds its own state and changes nothing.
    ASSERT_TRUE(first.Attach(a));
    // Attaching again must not count a second reference or subclass twice. If the framework's
    // procedure were saved as the old one, it would call itself.
    EXPECT_EQ(first.GetReferenceCount(), 2);
    EXPECT_EQ(ProcOf(a), SubclassWndProc);
}

TEST_F(Attaching, ShareNeedsAServedWindow)
{
    BaseWindow window;
    WindowState* own = window.GetInnerObject();
    // Sharing only joins a state that exists. It does not subclass the window, and on failure the
    // object keeps its own state.
    EXPECT_FALSE(window.ShareWindowObject(a));
    EXPECT_EQ(window.GetInnerObject(), own);
    BaseWindow server;
    ASSERT_TRUE(server.Attach(a));
    EXPECT_TRUE(window.ShareWindowObject(a));
    EXPECT_EQ(window.GetInnerObject(), server.GetInnerObject());
}

TEST_F(Attaching, ASoleOwnerMovesToTheNewWindow)
{
    BaseWindow window;
    ASSERT_TRUE(window.Attach(a));
    window.SetName("moved");
    // Only this object refers to the state, so it may let go of the first window, which gets its
    // procedure back, before taking the second.
    ASSERT_TRUE(window.Attach(b));
    EXPECT_EQ(ProcOf(a), PlainProc());
    EXPECT_EQ(GlobalWindowTable::Find(a), nullptr);
    EXPECT_EQ(ProcOf(b), SubclassWndProc);
    EXPECT_EQ(window.GetHwnd(), b);
    EXPECT_EQ(window.GetName(), "");  // the destroy routine freed what the layers held
}

TEST_F(Attaching, ASharedBoundStateIsRefused)
{
    BaseWindow window;
    ASSERT_TRUE(window.Attach(a));
    // The second reference is what changes the outcome: moving the state would take the first
    // window away from `other` too.
    BaseWindow other = window;
    EXPECT_FALSE(window.Attach(b));
    EXPECT_EQ(ProcOf(a), SubclassWndProc);
    EXPECT_EQ(ProcOf(b), PlainProc());
    EXPECT_EQ(other.GetHwnd(), a);
    EXPECT_EQ(window.GetReferenceCount(), 2);
}

TEST_F(Attaching, TheOwnProcedureStillSeesTheWindowEnd)
{
    // Held without ScopedWindow because the test destroys the window itself.
    HWND hwnd = CreatePlain(nullptr, WS_POPUP);
    BaseWindow window;
    ASSERT_TRUE(window.Attach(hwnd));
    ClearSeen();
    DestroyWindow(hwnd);
    // WM_NCDESTROY is the last message a window gets. The original procedure must still receive
    // it, although the object lets go of the handle at the same time.
    EXPECT_TRUE(WasSeen(hwnd, WM_NCDESTROY));
    EXPECT_EQ(window.GetHwnd(), nullptr);
}

}  // namespace
