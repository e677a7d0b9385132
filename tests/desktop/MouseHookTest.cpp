#include "DesktopFixture.h"
#include "desktop/MouseHook.h"
#include "launcher/Settings.h"

#include <gmock/gmock.h>

#include <vector>

namespace {

using ::testing::ElementsAre;

LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Windows of the shell's class names, which Wine's desktop does not have.
class StandInShell {
public:
    // Only top-level windows are destroyed here, as Windows destroys their children with them.
    ~StandInShell()
    {
        for (HWND window : windows_)
            DestroyWindow(window);
    }

    HWND Make(const wchar_t* className, HWND parent, RECT at, DWORD style = WS_POPUP)
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = StandInProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        // The result is not checked: registering a name again fails and leaves the first
        // registration in place, so a class can be used for several windows.
        RegisterClassW(&windowClass);
        const HWND window = CreateWindowExW(0, className, L"", style | WS_VISIBLE, at.left, at.top, at.right - at.left,
                                            at.bottom - at.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        // A child is not kept, since destroying its parent already ends it.
        if (!parent)
            windows_.push_back(window);
        return window;
    }

    // A top-level window with a child over all of it.
    POINT Pair(const wchar_t* topClass, const wchar_t* childClass, RECT at)
    {
        const HWND top = Make(topClass, nullptr, at);
        // The child's position counts from its parent, hence 0, 0, while the stored rectangle
        // stays in screen coordinates for WindowAt.
        children_.emplace_back(at, Make(childClass, top, {0, 0, at.right - at.left, at.bottom - at.top}, WS_CHILD));
        // The centre of the pair: {0, 300, 400, 340} gives the point 200, 320.
        return {(at.left + at.right) / 2, (at.top + at.bottom) / 2};
    }

    // The child made last over a point, as the system would find it under these windows alone.
    HWND WindowAt(POINT at) const
    {
        for (auto pair = children_.rbegin(); pair != children_.rend(); ++pair)
            if (PtInRect(&pair->first, at))
                return pair->second;
        return nullptr;
    }

private:
    std::vector<HWND> windows_;
    std::vector<std::pair<RECT, HWND>> children_;
};

class MouseHook : public DesktopFixture {
protected:
    MouseHook() { system.windowAt = [this](POINT at) { return shell.WindowAt(at); }; }

    // Calls the hook procedure directly with HC_ACTION, the code under which Windows passes real
    // mouse messages. A result other than zero keeps the message from its window.
    LRESULT Click(UINT message, POINT at, DWORD mouseData = 0)
    {
        MSLLHOOKSTRUCT data{};
        data.pt = at;
        data.mouseData = mouseData;
        return MouseHookProc(HC_ACTION, message, reinterpret_cast<LPARAM>(&data));
    }

    // Takes the toggle requests posted to the panel; how many there were.
    static int TakeToggleRequests()
    {
        int count = 0;
        MSG message;
        // Removes the requests without dispatching them, so the panel does not toggle and the next
        // count starts from zero.
        while (PeekMessageW(&message, State().mainWindow, kPanelToggleMessage, kPanelToggleMessage, PM_REMOVE))
            ++count;
        return count;
    }

    StandInShell shell;
};

TEST_F(MouseHook, AMiddleClickOnTheDesktopIconsTogglesAndIsSwallowedElsewhereItPasses)
{
    Panel();
    Config().mouseMiddleDesktopShow = 1;
    Config().mouseHotKey = 520;
    const POINT icons = shell.Pair(L"Progman", L"SysListView32", {0, 0, 200, 200});
    const POINT other = shell.Pair(L"Notepad", L"SysListView32", {300, 0, 500, 200});
    // Press and release are both swallowed, but together they may post only one request.
    EXPECT_EQ(Click(WM_MBUTTONDOWN, icons), 1);
    EXPECT_EQ(Click(WM_MBUTTONUP, icons), 1);
    EXPECT_EQ(TakeToggleRequests(), 1);
    EXPECT_EQ(Click(WM_MBUTTONUP, other), 0);
    EXPECT_EQ(TakeToggleRequests(), 0);
}

TEST_F(MouseHook, TwoReleasesOnTheTaskButtonsWithin200msToggle)
{
    Panel();
    Config().dblclickShowTask = 1;
    const POINT tasks = shell.Pair(L"Shell_TrayWnd", L"MSTaskListWClass", {0, 300, 400, 340});
    // The second release comes 201 ms after the first, too late, but becomes the new start. The
    // third comes 100401 - 100201 = 200 ms after it and toggles.
    system.tick = 100000;
    EXPECT_EQ(Click(WM_LBUTTONUP, tasks), 0);
    system.tick = 100201;
    Click(WM_LBUTTONUP, tasks);
    EXPECT_EQ(TakeToggleRequests(), 0);
    system.tick = 100401;
    Click(WM_LBUTTONUP, tasks);
    EXPECT_EQ(TakeToggleRequests(), 1);
}

TEST_F(MouseHook, APostedToggleRequestTogglesThePanelOnItsThread)
{
    const HWND panel = Panel();
    PostMessageW(panel, kPanelToggleMessage, 0, 0);
    PumpMessages();
    EXPECT_TRUE(IsWindowVisible(panel));
}

TEST_F(MouseHook, AWindowOverTheWholeScreenInFrontIsFullScreen)
{
    const HWND full = shell.Make(L"Game", nullptr, {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    system.foreground = full;
    EXPECT_TRUE(ForegroundIsFullScreen());
    const HWND small = shell.Make(L"Tool", nullptr, {10, 10, 300, 300});
    system.foreground = small;
    EXPECT_FALSE(ForegroundIsFullScreen());
    // The small window is still in front; the mode alone makes the answer true.
    Globals().undisturbedMode = 1;
    EXPECT_TRUE(ForegroundIsFullScreen());
}

TEST_F(MouseHook, TheHookThreadStartsOnceForTheDesktopClickAlone)
{
    SetCfg("mouseMiddleDesktopShow", "1");
    LoadConfig();
    EXPECT_EQ(Globals().mouseHookStarted, 1);
    EXPECT_EQ(system.mouseHooksSet, 1);
    // Loading the settings again must not set a second hook.
    LoadConfig();
    EXPECT_EQ(system.mouseHooksSet, 1);
    EXPECT_TRUE(system.Lines("MessageBox").empty());
}

TEST_F(MouseHook, ARefusedHookIsReportedWithItsErrorCode)
{
    system.mouseHookAnswer = nullptr;
    StartMouseHookThread();
    // Read straight after the call, so the report must be made before StartMouseHookThread
    // returns.
    EXPECT_THAT(system.Lines("MessageBox"), ElementsAre("MessageBox none [MouseHookErrorCode：5] [ ] 0x40000"));
}

TEST_F(MouseHook, AHookThreadThatCannotStartIsReportedAndTriedAgain)
{
    system.threadStartRefusal = ERROR_NOT_ENOUGH_MEMORY;
    StartMouseHookThread();
    EXPECT_THAT(system.Lines("MessageBox"), ElementsAre("MessageBox none [MouseHookErrorCode：8] [ ] 0x40000"));
    // The mark must not stay set after a refused start, or the next call would take the hook as
    // running. The code 8 in the box is ERROR_NOT_ENOUGH_MEMORY.
    EXPECT_EQ(Globals().mouseHookStarted, 0);
    EXPECT_EQ(system.mouseHooksSet, 0);
    system.threadStartRefusal.reset();
    StartMouseHookThread();
    EXPECT_EQ(Globals().mouseHookStarted, 1);
    EXPECT_EQ(system.mouseHooksSet, 1);
    // Still the one box from the refusal; the successful second start adds none.
    EXPECT_THAT(system.Lines("MessageBox"), ::testing::SizeIs(1));
}

TEST_F(MouseHook, NoMouseSettingStartsNoHook)
{
    LoadConfig();
    EXPECT_EQ(Globals().mouseHookStarted, 0);
    EXPECT_EQ(system.mouseHooksSet, 0);
}

}  // namespace
