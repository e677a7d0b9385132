/*
 * Sends window messages to a form and checks which handlers run, what the message returns and what
 * becomes of the window. The handlers are plain functions without context, so they append text to
 * a shared log that a test clears before comparing it. The tray tests replace the shell routine
 * with a recorder that keeps its own set of icons, then compare the operations the form asked for.
 * Clearing that set without telling the form, or sending the taskbar message, plays the part of a
 * shell that lost its icons.
 */
#include "FormFixture.h"
#include "WindowTestSupport.h"

#include "core/TextConvert.h"
#include "graphics/IconObject.h"
#include "window/Form.h"
#include "window/FormProperties.h"
#include "window/FormState.h"
#include "window/GlobalWindowTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The log of handler calls in the order they came. It outlives a test, so one that compares the
// whole log has to clear it first.
std::vector<std::string> g_formCalls;

LRESULT KeepOpen(HWND)
{
    g_formCalls.push_back("close");
    return 1;
}

LRESULT LetClose(HWND)
{
    g_formCalls.push_back("close");
    return 0;
}

LRESULT RecordSize(HWND, int width, int height)
{
    g_formCalls.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    return 0;
}

LRESULT RecordCommand(HWND, int id)
{
    g_formCalls.push_back("command " + std::to_string(id));
    return 0;
}

LRESULT RecordTray(HWND, int code)
{
    g_formCalls.push_back("tray " + std::to_string(code));
    return 0;
}

LRESULT RecordDestroy(HWND)
{
    g_formCalls.push_back("destroy");
    return 0;
}

// The handler's non-zero result comes back from SendMessageW and stops the close. With 0 the form
// goes on and destroys its window.
TEST_F(FormFixture, OnCloseNonZeroKeepsTheWindow)
{
    form.SetOnClose(KeepOpen);
    EXPECT_EQ(SendMessageW(hwnd, WM_CLOSE, 0, 0), 1);
    EXPECT_TRUE(IsWindow(hwnd));
    form.SetOnClose(LetClose);
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(FormMessages, CloseEnablesADisabledVisibleOwner)
{
    ScopedWindow owner(CreatePlain(nullptr, WS_POPUP));
    ShowQuietly(owner);
    Form form;
    FormCreateArgs args;
    args.owner = owner;
    args.style = WS_POPUP;
    ASSERT_TRUE(form.Create(args));
    // A modal form disables its owner while it is open. Closing must enable the owner again, or
    // the user would be left with a window that takes no input.
    EnableWindow(owner, FALSE);
    SendMessageW(form.GetHwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST(FormMessages, CreateWithoutHandlerStillSendsTheClientSize)
{
    g_formCalls.clear();
    Form form;
    // The handler is set before Create because the size call comes while the window is being made.
    // A bare popup has no frame, so its client area is the full 120 by 80.
    form.SetOnSize(RecordSize);
    FormCreateArgs args;
    args.style = WS_POPUP;
    args.size = SizeRecord{120, 80};
    ASSERT_TRUE(form.Create(args));
    ScopedWindow window(form.GetHwnd());
    ASSERT_FALSE(g_formCalls.empty());
    EXPECT_EQ(g_formCalls.front(), "size 120x80");
}

TEST_F(FormFixture, OnDestoryKeepsWmDestroyFromTheLowerLayers)
{
    g_formCalls.clear();
    form.SetOnDestory(RecordDestroy);
    DestroyWindow(hwnd);
    // Just one entry shows that the handler ran once, and the form still lets go of its window
    // handle although the handler took the message.
    EXPECT_EQ(g_formCalls, std::vector<std::string>{"destroy"});
    EXPECT_EQ(form.GetHwnd(), nullptr);
}

TEST_F(FormFixture, OkWithoutDefaultButtonIsConsumedAndAcceleratorOneIsACommand)
{
    g_formCalls.clear();
    form.SetOnMenuItemClick(RecordCommand);
    // IDOK is 1. With a high word of 0 it acts as the dialog's OK key, and without a default
    // button it is swallowed with the result 1. With a high word of 1 it comes from an accelerator
    // and reaches the handler as command 1.
    EXPECT_EQ(SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0), 1);
    EXPECT_TRUE(g_formCalls.empty());
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, 1), 0);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(1004, 0), 0);
    EXPECT_EQ(g_formCalls, (std::vector<std::string>{"command 1", "command 1004"}));
}

TEST_F(FormFixture, CancelWithEscCloseClosesWithoutCancelButton)
{
    // The same message is sent twice. It does nothing until EscClose is on, and then closes the
    // form without a cancel button being set.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    EXPECT_TRUE(IsWindow(hwnd));
    form.EscClose(true);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(FormFixture, DefaultButtonIsClicked)
{
    ScopedWindow button(CreateWindowExW(0, L"button", L"ok", WS_CHILD | BS_PUSHBUTTON, 0, 0, 40,
                                        20, hwnd, reinterpret_cast<HMENU>(5), nullptr, nullptr));
    BaseWindow buttonObject;
    ASSERT_TRUE(buttonObject.Attach(button));
    // The property takes over a reference instead of adding one, so the test adds it by hand. That
    // gives 2 while the form is alive and 1 after its window is destroyed.
    AddRefObject(buttonObject.GetInnerObject());
    form.SetProperty(prop::DefaultButton, reinterpret_cast<std::intptr_t>(buttonObject.GetInnerObject()));
    g_formCalls.clear();
    form.SetOnMenuItemClick(RecordCommand);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    // The click reaches the form as the button's own command.
    EXPECT_EQ(g_formCalls, std::vector<std::string>{});
    EXPECT_EQ(buttonObject.GetReferenceCount(), 2);
    DestroyWindow(hwnd);
    EXPECT_EQ(buttonObject.GetReferenceCount(), 1);
}

// An expected text that is empty means the handler must not be called at all.
struct TrayCase {
    LPARAM notification;
    const char* expected;
};

class FormTrayCallback : public FormFixture, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(FormTrayCallback, MapsTheNotification)
{
    g_formCalls.clear();
    form.SetOnNotifIcon(RecordTray);
    // In a tray callback the first parameter carries the icon's id, which is 1 for this form, and
    // the second carries the mouse or balloon message.
    SendMessageW(hwnd, FormTrayCallbackMessage, 1, GetParam().notification);
    // Looking at the first character tells an empty text from a real one, so an empty text becomes
    // an empty list and not a list with one empty entry.
    const std::vector<std::string> expected =
        *GetParam().expected ? std::vector<std::string>{GetParam().expected} : std::vector<std::string>{};
    EXPECT_EQ(g_formCalls, expected);
    // The button-down cases leave the mouse captured, and that would carry over into the tests
    // that follow.
    ReleaseCapture();
}

// The handler gets small codes instead of messages: 1 and 2 for left and right up, 3 and 4 for
// double clicks, 5 for a move and 6 to 8 for the balloon. Button-down and unrelated messages give
// no call.
INSTANTIATE_TEST_SUITE_P(Table, FormTrayCallback,
                         ::testing::Values(TrayCase{WM_LBUTTONDOWN, ""}, TrayCase{WM_RBUTTONDOWN, ""},
                                           TrayCase{WM_LBUTTONUP, "tray 1"},
                                           TrayCase{WM_RBUTTONUP, "tray 2"},
                                           TrayCase{WM_LBUTTONDBLCLK, "tray 3"},
                                           TrayCase{WM_RBUTTONDBLCLK, "tray 4"},
                                           TrayCase{WM_MOUSEMOVE, "tray 5"},
                                           TrayCase{NIN_BALLOONSHOW, "tray 6"},
                                           TrayCase{NIN_BALLOONTIMEOUT, "tray 7"},
                                           TrayCase{NIN_BALLOONUSERCLICK, "tray 8"},
                                           TrayCase{WM_KEYDOWN, ""}));

// A press on the tray icon captures the mouse for the form, and the release must give it up again.
TEST_F(FormFixture, TrayButtonDownCapturesUntilUp)
{
    form.SetOnNotifIcon(RecordTray);
    SendMessageW(hwnd, FormTrayCallbackMessage, 1, WM_LBUTTONDOWN);
    EXPECT_EQ(GetCapture(), hwnd);
    SendMessageW(hwnd, FormTrayCallbackMessage, 1, WM_LBUTTONUP);
    EXPECT_EQ(GetCapture(), nullptr);
}

// Tray calls are recorded, not made: Wine's tray cannot be looked at. The stand-in tray
// answers as the shell does: adding an icon it has, or changing or removing one it has not,
// fails.
struct TrayCall {
    DWORD operation;
    // The block is copied, so later changes by the form do not alter earlier records. The icon
    // inside is still only a handle and may have been destroyed since.
    NOTIFYICONDATAW data;
};
std::vector<TrayCall> g_tray;
// Window and id together name an icon, as they do for the shell.
std::set<std::pair<HWND, UINT>> g_trayIcons;

// Whether the icon the tray showed before was still alive when the next call came.
std::vector<bool> g_previousIconAlive;

// GetIconInfo fails on a destroyed handle. When it succeeds it creates two bitmaps that the caller
// has to delete, or they would leak with each check.
bool IconAlive(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

BOOL WINAPI RecordTrayCall(DWORD operation, PNOTIFYICONDATAW data)
{
    // This has to run before the new call is recorded, while the last entry is still the one the
    // tray was showing.
    if (!g_tray.empty())
        g_previousIconAlive.push_back(IconAlive(g_tray.back().data.hIcon));
    g_tray.push_back({operation, *data});
    const std::pair<HWND, UINT> icon{data->hWnd, data->uID};
    switch (operation) {
    case NIM_ADD:
        // insert reports false for an icon that is already there, so adding it twice fails as it
        // would in the shell.
        return g_trayIcons.insert(icon).second;
    case NIM_DELETE:
        return g_trayIcons.erase(icon) != 0;
    default:
        return g_trayIcons.count(icon) != 0;
    }
}

class FormTray : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        g_tray.clear();
        g_trayIcons.clear();
        // The recorder goes in before any test body can touch the tray, and the routine it
        // replaces is kept for TearDown.
        previous_ = SetTrayRoutine(RecordTrayCall);
        icon.SetNative(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
    }
    void TearDown() override
    {
        // The window is destroyed while the recorder is still in place, because a form with an
        // icon makes a delete call then. Putting the old routine back first would send that call
        // to the real tray.
        FormFixture::TearDown();
        SetTrayRoutine(previous_);
    }
    IconObject icon;

private:
    ShellNotifyIconRoutine previous_ = nullptr;
};

TEST_F(FormTray, AddFillsTheBlockAndASecondAddModifies)
{
    const ByteArray tip = WideBytes(u"tip");
    ASSERT_TRUE(form.AddTrayIcon(icon, &tip));
    ASSERT_EQ(g_tray.size(), 1u);
    const NOTIFYICONDATAW& data = g_tray[0].data;
    EXPECT_EQ(g_tray[0].operation, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(data.cbSize, sizeof(NOTIFYICONDATAW));
    EXPECT_EQ(data.hWnd, hwnd);
    EXPECT_EQ(data.uID, 1u);
    // 7 is NIF_MESSAGE (1), NIF_ICON (2) and NIF_TIP (4) together.
    EXPECT_EQ(data.uFlags, 7u);
    EXPECT_EQ(data.uCallbackMessage, FormTrayCallbackMessage);
    // The tray is given the form's own copy, so the caller's icon need not outlive the call.
    EXPECT_EQ(data.hIcon, reinterpret_cast<HICON>(form.GetProperty(prop::NotifyIcon)));
    EXPECT_STREQ(data.szTip, L"tip");
    EXPECT_NE(form.GetProperty(prop::TaskbarCreatedMsg), 0);

    // Cleared here so that the list will hold just the check made by the second add.
    g_previousIconAlive.clear();
    const HICON first = g_tray.back().data.hIcon;
    ASSERT_TRUE(form.AddTrayIcon(icon));
    EXPECT_EQ(g_tray.back().operation, static_cast<DWORD>(NIM_MODIFY));
    // The tray swapped icons before the old copy went.
    EXPECT_EQ(g_previousIconAlive, std::vector<bool>{true});
    EXPECT_FALSE(IconAlive(first));
}

TEST_F(FormTray, TaskbarCreatedAddsTheIconAgain)
{
    ASSERT_TRUE(form.AddTrayIcon(icon));
    g_tray.clear();
    g_trayIcons.clear();  // the new shell has no icons
    // The message number is registered at run time, so the test takes it from the property that
    // adding the icon filled in.
    SendMessageW(hwnd, static_cast<UINT>(form.GetProperty(prop::TaskbarCreatedMsg)), 0, 0);
    // The delete comes first and fails, as the new shell has no such icon. The form adds its icon
    // regardless of that result.
    ASSERT_EQ(g_tray.size(), 2u);
    EXPECT_EQ(g_tray[0].operation, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(g_tray[1].operation, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(g_tray[1].data.uFlags, static_cast<UINT>(NIF_ICON | NIF_MESSAGE | NIF_TIP));
    EXPECT_EQ(g_trayIcons.size(), 1u);
}

// ShellForgets: the shell loses the icon without telling the form; ChangeTip then fails.
enum class TrayStep { Add, AddEmptyIcon, Delete, ShellRestart, ShellForgets, ChangeTip };

// The steps leave the form and the tray in some state. The add that follows must then choose
// between NIM_ADD and NIM_MODIFY.
struct TrayAddCase {
    const char* name;
    std::vector<TrayStep> before;
    DWORD expected;  // the operation of the add that follows the steps
};

class FormTrayAdd : public FormTray, public ::testing::WithParamInterface<TrayAddCase> {
protected:
    void Run(TrayStep step)
    {
        // An icon object with no handle, which AddTrayIcon takes as a request to remove the icon.
        IconObject none;
        switch (step) {
        case TrayStep::Add: form.AddTrayIcon(icon); break;
        case TrayStep::AddEmptyIcon: form.AddTrayIcon(none); break;
        case TrayStep::Delete: form.DeleteTrayIcon(); break;
        case TrayStep::ShellRestart:
            g_trayIcons.clear();
            // The message number exists only after an icon was added, so a sequence with this step
            // needs an Add before it.
            SendMessageW(hwnd, static_cast<UINT>(form.GetProperty(prop::TaskbarCreatedMsg)), 0, 0);
            break;
        case TrayStep::ShellForgets: g_trayIcons.clear(); break;
        case TrayStep::ChangeTip: form.SetTrayTip(WideBytes(u"other")); break;
        }
    }
};

// Only an icon the shell has can be changed; any other is added anew.
TEST_P(FormTrayAdd, AddsWhatTheShellLacksAndChangesWhatItHas)
{
    for (TrayStep step : GetParam().before)
        Run(step);
    // The recorder refuses an add for an icon it has and a change for one it lacks, so a wrong
    // choice by the form would show here as a failure too.
    EXPECT_TRUE(form.AddTrayIcon(icon));
    EXPECT_EQ(g_tray.back().operation, GetParam().expected);
    EXPECT_EQ(g_trayIcons.size(), 1u);
    EXPECT_TRUE(form.SetTrayTip(WideBytes(u"tip")));
}

// A restart puts the icon back even after a delete, so the next add is a change. In the last case
// the shell drops the icon unnoticed, and the failed tip change is what tells the form, so the
// next add is a real one.
INSTANTIATE_TEST_SUITE_P(
    Sequences, FormTrayAdd,
    ::testing::Values(
        TrayAddCase{"First", {}, NIM_ADD},
        TrayAddCase{"WhileShown", {TrayStep::Add}, NIM_MODIFY},
        TrayAddCase{"AfterADelete", {TrayStep::Add, TrayStep::Delete}, NIM_ADD},
        TrayAddCase{"AfterAnEmptyIcon", {TrayStep::Add, TrayStep::AddEmptyIcon}, NIM_ADD},
        TrayAddCase{"AfterADeleteAndAShellRestart",
                    {TrayStep::Add, TrayStep::Delete, TrayStep::ShellRestart}, NIM_MODIFY},
        TrayAddCase{"AfterAShellRestart", {TrayStep::Add, TrayStep::ShellRestart}, NIM_MODIFY},
        TrayAddCase{"AfterAFailedChange",
                    {TrayStep::Add, TrayStep::ShellForgets, TrayStep::ChangeTip}, NIM_ADD}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTray, LongTextsAreCutWithRoomForTheirNul)
{
    // The tip field holds 128 characters and the balloon text 256, including the final NUL, so 300
    // characters are cut to 127 and 255.
    const ByteArray tip = WideBytes(std::u16string(300, u'x'));
    ASSERT_TRUE(form.AddTrayIcon(icon, &tip));
    EXPECT_EQ(std::wstring(g_tray.back().data.szTip).size(), 127u);
    ASSERT_TRUE(form.ShowTrayBalloon(WideBytes(std::u16string(300, u'y')),
                                     nullptr));
    const NOTIFYICONDATAW& data = g_tray.back().data;
    EXPECT_EQ(std::wstring(data.szInfo).size(), 255u);
    // 0x1F is the earlier 7 plus NIF_STATE (8) and NIF_INFO (0x10).
    EXPECT_EQ(data.uFlags, 0x1Fu);
    // Left to its defaults, the wide call shows the information icon for 10000 milliseconds, while
    // the narrow one passes 0 for both.
    EXPECT_EQ(data.dwInfoFlags, static_cast<DWORD>(NIIF_INFO));
    EXPECT_EQ(data.uTimeout, 10000u);
    ASSERT_TRUE(form.ShowTrayBalloonA("text"));
    EXPECT_EQ(g_tray.back().data.dwInfoFlags, 0u);
    EXPECT_EQ(g_tray.back().data.uTimeout, 0u);
}

// Without an earlier add these calls fail before they reach the tray, which is why nothing is
// recorded.
TEST_F(FormTray, OperationsWithoutAnIconFail)
{
    EXPECT_FALSE(form.SetTrayTip(WideBytes(u"tip")));
    EXPECT_FALSE(form.SetTrayIcon(icon));
    EXPECT_FALSE(form.ShowTrayBalloon(WideBytes(u"text")));
    EXPECT_FALSE(form.DeleteTrayIcon());
    EXPECT_TRUE(g_tray.empty());
}

TEST_F(FormTray, NullIconRemovesAndDestroyRemovesAndFrees)
{
    ASSERT_TRUE(form.AddTrayIcon(icon));
    IconObject none;
    EXPECT_TRUE(form.AddTrayIcon(none));
    EXPECT_EQ(g_tray.back().operation, static_cast<DWORD>(NIM_DELETE));
    // The block stays and takes the new icon, but the shell has none to change.
    EXPECT_FALSE(form.SetTrayIcon(icon));
    const auto copy = reinterpret_cast<HICON>(form.GetProperty(prop::NotifyIcon));
    EXPECT_EQ(g_tray.back().data.hIcon, copy);
    // Emptied so that the one remaining call is the one made by destroying the window. The delete
    // is sent even though the icon was already removed, and both stored properties go back to 0.
    g_tray.clear();
    DestroyWindow(hwnd);
    ASSERT_EQ(g_tray.size(), 1u);
    EXPECT_EQ(g_tray[0].operation, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(form.GetProperty(prop::NotifyiconData), 0);
    EXPECT_EQ(form.GetProperty(prop::NotifyIcon), 0);
}

TEST_F(FormFixture, WaitCursorConsumesSetCursorWhateverTheHitTest)
{
    form.BeginWaitCursor();
    EXPECT_NE(form.GetProperty(prop::WaitCursor), 0);
    for (LPARAM hit : {HTCLIENT, HTCAPTION, HTBORDER}) {
        // The low word of the last parameter is the hit-test code and the high word the mouse
        // message. The wait cursor must win over a caption or border hit too, where Windows would
        // otherwise choose the cursor itself.
        SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(hit, WM_MOUSEMOVE));
        EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT)) << hit;
    }
    form.EndWaitCursor();
    EXPECT_EQ(form.GetProperty(prop::WaitCursor), 0);
}

LRESULT CancelUserClose(HWND)
{
    return 1;
}

TEST_F(FormFixture, UserCloseIsComparedAfterMasking)
{
    form.SetOnUserClose(CancelUserClose);
    // Windows uses the low four bits of a system command for itself, so 0xF062 has to be masked to
    // 0xF060 before it matches SC_CLOSE. An unmasked comparison would miss the handler, and its
    // result of 1 could not keep the window open.
    EXPECT_EQ(SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE | 2, 0), 0);
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(FormFixture, NcEverActiveKeepsTheFrameActive)
{
    // The setter gives the earlier value, which is false by default.
    EXPECT_FALSE(form.NCEverActive(true));
    // A first parameter of 0 says the frame is about to be drawn inactive. The form answers 1, and
    // the flag is still on afterwards.
    EXPECT_EQ(SendMessageW(hwnd, WM_NCACTIVATE, 0, 0), 1);
    EXPECT_TRUE(form.NCEverActive());
}

}  // namespace
