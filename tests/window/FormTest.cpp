/*
 * Runs Form against real windows and compares its results with what Win32 reports for the same
 * handles. Tests fill a set of creation arguments, call Create or ShowModal, then read position,
 * owner, title or style back through the small helpers at the top. The start-position and
 * class-registration functions are also called directly, so their results can be checked without a
 * form. Modal tests arm a timer before ShowModal, because that call holds the thread until its
 * loop ends; two globals tell the timer callback which form to end and how.
 */
#include "WindowTestSupport.h"

#include "core/TextConvert.h"
#include "window/Form.h"
#include "window/FormProperties.h"
#include "window/GlobalWindowTable.h"
#include "window/WindowState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Leaves out WS_VISIBLE, which the first test expects in the default style, so tests that only
// inspect a form need not show it.
constexpr DWORD kHidden = WS_CAPTION | WS_SYSMENU;

RECT WorkArea()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

RECT WindowRect(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64]{};
    GetClassNameW(hwnd, name, 64);
    return name;
}

HWND OwnerOf(HWND hwnd)
{
    // For a top-level window this slot holds the owner. GetParent would not do here, as it reports
    // an owner only for WS_POPUP windows and the forms are made with a caption style.
    return reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, GWLP_HWNDPARENT));
}

void Pump()
{
    MSG message;
    // Takes what is waiting and returns once the queue is empty; unlike GetMessage it never blocks
    // the test.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

FormCreateArgs HiddenArgs()
{
    FormCreateArgs args;
    args.style = kHidden;
    return args;
}

TEST(Form, CreateWithNothingGivenTakesTheDefaults)
{
    Form form;
    ASSERT_TRUE(form.Create());
    ScopedWindow window(form.GetHwnd());
    EXPECT_EQ(ClassOf(window), L"kjWindow");
    const RECT rect = WindowRect(window);
    EXPECT_EQ(rect.right - rect.left, 380);
    EXPECT_EQ(rect.bottom - rect.top, 250);
    const RECT work = WorkArea();
    // Centring halves the free space and adds the work area's origin: with a work area from 0 to
    // 1920, left is (1920 - 380) / 2 = 770.
    EXPECT_EQ(rect.left, work.left + (work.right - work.left - 380) / 2);
    EXPECT_EQ(rect.top, work.top + (work.bottom - work.top - 250) / 2);
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const DWORD expected = WS_CAPTION | WS_SYSMENU | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // Compares just the listed bits, because the window may carry further style bits that are no
    // concern of this test.
    EXPECT_EQ(style & expected, expected);
    EXPECT_EQ(form.GetTypeName(), "\xB4\xB0\xBF\xDA");
    EXPECT_EQ(GlobalWindowTable::Find(window), form.GetInnerObject());
}

TEST(Form, KeepsTheGivenPositionWithStartPositionZero)
{
    Form form;
    // With start position 0 the given point is used as it stands instead of being replaced by a
    // centred one.
    form.StartPosition(0);
    FormCreateArgs args = HiddenArgs();
    args.position = POINT{10, 20};
    args.size = SizeRecord{300, 200};
    ASSERT_TRUE(form.Create(args));
    ScopedWindow window(form.GetHwnd());
    const RECT rect = WindowRect(window);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    // Create must also leave the caller's position and size as they were passed in.
    EXPECT_EQ(args.position->x, 10);
    EXPECT_EQ(args.size->width, 300);
}

TEST(Form, SecondFormOfARegisteredClassAndNoSecondWindowPerForm)
{
    Form first;
    Form second;
    FormCreateArgs args = HiddenArgs();
    ASSERT_TRUE(first.Create(args));
    ScopedWindow one(first.GetHwnd());
    FormCreateArgs again = HiddenArgs();
    // By now the window class exists, and registering a name twice yields 0 (see
    // SecondRegistrationFails), so Create has to accept a class that is already there.
    ASSERT_TRUE(second.Create(again));
    ScopedWindow two(second.GetHwnd());
    EXPECT_NE(one, two);
    FormCreateArgs third = HiddenArgs();
    EXPECT_FALSE(first.Create(third));
}

TEST(Form, WindowCanBeCreatedAgainAfterItWasDestroyed)
{
    Form form;
    FormCreateArgs args = HiddenArgs();
    ASSERT_TRUE(form.Create(args));
    DestroyWindow(form.GetHwnd());
    // DestroyWindow delivers its destroy messages before it returns, so the form must have dropped
    // its handle already, without any pumping.
    EXPECT_EQ(form.GetHwnd(), nullptr);
    FormCreateArgs again = HiddenArgs();
    ASSERT_TRUE(form.Create(again));
    DestroyWindow(form.GetHwnd());
}

TEST(Form, NoTaskbarFormGetsAHiddenOwnerThatGoesWithIt)
{
    Form form;
    FormCreateArgs args = HiddenArgs();
    // With no owner given, this flag makes the form create a hidden one: an owned window gets no
    // taskbar button of its own.
    args.noTaskbar = true;
    args.size = SizeRecord{400, 300};
    ASSERT_TRUE(form.Create(args));
    const HWND hwnd = form.GetHwnd();
    const HWND owner = OwnerOf(hwnd);
    ASSERT_TRUE(IsWindow(owner));
    wchar_t title[32]{};
    GetWindowTextW(owner, title, 32);
    EXPECT_STREQ(title, kCreateOwnerTitle);
    EXPECT_EQ(ClassOf(owner), L"kjWindow");
    EXPECT_FALSE(IsWindowVisible(owner));
    // Centred on the work area, not on the small owner at the screen's corner.
    const RECT work = WorkArea();
    EXPECT_EQ(WindowRect(hwnd).left, work.left + (work.right - work.left - 400) / 2);
    EXPECT_GE(WindowRect(hwnd).top, work.top);
    DestroyWindow(hwnd);
    // Drains the queue before looking for the owner, so the check also holds when its removal
    // depends on a posted message.
    Pump();
    EXPECT_FALSE(IsWindow(owner));
}

TEST(Form, NoTaskbarFlagWithAnOwnerMakesNoHiddenWindow)
{
    ScopedWindow owner(CreatePlain(nullptr, WS_POPUP));
    Form form;
    FormCreateArgs args = HiddenArgs();
    args.owner = owner;
    args.noTaskbar = true;
    ASSERT_TRUE(form.Create(args));
    ScopedWindow window(form.GetHwnd());
    EXPECT_EQ(OwnerOf(window), static_cast<HWND>(owner));
}

TEST(Form, CreateAConvertsTheTitle)
{
    Form form;
    FormCreateArgsA args;
    args.title = "\xB4\xB0\xBF\xDA";
    args.style = kHidden;
    ASSERT_TRUE(form.CreateA(args));
    ScopedWindow window(form.GetHwnd());
    wchar_t title[8]{};
    GetWindowTextW(window, title, 8);
    EXPECT_STREQ(title, L"\u7A97\u53E3");
    // WS_CLIPSIBLINGS is not part of kHidden, so it must have been added on the way to the
    // finished window.
    EXPECT_TRUE(GetWindowLongW(window, GWL_STYLE) & WS_CLIPSIBLINGS);
}

// One row of the start-position table. Value 1 centres on the work area, 2 on the owner or,
// without one, on the work area; other values leave the point alone.
struct StartCase {
    const char* name;
    int startPosition;
    bool withOwner;
    bool relative;
};

class FormStartPositionTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(FormStartPositionTest, WritesTheOrigin)
{
    const StartCase& c = GetParam();
    ScopedWindow owner(CreatePlain(nullptr, WS_POPUP, {100, 60, 500, 360}));
    const HWND ownerHandle = c.withOwner ? static_cast<HWND>(owner) : nullptr;
    const SizeRecord size{200, 100};
    // An arbitrary starting point that no centring is meant to give, so an untouched position can
    // be told from a written one.
    POINT position{7, 9};
    FormStartPosition(ownerHandle, c.startPosition, size, position, c.relative);

    const RECT work = WorkArea();
    const RECT ownerWindow = WindowRect(owner);
    RECT ownerClient{};
    GetClientRect(owner, &ownerClient);
    POINT expected{7, 9};
    if (c.startPosition == 1) {
        expected = {work.left + (work.right - work.left - 200) / 2,
                    work.top + (work.bottom - work.top - 100) / 2};
        // Relative results count from the owner's window corner. With a 1920 by 1040 work area at
        // the origin, the 200 by 100 form goes to (860, 470), and the owner at (100, 60) turns
        // that into (760, 410).
        if (c.relative && c.withOwner) {
            expected.x -= ownerWindow.left;
            expected.y -= ownerWindow.top;
        }
    } else if (c.startPosition == 2) {
        // The owner measures 400 by 300. Against its window rectangle the result is 100 + (400 -
        // 200) / 2 = 200 and 60 + (300 - 100) / 2 = 160; relative to its client area it is (100,
        // 100), with no origin added.
        const RECT area = !c.withOwner ? work : c.relative ? ownerClient : ownerWindow;
        expected = {(area.right - area.left - 200) / 2, (area.bottom - area.top - 100) / 2};
        if (!c.relative) {
            expected.x += area.left;
            expected.y += area.top;
        }
    }
    EXPECT_EQ(position.x, expected.x);
    EXPECT_EQ(position.y, expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormStartPositionTest,
    ::testing::Values(StartCase{"Keep", 0, true, false}, StartCase{"WorkArea", 1, false, false},
                      StartCase{"WorkAreaRelative", 1, true, true},
                      StartCase{"OwnerWindow", 2, true, false},
                      StartCase{"OwnerClient", 2, true, true},
                      StartCase{"NoOwner", 2, false, false},
                      StartCase{"NoOwnerRelative", 2, false, true},
                      StartCase{"Other", 7, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormStartPosition, OwnerCentreOfKnownNumbers)
{
    ScopedWindow owner(CreatePlain(nullptr, WS_POPUP, {0, 40, 1920, 1080}));
    POINT position{};
    FormStartPosition(owner, 2, SizeRecord{400, 300}, position, false);
    // The last two numbers of the owner's rectangle are right and bottom, so its height is 1040: x
    // = (1920 - 400) / 2 = 760 and y = 40 + (1040 - 300) / 2 = 410.
    EXPECT_EQ(position.x, 760);
    EXPECT_EQ(position.y, 410);
}

TEST(FormRegisterClass, SecondRegistrationFails)
{
    // The first call must find the name unused in this process; the second gets 0 because the
    // class is still registered.
    EXPECT_NE(FormRegisterClass(nullptr, L"FormTestClass"), 0);
    EXPECT_EQ(FormRegisterClass(nullptr, L"FormTestClass"), 0);
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"FormTestClass", &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
    EXPECT_EQ(info.lpfnWndProc, FormClassProc);
    EXPECT_EQ(info.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
}

TEST(Form, GetControlFindsNamedControls)
{
    Form form;
    BaseWindow target;
    EXPECT_EQ(form.GetControl("ok", target), 0);
    std::vector<InnerObject*> objects;
    EXPECT_EQ(form.GetControlObjects(objects), 0);

    BaseWindow control;
    // The table below stores the bare pointer as an integer, so a reference is added on its
    // behalf.
    AddRefObject(control.GetInnerObject());
    auto controls = PropertyTable::Create(ItemType::Text, ItemType::Integer);
    controls->Put(HashItemRef::Text("ok"),
                  HashItemRef::Integer(reinterpret_cast<std::intptr_t>(control.GetInnerObject())));
    // release() ends the smart pointer's ownership; otherwise the table would be freed at the end
    // of the test while the form still held its address.
    form.SetProperty(prop::Controls, reinterpret_cast<std::intptr_t>(controls.release()));
    EXPECT_EQ(form.GetControl("no", target), 0);
    EXPECT_EQ(form.GetControl("ok", target), 1);
    EXPECT_EQ(target.GetInnerObject(), control.GetInnerObject());
    EXPECT_EQ(form.GetControlObjects(objects), 1);
    EXPECT_EQ(objects.front(), control.GetInnerObject());
}

// Modal forms: ended from a timer, never left waiting.
Form* g_modalForm = nullptr;
// WM_QUIT makes EndModal post a quit message; any other value makes it close g_modalForm. A timer
// callback has no parameter for such data, hence the globals.
UINT g_modalAction = WM_CLOSE;

void CALLBACK EndModal(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer set with SetTimer repeats until killed. Its id comes from the parameter, since
    // SetTimer without a window picks the id itself.
    KillTimer(nullptr, timer);
    if (g_modalAction == WM_QUIT)
        PostQuitMessage(3);
    else
        PostMessageW(g_modalForm->GetHwnd(), WM_CLOSE, 0, 0);
}

LRESULT SetResultOnClose(HWND hwnd)
{
    // Runs while the window is closing, so the handle still leads to the form's object. ShowModal
    // later returns the value stored here.
    GlobalWindowTable::Find(hwnd)->Set(prop::DialogResult, 7);
    return 0;
}

TEST(FormShowModal, EndsOnCloseWithDialogResultAndRestoresTheOwner)
{
    ScopedWindow owner(CreatePlain(nullptr, WS_POPUP));
    ShowQuietly(owner);
    Form form;
    form.SetOnClose(SetResultOnClose);
    g_modalForm = &form;
    g_modalAction = WM_CLOSE;
    SetTimer(nullptr, 0, 50, EndModal);
    Watchdog watchdog;
    FormCreateArgs args = HiddenArgs();
    args.owner = owner;
    EXPECT_EQ(form.ShowModal(args), 7);
    EXPECT_FALSE(Watchdog::Fired());
    EXPECT_EQ(form.GetHwnd(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST(FormShowModal, HiddenOwnerIsGoneAfterwards)
{
    Form form;
    g_modalForm = &form;
    g_modalAction = WM_CLOSE;
    SetTimer(nullptr, 0, 50, EndModal);
    Watchdog watchdog;
    FormCreateArgs args = HiddenArgs();
    args.noTaskbar = true;
    // Set before the form is shown and not changed by a close handler, so ShowModal must hand back
    // this same 4.
    form.DialogResult(4);
    EXPECT_EQ(form.ShowModal(args), 4);
    EXPECT_FALSE(Watchdog::Fired());
    EXPECT_EQ(FindWindowW(L"kjWindow", kModalOwnerTitle), nullptr);
}

TEST(FormShowModal, QuitEndsTheLoopAndReachesTheOuterLoop)
{
    ScopedWindow owner(CreatePlain(nullptr, WS_POPUP));
    ShowQuietly(owner);
    Form form;
    g_modalForm = &form;
    g_modalAction = WM_QUIT;
    SetTimer(nullptr, 0, 50, EndModal);
    FormCreateArgs args = HiddenArgs();
    args.owner = owner;
    form.ShowModal(args);
    // The quit message ended the loop without closing the form, so its window still exists and is
    // left to the guard.
    ScopedWindow window(form.GetHwnd());
    EXPECT_TRUE(IsWindow(window));
    // The owner is enabled again even though the form never closed.
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG message{};
    // ShowModal must pass the quit on with its exit code 3. Taking it out of the queue also keeps
    // it from ending a later test's loop.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

TEST(FormShowModal, RestoresTheFocus)
{
    ScopedWindow other(CreatePlain(nullptr, WS_POPUP));
    ShowQuietly(other);
    ::SetFocus(other);
    if (GetFocus() != other)
        GTEST_SKIP() << "Wine without a window manager gives no focus to this window";
    Form form;
    g_modalForm = &form;
    g_modalAction = WM_CLOSE;
    SetTimer(nullptr, 0, 50, EndModal);
    FormCreateArgs args = HiddenArgs();
    form.ShowModal(args);
    // No owner was given, so the focus has to go back to the window that held it before the call.
    EXPECT_EQ(GetFocus(), static_cast<HWND>(other));
}

}  // namespace
