/*
 * Checks which keys the settings window keeps while the user is choosing a hotkey. The window's
 * procedure is SettingsViewWndProcEntry, which either writes the combination into the page's
 * HotKey field through a script or hands the message to the procedure stored in
 * settingsOldWndProc. The switch between the two is settingsKeyCapture. Here the stored procedure
 * notes the keys it receives, so each test can compare the engine's scripts with the list of keys
 * passed on.
 */
#include "LauncherFixture.h"
#include "launcher/SettingsWindowMessages.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One list for the whole process, as a window procedure carries no reference to the test; the
// fixture clears it before each test.
std::vector<UINT>& PassedOn()
{
    static std::vector<UINT> messages;
    return messages;
}

// Only key messages are noted, since the window also receives others, for instance while it is
// destroyed.
LRESULT CALLBACK EarlierProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_CHAR)
        PassedOn().push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND PlainWindow()
{
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

// The settings window subclassed as its set-up does, in front of a procedure that notes the
// keys it is given; its page's view lives on a window of its own.
class SettingsWindowMessages : public LauncherFixture {
protected:
    // The engine's log is reset last, so the calls made while creating the view do not count as
    // results of a test.
    SettingsWindowMessages()
    {
        PassedOn().clear();
        view_ = PlainWindow();
        EXPECT_TRUE(Globals().settingsWebView.Create(view_, false));
        State().settingsWindow = PlainWindow();
        SetWindowLongPtrW(State().settingsWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SettingsViewWndProcEntry));
        Globals().settingsOldWndProc = EarlierProcedure;
        mbtestReset();
    }
    ~SettingsWindowMessages() override { DestroyWindow(view_); }

    // A sent message is handled before the call returns, so scripts and passed keys can be checked
    // at once.
    LRESULT Send(UINT message, WPARAM wParam) { return SendMessageW(State().settingsWindow, message, wParam, 0); }

private:
    HWND view_ = nullptr;
};

// Alt turns the key message into WM_SYSKEYDOWN, so both kinds must be captured. Alt+Space is
// written as a name, Esc empties the field, and the character message is swallowed so that the
// letter is not typed into the field as well. Nothing may reach the earlier procedure.
TEST_F(SettingsWindowMessages, KeyCaptureWritesTheHotKeyFieldAndKeepsKeysFromThePage)
{
    Globals().settingsKeyCapture = 1;
    system.keysDown = {VK_MENU};
    EXPECT_EQ(Send(WM_SYSKEYDOWN, VK_SPACE), 0);
    system.keysDown = {};
    EXPECT_EQ(Send(WM_KEYDOWN, VK_ESCAPE), 0);
    EXPECT_EQ(Send(WM_CHAR, 'a'), 0);
    EXPECT_THAT(Engine("wkeRunJSW"), ElementsAre("wkeRunJSW javascript:$('input[name=\"HotKey\"]').val('Alt+Space');",
                                                 "wkeRunJSW javascript:$('input[name=\"HotKey\"]').val('');"));
    EXPECT_THAT(PassedOn(), IsEmpty());
}

// Tab goes on to the page, which moves on to the next field; Ctrl+Tab is a hotkey.
TEST_F(SettingsWindowMessages, DuringCaptureATabGoesOnToThePageAndACtrlTabIsCaptured)
{
    Globals().settingsKeyCapture = 1;
    // No modifier is held, so this Tab writes nothing; it is the single WM_KEYDOWN expected below.
    Send(WM_KEYDOWN, VK_TAB);
    system.keysDown = {VK_CONTROL};
    EXPECT_EQ(Send(WM_KEYDOWN, VK_TAB), 0);
    EXPECT_THAT(Engine("wkeRunJSW"), ElementsAre("wkeRunJSW javascript:$('input[name=\"HotKey\"]').val('Ctrl+Tab');"));
    EXPECT_THAT(PassedOn(), ElementsAre(WM_KEYDOWN));
}

// With capture off, the field is not written and both messages arrive in the order they were sent.
TEST_F(SettingsWindowMessages, WithoutCaptureKeysGoOnUnchanged)
{
    Send(WM_KEYDOWN, 'A');
    Send(WM_CHAR, 'a');
    EXPECT_THAT(Engine("wkeRunJSW"), IsEmpty());
    EXPECT_THAT(PassedOn(), ElementsAre(WM_KEYDOWN, WM_CHAR));
}

}  // namespace
