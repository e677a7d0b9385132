/*
 * Checks that the handler setters of BaseWindow and FormBase store what they are given as a
 * property under the event's name, and that border kinds turn into the right window style bits. A
 * table of small lambdas drives the common setters through one parameterised test, while the form
 * setters and the hover side effect have tests of their own. The setter tests use objects with no
 * window behind them, since storing a property needs none. The border tables pass style words in
 * and compare what comes back; just the last test restyles a real, attached window.
 */
#include "WindowTestSupport.h"

#include "window/ControlState.h"
#include "window/FormBase.h"
#include "window/WindowProperties.h"
#include "window/WindowState.h"

#include <gtest/gtest.h>

namespace {

LRESULT AnyWindowHandler(HWND)
{
    return 0;
}
LRESULT AnyMouseHandler(HWND, int, int, int)
{
    return 0;
}

// Ties a property name to the setter that should write it. The lambdas capture nothing, so they
// convert to a plain function pointer, and the flag picks between a real handler and null.
struct SetterCase {
    const char* property;
    void (*set)(BaseWindow&, bool null);
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its property
// name instead of its raw bytes.
void PrintTo(const SetterCase& c, std::ostream* out)
{
    *out << c.property;
}

class Setters : public ::testing::TestWithParam<SetterCase> {};

// A null handler does not remove the property. It stays present with the value 0, so HasProperty
// still says yes after the second call while GetProperty gives 0.
TEST_P(Setters, StoreTheHandlerUnderTheEventName)
{
    BaseWindow window;
    GetParam().set(window, false);
    EXPECT_NE(window.GetProperty(GetParam().property), 0);
    GetParam().set(window, true);
    EXPECT_TRUE(window.HasProperty(GetParam().property));
    EXPECT_EQ(window.GetProperty(GetParam().property), 0);
}

// Callers name Handler explicitly. A lambda then converts to that function pointer type on the way
// in, which template deduction would not do, and both arms of the conditional have one type.
template <class Handler>
Handler Pick(bool null, Handler handler)
{
    return null ? nullptr : handler;
}

INSTANTIATE_TEST_SUITE_P(
    BaseWindow, Setters,
    ::testing::Values(
        SetterCase{"OnPaint", [](BaseWindow& w, bool n) {
                       // PaintHandler has a signature of its own, so its do-nothing handler is
                       // written in place, as are the key, wheel, char, drop, timer and message
                       // ones below.
                       w.SetOnPaint(Pick<PaintHandler>(n, [](HWND, HDC, int, int, int, int) -> LRESULT { return 0; }));
                   }},
        SetterCase{"OnLButtonDown", [](BaseWindow& w, bool n) { w.SetOnLButtonDown(Pick<MouseHandler>(n, AnyMouseHandler)); }},
        SetterCase{"OnLButtonUp", [](BaseWindow& w, bool n) { w.SetOnLButtonUp(Pick<MouseHandler>(n, AnyMouseHandler)); }},
        SetterCase{"OnLButtonDblClk", [](BaseWindow& w, bool n) { w.SetOnLButtonDblClk(Pick<MouseHandler>(n, AnyMouseHandler)); }},
        SetterCase{"OnRButtonDown", [](BaseWindow& w, bool n) { w.SetOnRButtonDown(Pick<MouseHandler>(n, AnyMouseHandler)); }},
        SetterCase{"OnRButtonUp", [](BaseWindow& w, bool n) { w.SetOnRButtonUp(Pick<MouseHandler>(n, AnyMouseHandler)); }},
        SetterCase{"OnMouseMove", [](BaseWindow& w, bool n) { w.SetOnMouseMove(Pick<MouseHandler>(n, AnyMouseHandler)); }},
        SetterCase{"OnMouseIn", [](BaseWindow& w, bool n) { w.SetOnMouseIn(Pick<MouseHandler>(n, AnyMouseHandler)); }},
        SetterCase{"OnMouseHover", [](BaseWindow& w, bool n) { w.SetOnMouseHover(Pick<WindowHandler>(n, AnyWindowHandler)); }},
        SetterCase{"OnMouseLeave", [](BaseWindow& w, bool n) { w.SetOnMouseLeave(Pick<WindowHandler>(n, AnyWindowHandler)); }},
        SetterCase{"OnSetFocus", [](BaseWindow& w, bool n) { w.SetOnSetFocus(Pick<WindowHandler>(n, AnyWindowHandler)); }},
        SetterCase{"OnKillFocus", [](BaseWindow& w, bool n) { w.SetOnKillFocus(Pick<WindowHandler>(n, AnyWindowHandler)); }},
        SetterCase{"OnKeyDown", [](BaseWindow& w, bool n) {
                       w.SetOnKeyDown(Pick<KeyHandler>(n, [](HWND, WPARAM, int) -> LRESULT { return 0; }));
                   }},
        SetterCase{"OnKeyUp", [](BaseWindow& w, bool n) {
                       w.SetOnKeyUp(Pick<KeyHandler>(n, [](HWND, WPARAM, int) -> LRESULT { return 0; }));
                   }},
        SetterCase{"OnMouseWheel", [](BaseWindow& w, bool n) {
                       w.SetOnMouseWheel(Pick<WheelHandler>(n, [](HWND, int, int) -> LRESULT { return 0; }));
                   }},
        SetterCase{"OnChar", [](BaseWindow& w, bool n) {
                       w.SetOnChar(Pick<CharHandler>(n, [](HWND, WPARAM) -> LRESULT { return 0; }));
                   }},
        SetterCase{"OnDropFiles", [](BaseWindow& w, bool n) {
                       w.SetOnDropFiles(Pick<DropFilesHandler>(n, [](HWND, const wchar_t*) -> LRESULT { return 0; }));
                   }},
        SetterCase{"OnTimer", [](BaseWindow& w, bool n) {
                       w.SetOnTimer(Pick<TimerHandler>(n, [](HWND, WPARAM) -> LRESULT { return 0; }));
                   }},
        SetterCase{"OnWndMsg", [](BaseWindow& w, bool n) {
                       w.SetOnWndMsg(Pick<WndMsgHandler>(n, [](HWND, UINT, WPARAM, LPARAM, BOOL*) -> LRESULT { return 0; }));
                   }}),
    [](const auto& info) { return std::string(info.param.property); });

// SetOnMouseLeave creates the hover property with the value 0 and SetOnMouseIn sets it to 1.
// Because 0 is also what a missing property reads as, HasProperty has to tell the first case from
// the plain window at the end. A fresh window for each setter keeps one result from hiding
// another.
TEST(HoverSetters, SwitchTrackingOn)
{
    BaseWindow leave;
    leave.SetOnMouseLeave(AnyWindowHandler);
    EXPECT_TRUE(leave.HasProperty(prop::EnlableHover));
    EXPECT_EQ(leave.GetProperty(prop::EnlableHover), 0);
    BaseWindow in;
    in.SetOnMouseIn(AnyMouseHandler);
    EXPECT_EQ(in.GetProperty(prop::EnlableHover), 1);
    BaseWindow plain;
    plain.SetOnMouseMove(AnyMouseHandler);
    EXPECT_FALSE(plain.HasProperty(prop::EnlableHover));
}

// Forms install their own layer; the setters only need the object.
class TestForm : public FormBase {
public:
    TestForm() : FormBase(ControlState::Create()) {}
};

LRESULT AnyPairHandler(HWND, int, int)
{
    return 0;
}
LRESULT AnyCommandHandler(HWND, int)
{
    return 0;
}

// The handlers are all set first and read back afterwards, so two setters that wrote to the same
// name would leave one of the listed names at 0.
TEST(FormSetters, StoreTheHandlersUnderTheFormEventNames)
{
    TestForm form;
    form.SetOnCreate(AnyWindowHandler);
    form.SetOnClose(AnyWindowHandler);
    form.SetOnMenuItemClick(AnyCommandHandler);
    form.SetOnDestory(AnyWindowHandler);
    form.SetOnMove(AnyPairHandler);
    form.SetOnSize(AnyPairHandler);
    form.SetOnActivate(AnyWindowHandler);
    form.SetOnUnActivate(AnyWindowHandler);
    form.SetOnFirstActivate(AnyWindowHandler);
    form.SetOnShow(AnyWindowHandler);
    form.SetOnHide(AnyWindowHandler);
    form.SetOnNotifIcon(AnyCommandHandler);
    form.SetOnInitMenuPopup([](HWND, HMENU, int, int) -> LRESULT { return 0; });
    form.SetOnMenuSelect([](HWND, HMENU, int, UINT) -> LRESULT { return 0; });
    form.SetOnUserClose(AnyWindowHandler);
    for (const char* name : {"OnCreate", "OnClose", "OnMenuItemClick", "OnDestory", "OnMove", "OnSize",
                             "OnActivate", "OnUnActivate", "OnFirstActivate", "OnShow", "OnHide",
                             "OnNotifIcon", "OnInitMenuPopup", "OnMenuSelect", "OnUserClose"})
        EXPECT_NE(form.GetProperty(name), 0) << name;
    // The typed lookup through the form's inner object must find the same function that the
    // property holds under its name.
    EXPECT_EQ(form.GetInnerObject()->GetHandler(event::OnCreate), &AnyWindowHandler);
    form.SetOnShow(nullptr);
    EXPECT_EQ(form.GetProperty("OnShow"), 0);
}

// One row of the tables for both forms and controls. The exStyle column leaves out the unrelated
// bit that the test starts with, and the test adds it back when it compares.
struct BorderCase {
    int value;
    DWORD style;
    DWORD exStyle;
};

class FormBorder : public ::testing::TestWithParam<BorderCase> {};

// From a fixed, visible form with a client edge and a tool-window frame.
TEST_P(FormBorder, MapsTheKindToStyleBits)
{
    BaseWindow window;
    window.SetProperty(prop::Border, 123);  // the value passed is used, not the property's
    // The start value is WS_VISIBLE, WS_CAPTION and WS_SYSMENU (0x10C80000) plus WS_POPUP, so
    // 0x90C80000. Kinds that keep a caption must clear the popup bit, and kind 0 must keep it.
    DWORD style = 0x10C80000 | WS_POPUP;
    // WS_EX_TOPMOST has nothing to do with borders and must come through untouched, which the
    // comparison below checks by adding it to the expected value.
    DWORD exStyle = WS_EX_CLIENTEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    window.FormBorderStyle(GetParam().value, style, exStyle);
    EXPECT_EQ(style, GetParam().style);
    EXPECT_EQ(exStyle, GetParam().exStyle | WS_EX_TOPMOST);
}

// Kind 0 drops the caption and system menu and leaves 0x90000000. Kinds 1, 3 and 5 add
// WS_THICKFRAME (0x40000), giving 0x10CC0000, while 2, 4 and 6 stay fixed at 0x10C80000. In the
// extended style 0x100 is the window edge, 0x80 the tool window and 0x200 the client edge, so kind
// 3 gives 0x180 and kind 5 gives 0x300. Values outside the range, here 9 and -1, come out like
// kind 2.
INSTANTIATE_TEST_SUITE_P(BaseWindow, FormBorder,
                         ::testing::Values(BorderCase{0, 0x90000000, 0}, BorderCase{1, 0x10CC0000, 0x100},
                                           BorderCase{2, 0x10C80000, 0x100}, BorderCase{3, 0x10CC0000, 0x180},
                                           BorderCase{4, 0x10C80000, 0x180}, BorderCase{5, 0x10CC0000, 0x300},
                                           BorderCase{6, 0x10C80000, 0x300}, BorderCase{9, 0x10C80000, 0x100},
                                           BorderCase{-1, 0x10C80000, 0x100}));

class ControlBorder : public ::testing::TestWithParam<BorderCase> {};

TEST_P(ControlBorder, MapsTheKindToStyleBits)
{
    BaseWindow window;
    // The property must exist for the styles to change at all. Its value 0 differs from most of
    // the kinds passed in, so using it by mistake would show.
    window.SetProperty(prop::Border, 0);
    // The border bit and the three edge bits start out set, so a mapping that merely added bits
    // and never cleared the old ones would fail.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    DWORD exStyle = WS_EX_STATICEDGE | WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_TRANSPARENT;
    window.ControlBorderStyle(GetParam().value, style, exStyle);
    EXPECT_EQ(style, GetParam().style);
    EXPECT_EQ(exStyle, GetParam().exStyle | WS_EX_TRANSPARENT);
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Kind 1 is the client edge (0x200), 2 the window edge (0x100), 3 the static edge (0x20000) and 4
// the first two together (0x300). Kind 5 alone uses the WS_BORDER style bit, and 6 gives the same
// result as 0.
INSTANTIATE_TEST_SUITE_P(BaseWindow, ControlBorder,
                         ::testing::Values(BorderCase{0, kChild, 0}, BorderCase{1, kChild, 0x200},
                                           BorderCase{2, kChild, 0x100}, BorderCase{3, kChild, 0x20000},
                                           BorderCase{4, kChild, 0x300}, BorderCase{5, kChild | WS_BORDER, 0},
                                           BorderCase{6, kChild, 0}));

// Kinds 0 and 5 would both change these styles if the border property existed, as the tables above
// show. Without it the two calls leave their arguments alone.
TEST(Border, WithoutThePropertyTheStylesStay)
{
    BaseWindow window;
    DWORD style = 0x10C80000;
    DWORD exStyle = WS_EX_CLIENTEDGE;
    window.FormBorderStyle(0, style, exStyle);
    window.ControlBorderStyle(5, style, exStyle);
    EXPECT_EQ(style, 0x10C80000u);
    EXPECT_EQ(exStyle, static_cast<DWORD>(WS_EX_CLIENTEDGE));
    EXPECT_EQ(window.Border(), 0);
}

// Border with an argument gives back the kind that was set before, 0 the first time, and rewrites
// the styles of the attached window. Kind 1 adds the thick frame and clears the popup bit the
// window was made with.
TEST(Border, RestylesALiveWindowAtOnce)
{
    ScopedWindow hwnd(CreatePlain(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU));
    BaseWindow window;
    ASSERT_TRUE(window.Attach(hwnd));
    EXPECT_EQ(window.Border(2), 0);
    EXPECT_EQ(window.Border(1), 2);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_POPUP);
    EXPECT_EQ(window.Border(), 1);
}

}  // namespace
