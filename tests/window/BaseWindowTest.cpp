/*
 * Checks the base window object from two sides: the reference-counted state behind it, and the
 * operations it performs on a real window. The first tests need no window and cover sharing, named
 * properties and the values given without a handle. The Geometry tests run the same moves on a
 * child, a top-level window and an owned popup, comparing with what the system reports. The
 * LiveWindow tests attach to a plain window whose procedure logs messages, so they clear that log
 * before the step they want to observe.
 */
#include "WindowTestSupport.h"

#include "core/Heap.h"
#include "window/WindowProperties.h"
#include "window/WindowState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(BaseWindowState, CopiesShareOneState)
{
    BaseWindow window;
    EXPECT_EQ(window.GetReferenceCount(), 1);
    {
        BaseWindow copy = window;
        EXPECT_EQ(copy.GetInnerObject(), window.GetInnerObject());
        EXPECT_EQ(window.GetReferenceCount(), 2);
        // The value is set through the copy and read through the original after the copy is gone,
        // so it must live in the shared state.
        copy.SetProperty("shared", 3);
    }
    EXPECT_EQ(window.GetReferenceCount(), 1);
    EXPECT_EQ(window.GetProperty("shared"), 3);
}

TEST(BaseWindowState, SetInnerObjectTakesAReference)
{
    BaseWindow window;
    BaseWindow other;
    WindowState* own = window.GetInnerObject();
    // Null is refused and the object keeps the state it had, so it is not left without one.
    EXPECT_FALSE(window.SetInnerObject(nullptr));
    EXPECT_EQ(window.GetInnerObject(), own);
    EXPECT_TRUE(window.SetInnerObject(other.GetInnerObject()));
    EXPECT_EQ(other.GetReferenceCount(), 2);
    // The cell is the address of the object's state pointer, so reading through it follows the
    // switch to the other state.
    EXPECT_EQ(*window.GetInnerObjectCell(), other.GetInnerObject());
}

TEST(BaseWindowState, PropertiesByName)
{
    BaseWindow window;
    EXPECT_EQ(window.SetProperty("a", 1), 0);
    // Setting returns the previous value, 0 for a new name: first 0, then 1.
    EXPECT_EQ(window.SetProperty("a", 2), 1);
    window.SetProperty("zero", 0);
    // A stored 0 and a missing name both read as 0, so only HasProperty tells them apart.
    EXPECT_TRUE(window.HasProperty("zero"));
    EXPECT_EQ(window.GetProperty("missing"), 0);
    EXPECT_FALSE(window.HasProperty("missing"));
    // The old entry shows that the list is replaced, not appended to. Sorting keeps the comparison
    // independent of the order in which names are stored.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(window.GetPropertyNames(names), 2);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "zero"}));
    EXPECT_TRUE(window.RemoveProperty("a"));
    EXPECT_FALSE(window.RemoveProperty("a"));
}

TEST(BaseWindowState, TypeAndName)
{
    BaseWindow window;
    EXPECT_EQ(window.GetTypeName(), "");
    EXPECT_EQ(window.GetName(), "");
    static const char kType[] = "窗口";
    window.SetTypeName(kType);
    EXPECT_EQ(window.GetTypeName(), kType);
    window.SetName("first");
    window.SetName("second");
    EXPECT_EQ(window.GetName(), "second");
}

TEST(BaseWindowState, KeyboardFlags)
{
    BaseWindow window;
    // The changing calls return the flags as they were before: adding 7 gives 0, removing 2 gives
    // 7 and leaves 5, setting 1 gives 5.
    EXPECT_EQ(window.AddKeyboardFlags(7), 0);
    EXPECT_EQ(window.RemoveKeyboardFlags(2), 7);
    EXPECT_EQ(window.GetKeyboardFlags(), 5);
    EXPECT_EQ(window.SetKeyboardFlags(1), 5);
    // The flags are an ordinary property, so code that writes this name changes them as well.
    EXPECT_EQ(window.GetProperty(prop::kjStyle), 1);
}

TEST(BaseWindowState, HeapCopyText)
{
    // Empty text still gets a block holding the terminator, so the result can be read and has to
    // be freed like a longer one.
    char* empty = HeapCopyText("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    ProcessHeapFree(empty);
    char* text = HeapCopyText("abc");
    EXPECT_STREQ(text, "abc");
    ProcessHeapFree(text);
}

TEST(BaseWindowState, WithoutAWindow)
{
    BaseWindow window;
    EXPECT_EQ(window.GetHwnd(), nullptr);
    EXPECT_FALSE(window.IsAlive());
    EXPECT_EQ(window.Left(), 0);
    EXPECT_FALSE(window.HasFocus());
    const RECT client = window.GetClientRect();
    EXPECT_EQ(client.right, 0);
    // There is nothing to compare here: the calls pass by returning quietly without a window.
    window.Move(1, 2, 3, 4);
    window.Invalidate();
}

// Where MoveWindow puts a window: its parent's client area for a child, the screen otherwise.
struct GeometryCase {
    const char* name;
    bool child;
    // Read only when `child` is false.
    bool owned;
};

// The test library finds this by argument type and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const GeometryCase& c, std::ostream* out)
{
    *out << c.name;
}

class Geometry : public ::testing::TestWithParam<GeometryCase> {
protected:
    void SetUp() override
    {
        const GeometryCase& c = GetParam();
        if (c.child) {
            hwnd = CreatePlain(parent, WS_CHILD | WS_VISIBLE, {10, 20, 110, 70});
        } else {
            // An owned popup also has a window that GetParent returns, yet its position is in
            // screen coordinates. This case catches code that picks the coordinates by asking for
            // a parent alone.
            hwnd = CreatePlain(c.owned ? HWND(parent) : nullptr, WS_POPUP, {10, 20, 110, 70});
        }
        ASSERT_NE(hwnd, nullptr);
        ASSERT_TRUE(window.Attach(hwnd));
    }
    // Runs before the members are destroyed, so the object is still there when its window ends.
    void TearDown() override { DestroyWindow(hwnd); }

    // What the window rectangle says, in the coordinates the operations use.
    POINT Expected() const
    {
        RECT rect;
        GetWindowRect(hwnd, &rect);
        POINT corner{rect.left, rect.top};
        if (GetParam().child)
            ScreenToClient(parent, &corner);
        return corner;
    }

    // The parent stands away from the screen's corner, so a child's client coordinates and its
    // screen coordinates cannot agree by chance.
    ScopedWindow parent{CreatePlain(nullptr, WS_OVERLAPPEDWINDOW, {300, 200, 700, 600})};
    HWND hwnd = nullptr;
    BaseWindow window;
};

TEST_P(Geometry, GettersGiveWhatSettersTake)
{
    EXPECT_EQ(window.Left(), 10);
    EXPECT_EQ(window.Top(), 20);
    EXPECT_EQ(window.Width(), 100);
    EXPECT_EQ(window.Height(), 50);
    const RECT bounds = window.GetBounds();
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.bottom, 70);

    EXPECT_NE(window.Left(30), 0);
    EXPECT_EQ(window.Left(), 30);
    EXPECT_EQ(window.Top(), 20);
    EXPECT_EQ(Expected().x, 30);
    // Writing back what was read must not move the window. It would drift if getter and setter
    // used different coordinates.
    window.Top(window.Top());
    EXPECT_EQ(window.Top(), 20);
}

TEST_P(Geometry, MoveKeepsWhatIsNotGiven)
{
    // A missing argument keeps the current value: only the width changes, from 100 to 60.
    window.Move(std::nullopt, std::nullopt, 60);
    EXPECT_EQ(window.Left(), 10);
    EXPECT_EQ(window.Top(), 20);
    EXPECT_EQ(window.Width(), 60);
    EXPECT_EQ(window.Height(), 50);
    window.Move(5, std::nullopt, std::nullopt, 40);
    EXPECT_EQ(Expected().x, 5);
    EXPECT_EQ(Expected().y, 20);
    EXPECT_EQ(window.Height(), 40);
    window.SetSize(MakeSize(70, 30));
    EXPECT_EQ(window.GetPosition().x, 5);
    EXPECT_EQ(window.GetSize().width, 70);
    window.SetPosition({1, 2});
    EXPECT_EQ(window.GetPosition().y, 2);
    EXPECT_EQ(window.GetSize().height, 30);
}

INSTANTIATE_TEST_SUITE_P(BaseWindow, Geometry,
                         ::testing::Values(GeometryCase{"Child", true, false},
                                           GeometryCase{"TopLevel", false, false},
                                           GeometryCase{"OwnedPopup", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class LiveWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.Attach(hwnd));
        // Messages logged during creation and attaching are dropped, so a test sees only its own.
        ClearSeen();
    }
    ScopedWindow hwnd{CreatePlain(nullptr, WS_POPUP, {0, 0, 80, 60})};
    BaseWindow window;
};

TEST_F(LiveWindow, VisibleAndDisabled)
{
    EXPECT_FALSE(window.Visible());
    // The setter returns the earlier visibility, so the first call gives false and the second
    // true.
    EXPECT_FALSE(window.Visible(true));
    EXPECT_TRUE(window.Visible(true));
    EXPECT_TRUE(window.Visible());
    EXPECT_TRUE(window.Visible(false));
    EXPECT_FALSE(window.Visible());

    EXPECT_FALSE(window.Disabled());
    EXPECT_FALSE(window.Disabled(true));
    EXPECT_TRUE(window.Disabled());
    EXPECT_TRUE(window.Disabled(false));
    EXPECT_FALSE(window.Disabled());
}

bool IsTopmost(HWND hwnd)
{
    return (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

TEST_F(LiveWindow, ZOrder)
{
    window.SetZOrder(3);
    EXPECT_TRUE(IsTopmost(hwnd));
    window.SetZOrder(4);
    EXPECT_FALSE(IsTopmost(hwnd));
    // The window is not topmost at this point, so these orders must leave it that way.
    for (std::optional<int> order : {std::optional<int>(), std::optional<int>(0), std::optional<int>(7)}) {
        window.SetZOrder(order);
        EXPECT_FALSE(IsTopmost(hwnd));
    }
}

TEST_F(LiveWindow, InvalidateErasesUnlessTold)
{
    ShowQuietly(hwnd);
    // The first paint is completed before the log is cleared. Otherwise its erase message could be
    // taken for the one Invalidate causes.
    UpdateWindow(hwnd);
    ClearSeen();
    window.Invalidate();
    window.Update();
    EXPECT_TRUE(WasSeen(hwnd, WM_ERASEBKGND));

    ClearSeen();
    // Unlike Invalidate, the rectangle form does not ask for an erase by default.
    window.InvalidateRect({0, 0, 10, 10});
    window.Update();
    EXPECT_TRUE(WasSeen(hwnd, WM_PAINT));
    EXPECT_FALSE(WasSeen(hwnd, WM_ERASEBKGND));
}

TEST_F(LiveWindow, FocusAndClientArea)
{
    window.SetFocus();
    EXPECT_TRUE(window.HasFocus());
    // A popup without border or caption has a client area as large as the window, 80 by 60.
    EXPECT_EQ(window.ClientWidth(), 80);
    EXPECT_EQ(window.ClientHeight(), 60);
}

TEST_F(LiveWindow, DefaultProcReachesTheReplacedProcedure)
{
    window.DefaultProc(WM_USER + 3, 1, 2);
    // The message goes to the procedure that the attach replaced, and that one does the logging.
    EXPECT_TRUE(WasSeen(hwnd, WM_USER + 3, 1));
    window.Detach();
    BaseWindow plain;
    EXPECT_EQ(plain.DefaultProc(WM_USER + 3, 0, 0), 0);
}

TEST_F(LiveWindow, ParentAndRedraw)
{
    ScopedWindow other(CreatePlain(nullptr, WS_POPUP));
    // Declared after `other`, so it is destroyed first, before the window that becomes its parent
    // below.
    ScopedWindow child(CreatePlain(hwnd, WS_CHILD));
    BaseWindow control;
    ASSERT_TRUE(control.Attach(child));
    EXPECT_EQ(control.GetParent(), hwnd);
    EXPECT_EQ(control.SetParent(other), hwnd);
    EXPECT_EQ(control.GetParent(), other);
    window.SuspendRedraw();
    window.ResumeRedraw();
    EXPECT_TRUE(WasSeen(hwnd, WM_SETREDRAW, 0));
    EXPECT_TRUE(WasSeen(hwnd, WM_SETREDRAW, 1));
}

}  // namespace
