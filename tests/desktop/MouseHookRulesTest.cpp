/*
 * Checks the decisions behind the mouse hook on hand-made events, with no hook, window or clock
 * involved. DecideMouseHook gets an event, the settings and the time of the last taskbar click,
 * and answers whether to swallow the event, toggle the panel and record a taskbar click. Small
 * builders make the settings and events that the table pairs with verdicts. Two more tests cover
 * when a hook is needed at all and what counts as full screen.
 */
#include "desktop/MouseHookRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The numbers of the Win32 messages, from WM_LBUTTONDOWN to WM_XBUTTONUP.
constexpr std::uint32_t kLeftDown = 0x201;
constexpr std::uint32_t kLeftUp = 0x202;
constexpr std::uint32_t kMiddleDown = 0x207;
constexpr std::uint32_t kMiddleUp = 0x208;
constexpr std::uint32_t kXDown = 0x20B;
constexpr std::uint32_t kXUp = 0x20C;
// Both X buttons share the same messages; the high word of mouseData tells which one it was.
constexpr std::uint32_t kFirstX = 0x10000;
constexpr std::uint32_t kSecondX = 0x20000;

// The middle button key is switched on as well, so that the table can show it resting while
// taskbar clicks are counted.
MouseHookSettings TaskbarDoubleClick()
{
    MouseHookSettings settings;
    settings.dblclickShowTask = true;
    settings.mouseHotKeyEnable = true;
    settings.mouseMiddleTogglePanel = true;
    settings.mouseHotKey = 520;
    return settings;
}

// The key is a number such as 520 (0x208, middle release) or 514 (0x202, left release). For the X
// buttons it picks the button and not the message: 523 means the second and 524 the first, for
// press and release alike.
MouseHookSettings MouseHotKey(int button)
{
    MouseHookSettings settings;
    settings.mouseHotKeyEnable = true;
    settings.mouseMiddleTogglePanel = true;
    settings.mouseHotKey = button;
    return settings;
}

// Leaves the hot key switches at their defaults, so that a toggle here comes from the desktop
// rule.
MouseHookSettings DesktopOnly()
{
    MouseHookSettings settings;
    settings.mouseMiddleDesktopShow = true;
    settings.mouseHotKey = 520;
    return settings;
}

// The default tick equals the last taskbar click used in several rows, so rows that measure a gap
// pass their own tick.
MouseHookEvent On(std::uint32_t message, const char* windowClass, const char* ownerClass,
                  std::uint64_t tick = 10000, std::uint32_t mouseData = 0)
{
    MouseHookEvent event;
    event.message = message;
    event.mouseData = mouseData;
    event.windowClass = windowClass;
    event.rootOwnerClass = ownerClass;
    event.tick = tick;
    return event;
}

// Works on its own copy, so a row can wrap a call of On and change just the two blocking flags.
MouseHookEvent Blocked(MouseHookEvent event, bool ownWindow, bool fullScreen)
{
    event.onOwnWindow = ownWindow;
    event.fullScreenBlocks = fullScreen;
    return event;
}

// The last taskbar click is in the same unit as the event's tick, milliseconds; rows that measure
// no gap pass 0.
struct VerdictCase {
    const char* name;
    MouseHookSettings settings;
    MouseHookEvent event;
    std::uint64_t lastTaskbarClick;
    MouseHookVerdict verdict;  // swallow, toggle, taskbarClick
};

class MouseHookVerdicts : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(MouseHookVerdicts, Decide)
{
    const VerdictCase& c = GetParam();
    EXPECT_EQ(DecideMouseHook(c.event, c.settings, c.lastTaskbarClick), c.verdict);
}

const char* const kTaskList = "MSTaskListWClass";
const char* const kTaskbar = "Shell_TrayWnd";
const char* const kIcons = "SysListView32";

// Releases at 10000 and 10200 are 200 ms apart and toggle; at 10201 they do not, but the late one
// is still recorded and can begin a new pair. For the button keys, press and release are both
// swallowed, so the program below sees neither half, and only the release toggles, once per click.
// Keys 512 and 522 equal the move and wheel messages 0x200 and 0x20A, yet those events pass: an
// equal number is not enough.
INSTANTIATE_TEST_SUITE_P(
    Table, MouseHookVerdicts,
    ::testing::Values(
        VerdictCase{"TaskbarReleases200msApartToggle", TaskbarDoubleClick(), On(kLeftUp, kTaskList, kTaskbar, 10200), 10000,
                    {false, true, true}},
        VerdictCase{"TaskbarReleases201msApartDoNot", TaskbarDoubleClick(), On(kLeftUp, kTaskList, kTaskbar, 10201), 10000,
                    {false, false, true}},
        VerdictCase{"ReleasesElsewhereStillCount", TaskbarDoubleClick(), On(kLeftUp, "Edit", "Notepad", 10100), 10000,
                    {false, false, true}},
        VerdictCase{"TaskbarPressesAreNotMeasured", TaskbarDoubleClick(), On(kLeftDown, kTaskList, kTaskbar, 10100), 10000,
                    {false, false, false}},
        VerdictCase{"TheMouseHotKeyRestsWhileTheTaskbarCounts", TaskbarDoubleClick(), On(kMiddleUp, "Edit", "Notepad"), 0,
                    {false, false, false}},
        VerdictCase{"ThePanelsOwnWindowsPass", TaskbarDoubleClick(),
                    Blocked(On(kLeftUp, kTaskList, kTaskbar, 10100), true, false), 10000, {false, false, false}},
        VerdictCase{"AFullScreenProgramBlocksEveryTrigger", MouseHotKey(520),
                    Blocked(On(kMiddleUp, "Edit", "Notepad"), false, true), 0, {false, false, false}},
        VerdictCase{"MiddleReleaseTogglesAndIsSwallowed", MouseHotKey(520), On(kMiddleUp, "Edit", "Notepad"), 0,
                    {true, true, false}},
        VerdictCase{"MiddlePressIsSwallowedOnly", MouseHotKey(520), On(kMiddleDown, "Edit", "Notepad"), 0,
                    {true, false, false}},
        VerdictCase{"OnThePanelTheMiddleButtonPasses", MouseHotKey(520),
                    Blocked(On(kMiddleUp, "OrviLauncher", "OrviLauncher"), true, false), 0, {false, false, false}},
        VerdictCase{"LeftButtonKey", MouseHotKey(514), On(kLeftDown, "Edit", "Notepad"), 0, {true, false, false}},
        VerdictCase{"OtherButtonsPass", MouseHotKey(514), On(kMiddleUp, "Edit", "Notepad"), 0, {false, false, false}},
        VerdictCase{"SecondXButtonToggles", MouseHotKey(523), On(kXUp, "Edit", "Notepad", 0, kSecondX), 0,
                    {true, true, false}},
        VerdictCase{"SecondXButtonPressIsSwallowed", MouseHotKey(523), On(kXDown, "Edit", "Notepad", 0, kSecondX), 0,
                    {true, false, false}},
        VerdictCase{"FirstXButtonPassesFor523", MouseHotKey(523), On(kXUp, "Edit", "Notepad", 0, kFirstX), 0,
                    {false, false, false}},
        VerdictCase{"FirstXButtonTogglesFor524", MouseHotKey(524), On(kXUp, "Edit", "Notepad", 0, kFirstX), 0,
                    {true, true, false}},
        VerdictCase{"DesktopIconsToggle", DesktopOnly(), On(kMiddleUp, kIcons, "Progman"), 0, {true, true, false}},
        VerdictCase{"DesktopIconsOnWorkerWToggle", DesktopOnly(), On(kMiddleDown, kIcons, "WorkerW"), 0,
                    {true, false, false}},
        VerdictCase{"ListsOfOtherWindowsPass", DesktopOnly(), On(kMiddleUp, kIcons, "Explorer"), 0, {false, false, false}},
        VerdictCase{"WithoutTheTogglesEverythingPasses",
                    MouseHookSettings{false, true, false, false, 520}, On(kMiddleUp, kIcons, "Progman"), 0,
                    {false, false, false}},
        VerdictCase{"MovesPass", MouseHotKey(512), On(0x200, "Edit", "Notepad"), 0, {false, false, false}},
        VerdictCase{"WheelsPass", MouseHotKey(522), On(0x20A, "Edit", "Notepad"), 0, {false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MouseHookRules, TheHookRunsForAnyMouseFeatureIncludingTheDesktopClickAlone)
{
    EXPECT_TRUE(MouseHookNeeded(DesktopOnly()));
    EXPECT_TRUE(MouseHookNeeded(MouseHookSettings{true, false, false, false, 520}));
    EXPECT_TRUE(MouseHookNeeded(MouseHookSettings{false, true, false, false, 520}));
    // The first or the second flag alone is enough for the hook; the third alone is not.
    EXPECT_FALSE(MouseHookNeeded(MouseHookSettings{false, false, true, false, 520}));
}

TEST(MouseHookRules, FullScreenMeansAClientAreaOverTheWholeDesktop)
{
    const ScreenRect desktop{0, 0, 1280, 1024};
    EXPECT_TRUE(IsFullScreenClient({0, 0, 1280, 1024}, desktop, "Game"));
    // Same bounds as the line above, but WorkerW is a window of the desktop itself, which covers
    // the screen without any program being full screen.
    EXPECT_FALSE(IsFullScreenClient({0, 0, 1280, 1024}, desktop, "WorkerW"));
    // A maximised window keeps its title bar out of the client area.
    EXPECT_FALSE(IsFullScreenClient({0, 0, 1280, 1001}, desktop, "Notepad"));
}

}  // namespace
