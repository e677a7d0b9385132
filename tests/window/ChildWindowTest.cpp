/*
 * Creates controls in a popup parent, or attaches objects to controls that exist, and then asks
 * the system for styles, fonts, regions and order. Creation and attaching share one rule: an
 * object that is bound and cannot be moved is refused, and the windows involved stay as they were.
 * GlobalWindowTable links a handle to the object's state, so several tests look there to prove or
 * rule out a binding. The fixture destroys its parent at the end, and controls still inside it go
 * with it.
 */
#include "WindowTestSupport.h"

#include "core/TextConvert.h"
#include "graphics/Region.h"
#include "window/ChildWindow.h"
#include "window/ChildWindowProperties.h"
#include "window/Form.h"
#include "window/GlobalWindowTable.h"
#include "window/ModuleInstance.h"
#include "window/WindowProcedures.h"
#include "window/WindowState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TestChild : public ChildWindow {};

ByteArray Wide(const char16_t* text)
{
    return WideBytes(text);
}

HFONT FontOf(HWND hwnd)
{
    return reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
}

HFONT GuiFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// Counts direct children only. Tests use it to show that a refused or failed creation left no
// window behind.
int ChildCount(HWND parent)
{
    int count = 0;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        ++count;
    return count;
}

// For a child window the menu argument of the creation call carries the control id. The id is
// widened to pointer size before it becomes a handle.
HMENU Id(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

class ChildWindowFixture : public ::testing::Test {
protected:
    // Passes style 0 by default, so style bits found on the control later were added by the
    // creation call.
    bool CreateStatic(ChildWindow& child, int id = 5, DWORD style = 0)
    {
        return child.CreateControl(parent, Wide(u"text"), POINT{4, 6}, SizeRecord{50, 30}, Id(id),
                                   style, 0, Wide(u"Static"));
    }

    ScopedWindow parent{CreatePlain(nullptr, WS_POPUP)};
    TestChild child;
};

using Creator = bool (ChildWindow::*)(HWND, const ByteArray&, POINT, SizeRecord, HMENU, DWORD,
                                      DWORD, const ByteArray&);

// Runs one test over three creation methods with the same signature, through member pointers.
class CreateOnBoundObject : public ChildWindowFixture,
                            public ::testing::WithParamInterface<Creator> {};

TEST_P(CreateOnBoundObject, RefusesAndCreatesNothing)
{
    ASSERT_TRUE(CreateStatic(child));
    const HWND bound = child.GetHwnd();
    EXPECT_FALSE((child.*GetParam())(parent, Wide(u""), POINT{}, SizeRecord{10, 10}, Id(9), 0, 0,
                                     Wide(u"Static")));
    // Still one child: the refused call did not leave a second window, and the object keeps its
    // first handle.
    EXPECT_EQ(ChildCount(parent), 1);
    EXPECT_EQ(child.GetHwnd(), bound);
}

INSTANTIATE_TEST_SUITE_P(Creators, CreateOnBoundObject,
                         ::testing::Values(&ChildWindow::CreateHandle, &ChildWindow::CreateControl,
                                           &ChildWindow::CreateMdiClient));

LRESULT CountMessage(HWND, UINT message, WPARAM, LPARAM, BOOL*);
// Global because the message callback is a plain function and gets no context pointer.
int g_seenUser = 0;

// Counts and leaves the handled flag alone, so the message goes on to its normal processing.
LRESULT CountMessage(HWND, UINT message, WPARAM, LPARAM, BOOL*)
{
    if (message == WM_USER + 7)
        ++g_seenUser;
    return 0;
}

TEST_F(ChildWindowFixture, CreateControlMakesAVisibleClippedChildWithTheGuiFont)
{
    ASSERT_TRUE(CreateStatic(child, 42));
    const HWND hwnd = child.GetHwnd();
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(GetParent(hwnd), static_cast<HWND>(parent));
    const DWORD expected = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    EXPECT_EQ(StyleOf(hwnd) & expected, expected);
    EXPECT_EQ(FontOf(hwnd), GuiFont());
    EXPECT_EQ(child.GetControlId(), 42);
    // The table must give this very state, because it is how a window's messages find their
    // object.
    EXPECT_EQ(GlobalWindowTable::Find(hwnd), child.GetInnerObject());

    g_seenUser = 0;
    child.SetOnWndMsg(CountMessage);
    SendMessageW(hwnd, WM_USER + 7, 0, 0);
    EXPECT_EQ(g_seenUser, 1);
}

TEST_F(ChildWindowFixture, CreateHandleAddsTheChildStylesAndTheGuiFont)
{
    // SS_NOTIFY stands for the caller's own bits, which must be kept next to the added ones.
    ASSERT_TRUE(child.CreateHandle(parent, Wide(u""), POINT{}, SizeRecord{20, 20}, Id(3), SS_NOTIFY,
                                   0, Wide(u"Static")));
    // The window is found by its control id and not through the object, so this test says nothing
    // about binding. The next one covers that.
    const HWND hwnd = GetDlgItem(parent, 3);
    ASSERT_TRUE(hwnd);
    const DWORD expected = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_NOTIFY;
    EXPECT_EQ(StyleOf(hwnd) & expected, expected);
    EXPECT_EQ(FontOf(hwnd), GuiFont());
}

TEST_F(ChildWindowFixture, CreateHandleBindsThroughAFrameworkClass)
{
    // The class must exist before CreateHandle names it.
    FormRegisterClass(ModuleInstance(), L"kjWindow");
    ASSERT_TRUE(child.CreateHandle(parent, Wide(u""), POINT{}, SizeRecord{20, 20}, Id(3), 0, 0,
                                   Wide(u"kjWindow")));
    EXPECT_EQ(GetParent(child.GetHwnd()), static_cast<HWND>(parent));
    EXPECT_EQ(GlobalWindowTable::Find(child.GetHwnd()), child.GetInnerObject());
}

TEST_F(ChildWindowFixture, ControlBorderBitsGoIntoTheCreatedWindow)
{
    // There is no window yet, so the value has to be kept and applied at creation.
    child.Border(1);
    ASSERT_TRUE(CreateStatic(child));
    EXPECT_TRUE(GetWindowLongPtrW(child.GetHwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // Changing the border on a live window returns the old value 1 and trades the sunken edge for
    // a thin border.
    EXPECT_EQ(child.Border(5), 1);
    EXPECT_FALSE(GetWindowLongPtrW(child.GetHwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(StyleOf(child.GetHwnd()) & WS_BORDER);
}

TEST_F(ChildWindowFixture, FailedAttachDestroysTheCreatedWindow)
{
    // A class whose own procedure is the framework's subclass procedure cannot be subclassed.
    WNDCLASSEXW already{};
    already.cbSize = sizeof already;
    already.lpfnWndProc = SubclassWndProc;
    already.hInstance = ModuleInstance();
    already.lpszClassName = L"ChildTestSubclassed";
    // The result is not checked: if the tests repeat in one process the class exists already, and
    // the first registration goes on serving.
    RegisterClassExW(&already);
    EXPECT_FALSE(child.CreateControl(parent, Wide(u""), POINT{}, SizeRecord{10, 10}, Id(1), 0, 0,
                                     Wide(u"ChildTestSubclassed")));
    // The window is created before the attach is tried, so a failed attach has to destroy it
    // again.
    EXPECT_EQ(ChildCount(parent), 0);
    EXPECT_EQ(child.GetHwnd(), nullptr);
}

TEST_F(ChildWindowFixture, MdiClientsUseTheDefaultClassAndBindTheObject)
{
    ScopedWindow frame(CreatePlain(nullptr, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN));
    child.SetProperty(prop::MDIClientFirstMenuId, 100);
    // An empty class name selects the framework's own MDI client class.
    ASSERT_TRUE(child.CreateMdiClient(frame, Wide(u""), POINT{}, SizeRecord{100, 80}, Id(1), 0, 0,
                                      Wide(u"")));
    const HWND first = child.GetHwnd();
    EXPECT_EQ(ClassOf(first), L"kjMDIClient");
    EXPECT_EQ(GlobalWindowTable::Find(first), child.GetInnerObject());
    // The system's procedure is kept here, so that messages the framework does not handle can
    // still reach it.
    EXPECT_NE(child.GetProperty(prop::oldWndProp), 0);
    // Unlike CreateControl, this call does not add WS_VISIBLE.
    EXPECT_EQ(StyleOf(first) & (WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE), WS_CHILD | WS_CLIPSIBLINGS);

    TestChild second;
    // A second client in the same process must get by with the class being registered already.
    ASSERT_TRUE(second.CreateMdiClient(frame, Wide(u""), POINT{}, SizeRecord{100, 80}, Id(2), 0, 0,
                                       Wide(u"")));
    EXPECT_EQ(ClassOf(second.GetHwnd()), L"kjMDIClient");
    EXPECT_NE(second.GetHwnd(), first);

    // The system's MDI client answers its own messages behind the framework's procedure.
    EXPECT_EQ(SendMessageW(first, WM_MDIGETACTIVE, 0, 0), 0);
    DestroyWindow(first);
    EXPECT_EQ(child.GetHwnd(), nullptr);
}

TEST_F(ChildWindowFixture, FailedMdiClientKeepsNoProcedure)
{
    // An MDI client needs a parent.
    EXPECT_FALSE(child.CreateMdiClient(nullptr, Wide(u""), POINT{}, SizeRecord{10, 10}, Id(1), 0, 0,
                                       Wide(u"")));
    // A value left here would make the object look subclassed although it has no window.
    EXPECT_EQ(child.GetProperty(prop::oldWndProp), 0);
    EXPECT_EQ(child.GetHwnd(), nullptr);
}

struct OwnerDrawCase {
    DWORD type;
    DWORD expected;
};

class OwnerDrawType : public ChildWindowFixture,
                      public ::testing::WithParamInterface<OwnerDrawCase> {};

TEST_P(OwnerDrawType, OnlyTheDefaultTypeBecomesOwnerDrawn)
{
    // Only the type bits are replaced and bits outside them stay: SS_LEFT with SS_NOTIFY, 0x100,
    // becomes SS_OWNERDRAW with SS_NOTIFY, 0x10D. SS_LEFT is 0, so a control without a stated type
    // counts as the default type.
    EXPECT_EQ(WithOwnerDraw(GetParam().type | SS_NOTIFY), GetParam().expected | SS_NOTIFY);
    const HWND item = CreatePlain(parent, WS_CHILD | GetParam().type, {0, 0, 10, 10}, L"", 11, L"Static");
    // Attaching applies the same rule to a control that exists already.
    ASSERT_TRUE(child.Attach(item));
    EXPECT_EQ(StyleOf(item) & SS_TYPEMASK, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Types, OwnerDrawType,
                         ::testing::Values(OwnerDrawCase{SS_LEFT, SS_OWNERDRAW},
                                           OwnerDrawCase{SS_BITMAP, SS_BITMAP},
                                           OwnerDrawCase{SS_ICON, SS_ICON},
                                           OwnerDrawCase{SS_OWNERDRAW, SS_OWNERDRAW}));

struct AttachCase {
    const char* name;
    // A lambda without captures converts to this pointer, so attach calls with different arguments
    // fit one test. One case uses the parent and the id, the others the control's handle.
    bool (*attach)(ChildWindow& child, HWND parent, HWND item);
};

class RefusedAttach : public ChildWindowFixture,
                      public ::testing::WithParamInterface<AttachCase> {};

// A bound state that another object shares stays with its window: the attach is refused.
TEST_P(RefusedAttach, LeavesTheWindowsStyleAsItWas)
{
    ASSERT_TRUE(CreateStatic(child));
    const TestChild sharer = child;
    // The id 24 is the one the AttachDlgItem case looks up.
    const HWND item = CreatePlain(parent, WS_CHILD | SS_NOTIFY, {0, 0, 10, 10}, L"", 24, L"Static");
    const DWORD style = StyleOf(item);
    EXPECT_FALSE(GetParam().attach(child, parent, item));
    // The switch to owner drawing must not happen before the refusal, or this foreign control
    // would stay changed.
    EXPECT_EQ(StyleOf(item), style);
    EXPECT_EQ(GlobalWindowTable::Find(item), nullptr);
    EXPECT_EQ(sharer.GetHwnd(), child.GetHwnd());
}

INSTANTIATE_TEST_SUITE_P(
    Attachers, RefusedAttach,
    ::testing::Values(
        AttachCase{"Attach", [](ChildWindow& c, HWND, HWND item) { return c.Attach(item); }},
        AttachCase{"AttachWindow",
                   [](ChildWindow& c, HWND, HWND item) { return c.AttachWindow(item); }},
        AttachCase{"AttachDlgItem",
                   [](ChildWindow& c, HWND parent, HWND) { return c.AttachDlgItem(parent, 24); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChildWindowFixture, AttachKeepsTheZOrder)
{
    const HWND lower = CreatePlain(parent, WS_CHILD, {0, 0, 10, 10}, L"", 12, L"Static");
    const HWND upper = CreatePlain(parent, WS_CHILD, {0, 0, 10, 10}, L"", 13, L"Static");
    const HWND top = GetWindow(parent, GW_CHILD);
    ASSERT_TRUE(top == lower || top == upper);
    // The lower sibling is attached on purpose: if attaching raised a window, the top one would
    // change. Which of the two starts on top is read from the system and not assumed.
    const HWND other = top == lower ? upper : lower;
    ASSERT_TRUE(child.Attach(other));
    EXPECT_EQ(GetWindow(parent, GW_CHILD), top);
}

struct DlgItemCase {
    bool setFont;
    // The outcome expected: true for the GUI font, false for the font the control had.
    bool guiFont;
};

class AttachDlgItemFont : public ChildWindowFixture,
                          public ::testing::WithParamInterface<DlgItemCase> {};

TEST_P(AttachDlgItemFont, SetsTheFontOnlyWhenAsked)
{
    const HWND item = CreatePlain(parent, WS_CHILD, {0, 0, 10, 10}, L"", 21, L"Static");
    // Differs from the GUI font, so an overwritten font shows. Stock fonts are not deleted.
    const auto own = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(own), FALSE);
    ASSERT_TRUE(child.AttachDlgItem(static_cast<HWND>(parent), 21, GetParam().setFont));
    EXPECT_EQ(child.GetHwnd(), item);
    EXPECT_EQ(FontOf(item), GetParam().guiFont ? GuiFont() : own);
    // Owner drawing is set in both cases, whatever happens to the font.
    EXPECT_EQ(StyleOf(item) & SS_TYPEMASK, static_cast<DWORD>(SS_OWNERDRAW));
}

INSTANTIATE_TEST_SUITE_P(Flags, AttachDlgItemFont,
                         ::testing::Values(DlgItemCase{false, false}, DlgItemCase{true, true}));

TEST_F(ChildWindowFixture, AttachDlgItemTakesAParentObjectAndFailsWithoutTheItem)
{
    TestChild parentObject;
    ASSERT_TRUE(parentObject.Attach(parent));
    CreatePlain(parent, WS_CHILD, {0, 0, 10, 10}, L"", 22, L"Static");
    // The failed lookup must leave the object unbound, since the next line attaches the same
    // object.
    EXPECT_FALSE(child.AttachDlgItem(parentObject, 23));
    EXPECT_TRUE(child.AttachDlgItem(parentObject, 22));
    EXPECT_EQ(child.GetControlId(), 22);
}

TEST_F(ChildWindowFixture, SetRegionKeepsItsHandleAndTheWindowGetsACopy)
{
    ASSERT_TRUE(CreateStatic(child));
    Region region;
    ASSERT_TRUE(region.FromRect(RectF{0, 0, 10, 10}));
    child.SetRegion(&region);
    // SetWindowRgn hands its region over to the system, so the object can keep and later delete
    // this handle only if the window gets a copy.
    const auto kept = reinterpret_cast<HRGN>(child.GetProperty(prop::WindowhRgn));
    ASSERT_NE(kept, nullptr);

    SendMessageW(child.GetHwnd(), WM_PAINT, 0, 0);
    // GetWindowRgn copies into a region that must exist beforehand, hence the empty one.
    HRGN applied = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(child.GetHwnd(), applied), ERROR);
    RECT box{};
    EXPECT_EQ(GetRgnBox(kept, &box), SIMPLEREGION);  // still the object's, still valid

    // Without an argument the object drops its region and deletes the handle. GetRgnBox then gives
    // 0, its answer for an invalid handle.
    child.SetRegion();
    EXPECT_EQ(child.GetProperty(prop::WindowhRgn), 0);
    EXPECT_EQ(GetRgnBox(kept, &box), 0);  // deleted
    EXPECT_NE(GetWindowRgn(child.GetHwnd(), applied), ERROR);  // the window's copy lives on
    DeleteObject(applied);
}

TEST(ResolveWindowHandle, TakesOnlyObjectsAsObjects)
{
    EXPECT_EQ(ResolveWindowHandle(static_cast<HWND>(nullptr)), nullptr);
    HWND gone = CreatePlain(nullptr, WS_POPUP);
    DestroyWindow(gone);
    // A raw handle is passed through unchanged even when its window is gone: the function does not
    // check it.
    EXPECT_EQ(ResolveWindowHandle(gone), gone);

    TestChild object;
    // An object without a window resolves to null.
    EXPECT_EQ(ResolveWindowHandle(object), nullptr);
    ScopedWindow window(CreatePlain(nullptr, WS_POPUP));
    ASSERT_TRUE(object.Attach(window));
    EXPECT_EQ(ResolveWindowHandle(object), static_cast<HWND>(window));
    EXPECT_EQ(WindowRef(object).Handle(), static_cast<HWND>(window));
}

}  // namespace
