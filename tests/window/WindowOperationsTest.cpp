/*
 * Checks the general window operations of BaseWindow on real Win32 windows: messages, cursor,
 * styles, text, message boxes, fonts, timers and window properties. The main fixture attaches a
 * BaseWindow to a hidden popup whose class logs its messages, clears the log, and lets each test
 * compare results with what arrived. Sent messages are in the log at once, while posted ones and
 * timers need PumpUntil. Message boxes block the test thread, so a thread timer finds and answers
 * them. The enumeration callbacks for window properties are also called directly, with a list's
 * address as their parameter.
 */
#include "WindowTestSupport.h"

#include "core/HeapList.h"
#include "core/TextConvert.h"
#include "graphics/Font.h"
#include "graphics/IconObject.h"
#include "window/WindowProperties.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// A popup of the logging class, hidden, bound to a BaseWindow.
class WindowOps : public ::testing::Test {
protected:
    // The log is cleared last, so messages from creating and attaching the window cannot satisfy a
    // later WasSeen. A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_NE(static_cast<HWND>(hwnd), nullptr);
        ASSERT_TRUE(window.Attach(hwnd));
        ClearSeen();
    }
    ScopedWindow hwnd{CreatePlain(nullptr, WS_POPUP, {40, 50, 240, 200})};
    BaseWindow window;
};

// GetIconInfo fails for a destroyed handle, which makes it a probe for icons and cursors alike. On
// success it creates bitmaps that the caller must delete; the colour one is null for a monochrome
// image.
bool IsLiveIcon(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return true;
}

// The handle the window itself keeps, in contrast to GetCursor, which hands out a copy.
HCURSOR StoredCursor(const BaseWindow& window)
{
    return reinterpret_cast<HCURSOR>(window.GetProperty(prop::hCursor));
}

// Two bytes for each unit and a closing nul, so "abc" makes 8 bytes.
ByteArray Units(std::u16string_view text)
{
    return WideBytes(text);
}

// --- messages, capture, class name ---

TEST_F(WindowOps, ShowGivesWhetherTheWindowWasVisible)
{
    // The result tells the visibility before the call: false for the hidden popup, then true when
    // it is hidden again.
    EXPECT_FALSE(window.Show(SW_SHOWNOACTIVATE));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(window.Show(SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

TEST_F(WindowOps, SendAndPostReachTheWindow)
{
    EXPECT_EQ(window.SendMessage(WM_USER + 1, 2, 3), 0);
    EXPECT_TRUE(WasSeen(hwnd, WM_USER + 1, 2));
    EXPECT_TRUE(window.PostMessage(WM_USER + 2, 4, 5));
    // A posted message waits in the queue, so it must be absent here and turn up once messages are
    // pumped. The sent one above was seen without pumping.
    EXPECT_FALSE(WasSeen(hwnd, WM_USER + 2));
    EXPECT_TRUE(PumpUntil([&] { return WasSeen(hwnd, WM_USER + 2, 4); }));
}

TEST_F(WindowOps, CloseSendsWmCloseAndTheDefaultDestroys)
{
    // Nothing is pumped before the checks, so WM_CLOSE has to be sent, not posted. The default
    // window procedure answers it by destroying the window.
    window.Close();
    EXPECT_TRUE(WasSeen(hwnd, WM_CLOSE));
    EXPECT_FALSE(window.IsAlive());
}

TEST_F(WindowOps, CaptureIsTakenAndReleased)
{
    // Gives the window that had the capture before, here none.
    EXPECT_EQ(window.SetCapture(), nullptr);
    EXPECT_EQ(GetCapture(), hwnd);
    EXPECT_TRUE(window.ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowOps, ClassNameWIsTheWhole520ByteBuffer)
{
    const ByteArray name = window.GetClassNameW();
    ASSERT_EQ(name.size(), 520u);
    EXPECT_EQ(WideView(name), std::u16string_view(u"WindowTestPlain"));
    // The 15 letters fill bytes 0 to 29, and everything from byte 30 to 519 must be zero: the
    // buffer is given back whole, not cut at the name's end.
    for (std::size_t i = 2 * 15; i < name.size(); ++i)
        ASSERT_EQ(name[i], 0) << i;
    EXPECT_EQ(window.GetClassName(), "WindowTestPlain");
}

TEST(WindowOpsWithoutWindow, AnswerEmptyValues)
{
    BaseWindow window;
    EXPECT_TRUE(window.GetClassNameW().empty());
    EXPECT_EQ(window.GetClassName(), "");
    EXPECT_TRUE(window.GetTextW().empty());
    EXPECT_EQ(window.TextLength(), 0);
    // A leftover entry, to show that a call without a window returns 0 and does not clear the
    // caller's array.
    std::vector<ByteArray> names{Units(u"stale")};
    EXPECT_EQ(window.GetWindowPropNames(names), 0);
    EXPECT_EQ(names.size(), 1u);
}

// --- cursor ---

TEST_F(WindowOps, SetCursorKeepsItsOwnCopyAndDestroysOnlyThat)
{
    IconObject mine;
    // LoadCursorW gives a shared system cursor that must not be destroyed. CopyIcon makes a
    // separate handle, so the later check that it is still live means something.
    mine.SetNative(CopyIcon(LoadCursorW(nullptr, IDC_CROSS)));
    ASSERT_NE(mine.GetNative(), nullptr);

    window.SetCursor(mine);
    const HCURSOR first = StoredCursor(window);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, mine.GetNative());

    window.SetCursor(mine);
    const HCURSOR second = StoredCursor(window);
    ASSERT_NE(second, nullptr);
    // Has to be fatal: if the second copy had the same handle value as the first, asking whether
    // the first is still live would say nothing.
    ASSERT_NE(second, first);
    // Replacing the cursor destroys the copy the window made earlier, while the caller's own
    // handle is left alone.
    EXPECT_FALSE(IsLiveIcon(first));
    EXPECT_TRUE(IsLiveIcon(second));
    EXPECT_TRUE(IsLiveIcon(mine.GetNative()));
}

TEST_F(WindowOps, GetCursorGivesACopyOrANullHandle)
{
    EXPECT_EQ(window.GetCursor().GetNative(), nullptr);

    IconObject mine;
    ASSERT_TRUE(mine.LoadSystemCursor(32512));
    window.SetCursor(mine);
    IconObject copy = window.GetCursor();
    ASSERT_NE(copy.GetNative(), nullptr);
    // The caller gets a handle distinct from the stored one, so destroying it cannot take away the
    // window's cursor.
    EXPECT_NE(copy.GetNative(), StoredCursor(window));
    EXPECT_TRUE(IsLiveIcon(copy.GetNative()));
}

// --- styles ---

struct StyleCase {
    const char* name;
    // Pointers to members let a single test body run over both the normal and the extended style
    // functions.
    DWORD (BaseWindow::*get)() const;
    DWORD (BaseWindow::*set)(DWORD);
    DWORD (BaseWindow::*add)(DWORD);
    DWORD (BaseWindow::*remove)(DWORD);
    // Must be clear in the popup's initial style, or the test stops at its first assertion.
    DWORD bit;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const StyleCase& c, std::ostream* out)
{
    *out << c.name;
}

class StyleQuartet : public WindowOps, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(StyleQuartet, WritersGiveThePreviousStyle)
{
    const StyleCase& c = GetParam();
    // The starting style is read rather than assumed, since Windows may add bits to those asked
    // for at creation. Add, remove and set must each answer with the style before their own write:
    // start, then start | bit, then start again.
    const DWORD start = (window.*c.get)();
    ASSERT_EQ(start & c.bit, 0u);

    EXPECT_EQ((window.*c.add)(c.bit), start);
    EXPECT_EQ((window.*c.get)(), start | c.bit);
    EXPECT_EQ((window.*c.remove)(c.bit), start | c.bit);
    EXPECT_EQ((window.*c.get)(), start);
    EXPECT_EQ((window.*c.set)(start | c.bit), start);
    EXPECT_EQ((window.*c.get)(), start | c.bit);
    // Every write refreshes the frame.
    EXPECT_TRUE(WasSeen(hwnd, WM_NCCALCSIZE, TRUE));
}

// Two bits for each style word. GoogleTest makes test names out of the case names, so they must be
// unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, StyleQuartet,
    ::testing::Values(
        StyleCase{"Border", &BaseWindow::GetStyle, &BaseWindow::SetStyle, &BaseWindow::AddStyle,
                  &BaseWindow::RemoveStyle, WS_BORDER},
        StyleCase{"ThickFrame", &BaseWindow::GetStyle, &BaseWindow::SetStyle,
                  &BaseWindow::AddStyle, &BaseWindow::RemoveStyle, WS_THICKFRAME},
        StyleCase{"ToolWindow", &BaseWindow::GetExStyle, &BaseWindow::SetExStyle,
                  &BaseWindow::AddExStyle, &BaseWindow::RemoveExStyle, WS_EX_TOOLWINDOW},
        StyleCase{"ClientEdge", &BaseWindow::GetExStyle, &BaseWindow::SetExStyle,
                  &BaseWindow::AddExStyle, &BaseWindow::RemoveExStyle, WS_EX_CLIENTEDGE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowOps, AddStyleVisibleNeitherMovesNorActivates)
{
    // The rectangle is kept because a write to the style is followed by a frame refresh, and that
    // refresh must neither move, resize nor activate the window it has just shown.
    RECT before;
    GetWindowRect(hwnd, &before);
    const DWORD style = window.GetStyle();
    ASSERT_EQ(style & WS_VISIBLE, 0u);

    EXPECT_EQ(window.AddStyle(WS_VISIBLE), style);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_NE(GetActiveWindow(), hwnd);
    EXPECT_FALSE(WasSeen(hwnd, WM_ACTIVATE));
    RECT after;
    GetWindowRect(hwnd, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_TRUE(WasSeen(hwnd, WM_NCCALCSIZE, TRUE));
}

// --- texts and message boxes ---

struct WindowTextCase {
    const char* name;
    std::string text;  // code page 936
    std::u16string units;
};

void PrintTo(const WindowTextCase& c, std::ostream* out)
{
    *out << c.name;
}

class WindowText : public WindowOps, public ::testing::WithParamInterface<WindowTextCase> {};

TEST_P(WindowText, SetTextAndReadItBack)
{
    const WindowTextCase& c = GetParam();
    EXPECT_TRUE(window.SetText(c.text));
    // The length counts UTF-16 units, not bytes of the 8-bit text: the Chinese case is 4 bytes in
    // code page 936 but has length 2.
    EXPECT_EQ(window.TextLength(), static_cast<int>(c.units.size()));
    const ByteArray wide = window.GetTextW();
    // Empty text reads back as an empty array, not as a lone nul, although other texts do end with
    // one.
    EXPECT_EQ(wide, c.units.empty() ? ByteArray{} : WideBytes(c.units));
    EXPECT_EQ(window.GetText(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowText,
    ::testing::Values(WindowTextCase{"Empty", "", u""}, WindowTextCase{"TwoCharacters", "ab", u"ab"},
                      WindowTextCase{"Chinese", "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowOps, GetTextWOfTwoCharactersIsSixBytes)
{
    ASSERT_TRUE(window.SetTextW(Units(u"xy")));
    const ByteArray text = window.GetTextW();
    // Two units and the nul make 3 x 2 = 6 bytes.
    EXPECT_EQ(text, (ByteArray{'x', 0, 'y', 0, 0, 0}));
}

// Ends the first message box owned by `owner` from a thread timer, keeping its caption.
struct BoxCloser {
    // Static, because the timer callback has no parameter through which a test could pass its own
    // data. The values outlive a test, so each one sets them anew.
    static inline HWND owner = nullptr;
    static inline WPARAM button = IDOK;
    static inline std::u16string caption;

    // Returning TRUE continues the enumeration and FALSE ends it at the first match. Both the
    // owner and the dialog class #32770 must fit, so other windows of this thread are passed over.
    static BOOL CALLBACK Find(HWND candidate, LPARAM found)
    {
        wchar_t className[16] = {};
        GetClassNameW(candidate, className, 16);
        if (GetWindow(candidate, GW_OWNER) != owner || std::wstring_view(className) != L"#32770")
            return TRUE;
        *reinterpret_cast<HWND*>(found) = candidate;
        return FALSE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&box));
        // The timer keeps firing: ticks before the box exists find nothing, and ticks after the
        // caption was stored must not answer a second time.
        if (!box || !caption.empty())
            return;
        wchar_t text[64] = {};
        GetWindowTextW(box, text, 64);
        caption = reinterpret_cast<const char16_t*>(text);
        // Posted, so this callback returns before the box handles it. The button id in wParam acts
        // like a click on that button and becomes the result of the message box call.
        PostMessageW(box, WM_COMMAND, button, 0);
    }
};

class MessageBoxes : public WindowOps {
protected:
    // The base SetUp goes first because the owner is its window. The caption must be emptied, as
    // Tick takes a filled one to mean that its work is done.
    void SetUp() override
    {
        WindowOps::SetUp();
        BoxCloser::owner = hwnd;
        BoxCloser::caption.clear();
        // With no window given, this is a thread timer, which the message box's own modal loop
        // dispatches while the test thread is blocked. Windows picks the id, so it is kept for
        // TearDown.
        timer_ = ::SetTimer(nullptr, 0, 50, BoxCloser::Tick);
    }
    void TearDown() override { ::KillTimer(nullptr, timer_); }
    UINT_PTR timer_ = 0;
    Watchdog watchdog_{8000};
};

TEST_F(MessageBoxes, DefaultCaption)
{
    BoxCloser::button = IDOK;
    EXPECT_EQ(window.MessageBox("hello"), IDOK);
    EXPECT_FALSE(Watchdog::Fired());
    EXPECT_EQ(BoxCloser::caption, u"信息：");
}

TEST_F(MessageBoxes, GivenCaptionAndType)
{
    // The box must really have a Cancel button for this answer, which is why the call passes
    // MB_OKCANCEL.
    BoxCloser::button = IDCANCEL;
    EXPECT_EQ(window.MessageBoxW(Units(u"hello"), MB_OKCANCEL, Units(u"Title")), IDCANCEL);
    EXPECT_FALSE(Watchdog::Fired());
    EXPECT_EQ(BoxCloser::caption, u"Title");
}

TEST_F(MessageBoxes, EightBitCaptionIsConverted)
{
    BoxCloser::button = IDOK;
    EXPECT_EQ(window.MessageBox("hello", MB_OK, "\xD6\xD0"), IDOK);
    // Two bytes in code page 936 come out as one UTF-16 unit.
    EXPECT_EQ(BoxCloser::caption, u"\u4E2D");
}

// --- fonts ---

LOGFONTW LogFontOf(const Font& font)
{
    LOGFONTW record{};
    font.GetLogFontW(nullptr, record);
    return record;
}

TEST_F(WindowOps, SetFontReplacesAndDeletesItsOwnFont)
{
    Font font;
    ASSERT_TRUE(font.FromDefaultGuiFont());

    // The window makes its own font from the given one and announces it with WM_SETFONT, asking
    // for a redraw through lParam 1. The message has to be the last in the log, since the test
    // looks at the back of it.
    window.SetFont(font);
    const auto first = reinterpret_cast<HFONT>(window.GetProperty(prop::hFont));
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Seen().back().message, WM_SETFONT);
    EXPECT_EQ(Seen().back().wParam, reinterpret_cast<WPARAM>(first));
    EXPECT_EQ(Seen().back().lParam, 1);

    window.SetFont(font);
    const auto second = reinterpret_cast<HFONT>(window.GetProperty(prop::hFont));
    ASSERT_NE(second, nullptr);
    // Guards the next check: were the handle value reused, the deleted font could not be told from
    // its replacement. GetObjectType gives 0 for a handle that is no longer valid.
    ASSERT_NE(second, first);
    EXPECT_EQ(GetObjectType(first), 0u);
    EXPECT_EQ(GetObjectType(second), static_cast<DWORD>(OBJ_FONT));
    EXPECT_TRUE(WasSeen(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(second)));
}

TEST_F(WindowOps, GetFontWithoutOneIsTheDefaultGuiFont)
{
    Font expected;
    ASSERT_TRUE(expected.FromDefaultGuiFont());
    const Font font = window.GetFont();
    ASSERT_NE(font.GetNative(), nullptr);
    const LOGFONTW got = LogFontOf(font);
    const LOGFONTW want = LogFontOf(expected);
    // Compared by face and height, because the two Font objects need not share a handle.
    EXPECT_EQ(std::wstring(got.lfFaceName), std::wstring(want.lfFaceName));
    EXPECT_EQ(got.lfHeight, want.lfHeight);
}

TEST(WindowOpsFont, GetFontReadsTheWindowsFont)
{
    // A Static control remembers the font from WM_SETFONT and reports it on request, so GetFont
    // has one to find here.
    ScopedWindow label{CreatePlain(nullptr, WS_POPUP, {0, 0, 100, 30}, L"", 0, L"Static")};
    BaseWindow window;
    ASSERT_TRUE(window.Attach(label));
    LOGFONTW record{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof record, &record);
    // An unusual height, so that falling back to the default GUI font would be noticed.
    record.lfHeight = -29;
    HFONT big = CreateFontIndirectW(&record);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(big), 0);

    const LOGFONTW got = LogFontOf(window.GetFont());
    EXPECT_EQ(got.lfHeight, -29);
    // The label goes first because it still uses the font; the font belongs to the test, which
    // deletes it afterwards.
    DestroyWindow(label);
    DeleteObject(big);
}

// --- dropping and timers ---

TEST_F(WindowOps, AcceptFilesSwitchesTheExtendedStyle)
{
    window.AcceptFiles(true);
    EXPECT_NE(window.GetExStyle() & WS_EX_ACCEPTFILES, 0u);
    window.AcceptFiles(false);
    EXPECT_EQ(window.GetExStyle() & WS_EX_ACCEPTFILES, 0u);
}

TEST_F(WindowOps, TimerOneByDefault)
{
    ASSERT_TRUE(window.SetTimer(100));
    EXPECT_TRUE(PumpUntil([&] { return WasSeen(hwnd, WM_TIMER, 1); }));
    EXPECT_TRUE(window.KillTimer());
    // The second call finds no timer left, so false here confirms that the first one ended it.
    EXPECT_FALSE(window.KillTimer());
}

TEST_F(WindowOps, TimerWithAnId)
{
    ASSERT_TRUE(window.SetTimer(10, 7));
    EXPECT_TRUE(PumpUntil([&] { return WasSeen(hwnd, WM_TIMER, 7); }));
    // Without an argument the id is 1, which was not set here, so the call fails and leaves timer
    // 7 running for the next line.
    EXPECT_FALSE(window.KillTimer());
    EXPECT_TRUE(window.KillTimer(7));
}

// --- Win32 window properties ---

// A child window: Wine gives top-level windows a property of its own.
class WindowProps : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(static_cast<HWND>(hwnd), nullptr);
        ASSERT_TRUE(window.Attach(hwnd));
    }
    ScopedWindow parent{CreatePlain(nullptr, WS_POPUP)};
    // Declared after parent because its initializer needs the parent's handle.
    ScopedWindow hwnd{CreatePlain(parent, WS_CHILD)};
    BaseWindow window;
};

// Both name forms must lead to the same property: 7 is written by the 8-bit name and read by the
// wide one, then 9 goes the other way. Removing gives the value that was there, and a name that is
// absent reads as 0.
TEST_F(WindowProps, WindowPropsByWideAndAnsiNames)
{
    EXPECT_TRUE(window.SetWindowPropA("abc", 7));
    EXPECT_EQ(window.GetWindowPropW(Units(u"abc")), 7);
    EXPECT_TRUE(window.SetWindowPropW(Units(u"abc"), 9));
    EXPECT_EQ(window.GetWindowPropA("abc"), 9);
    EXPECT_EQ(window.RemoveWindowPropA("abc"), 9);
    EXPECT_EQ(window.GetWindowPropW(Units(u"abc")), 0);
    EXPECT_EQ(window.RemoveWindowPropW(Units(u"abc")), 0);
    // Properties are apart from the named ones.
    EXPECT_FALSE(window.HasProperty("abc"));
}

TEST_F(WindowProps, NoWindowPropsLeavesTheArraysUntouched)
{
    // With nothing to report, the old contents stay. A caller has to go by the returned count, not
    // by the size of the array.
    std::vector<ByteArray> names{Units(u"stale")};
    std::vector<std::intptr_t> values{42};
    EXPECT_EQ(window.GetWindowPropNames(names), 0);
    EXPECT_EQ(window.GetWindowPropValues(values), 0);
    EXPECT_EQ(names, std::vector<ByteArray>{Units(u"stale")});
    EXPECT_EQ(values, std::vector<std::intptr_t>{42});
}

TEST_F(WindowProps, StringPropNameIsItsUnitsWithTheNul)
{
    ASSERT_TRUE(window.SetWindowPropW(Units(u"abc"), 5));
    // Two old entries, so a result of size 1 shows that found names replace the contents instead
    // of being appended.
    std::vector<ByteArray> names{Units(u"stale"), Units(u"old")};
    ASSERT_EQ(window.GetWindowPropNames(names), 1);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], (ByteArray{'a', 0, 'b', 0, 'c', 0, 0, 0}));
    std::vector<std::intptr_t> values;
    ASSERT_EQ(window.GetWindowPropValues(values), 1);
    EXPECT_EQ(values, std::vector<std::intptr_t>{5});
    window.RemoveWindowPropW(Units(u"abc"));
}

TEST_F(WindowProps, AtomPropNameIsTheWholeTwentyByteBuffer)
{
    // 0x123 is 291, so the atom appears as the text "#291".
    const auto* atom = MAKEINTATOM(0x123);
    ASSERT_TRUE(SetPropW(hwnd, atom, reinterpret_cast<HANDLE>(3)));
    std::vector<ByteArray> names;
    ASSERT_EQ(window.GetWindowPropNames(names), 1);
    RemovePropW(hwnd, atom);
    EXPECT_EQ(WideView(names[0]), std::u16string_view(u"#291"));
    // Four characters and a nul are 5 x 2 = 10 bytes, the size of an ordinary string name; an atom
    // formatted into the fixed buffer gives 20.
    if (names[0].size() == 10)
        GTEST_SKIP() << "Wine hands integer atoms to the enumeration routine as their #n texts";
    EXPECT_EQ(names[0].size(), 20u);
}

TEST(CollectWindowProps, NamesByKind)
{
    const auto list = HeapList::Create(ItemType::ByteArray);
    // The callbacks receive the list as an integer, so it has to stay alive for as long as they
    // are called.
    const auto address = reinterpret_cast<ULONG_PTR>(list.get());
    EXPECT_TRUE(CollectWindowPropName(nullptr, const_cast<LPWSTR>(L"ab"), nullptr, address));
    EXPECT_TRUE(CollectWindowPropName(nullptr, const_cast<LPWSTR>(MAKEINTATOM(0x123)), nullptr, address));
    // A null name adds nothing but still returns true, so the enumeration goes on and the count
    // below is 2, not 3.
    EXPECT_TRUE(CollectWindowPropName(nullptr, nullptr, nullptr, address));
    ASSERT_EQ(list->Count(), 2);
    const std::string& text = list->At(0).bytes;
    // The explicit length is needed because the text contains zero bytes, at which a plain literal
    // would end.
    EXPECT_EQ(text, std::string("a\0b\0\0\0", 6));
    const std::string& atom = list->At(1).bytes;
    ASSERT_EQ(atom.size(), 20u);
    // The literal is split because \0 followed directly by a digit such as 2 would be read as one
    // octal escape.
    EXPECT_EQ(atom.substr(0, 10), std::string("#\0" "2\0" "9\0" "1\0\0\0", 10));
    EXPECT_EQ(atom.substr(10), std::string(10, '\0'));
}

TEST(CollectWindowProps, ValuesAsIntegers)
{
    const auto list = HeapList::Create(ItemType::Integer);
    // A negative value goes in as a handle and must come back signed. The name plays no part and
    // may be null.
    EXPECT_TRUE(CollectWindowPropValue(nullptr, nullptr, reinterpret_cast<HANDLE>(-2),
                                       reinterpret_cast<ULONG_PTR>(list.get())));
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->At(0).number, -2);
}

TEST(CollectWindowProps, NullListStops)
{
    // A zero address means that there is no list to fill; false tells the enumeration to stop.
    EXPECT_FALSE(CollectWindowPropName(nullptr, const_cast<LPWSTR>(L"a"), nullptr, 0));
    EXPECT_FALSE(CollectWindowPropValue(nullptr, const_cast<LPWSTR>(L"a"), nullptr, 0));
}

}  // namespace
