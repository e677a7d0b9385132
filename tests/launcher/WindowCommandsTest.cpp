/*
 * Sends command ids to the panel and the settings window and checks the effect in window
 * visibility, in the engine's call log and in the system log. Menus are not shown: a hook reads
 * their items when the launcher asks to track them. The fixtures build on each other, from a
 * hidden panel through menu capture to an added settings window, so a settings test can also show
 * that the panel is left alone.
 */
#include "../app/TestText.h"
#include "LauncherFixture.h"
#include "app/Languages.h"
#include "desktop/EdgeDocking.h"
#include "launcher/PopupMenus.h"
#include "launcher/ViewCommands.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowCommands.h"

#include <gmock/gmock.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class WindowCommands : public LauncherFixture {
protected:
    WindowCommands()
    {
        SetCfg("autoStart", "0");
        SetCfg("hidePanelStart", "1");
        window = CreatePanel();
        // Creating the panel leaves calls of its own in the logs. Both are emptied here so that a
        // test sees only what its command causes.
        mbtestReset();
        system.log.clear();
    }

    HWND window = nullptr;
};

TEST_F(WindowCommands, ShowHideWithoutAFlagToggles)
{
    DoWindowCommand(cmd::kShowHide);
    EXPECT_TRUE(IsWindowVisible(window));
    DoWindowCommand(cmd::kShowHide);
    EXPECT_FALSE(IsWindowVisible(window));
    // The panel is hidden at this point and a toggle would show it, so this proves that flag 0
    // sets the state. Likewise, the second of the two calls with 1 below would hide the panel if
    // it toggled.
    DoWindowCommand(cmd::kShowHide, 0);
    EXPECT_FALSE(IsWindowVisible(window));
    DoWindowCommand(cmd::kShowHide, 1);
    DoWindowCommand(cmd::kShowHide, 1);
    EXPECT_TRUE(IsWindowVisible(window));
    HidePanel();
    EXPECT_FALSE(IsWindowVisible(window));
}

struct ViewCommandCase {
    int id;
    std::vector<std::string> engine;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class ViewCommands : public WindowCommands, public ::testing::WithParamInterface<ViewCommandCase> {};

TEST_P(ViewCommands, ReachThePanelsView)
{
    DoWindowCommand(GetParam().id);
    std::vector<std::string> lines;
    for (const std::string& line : Engine("wke")) {
        // rfind with position 0 tests for a prefix. Other engine calls are dropped, so an empty
        // expectation means none of these three kinds, not a silent engine.
        if (line.rfind("wkeEditor", 0) == 0 || line.rfind("wkeReload", 0) == 0 || line.rfind("wkeSetDebugConfig", 0) == 0)
            lines.push_back(line);
    }
    std::vector<std::string> expected = GetParam().engine;
    for (std::string& line : expected) {
        // The real line holds the test's own folder, which is not known when the parameter table
        // is built, so the table carries a placeholder.
        if (line == "devtools")
            line = "wkeSetDebugConfig showDevTools " + Utf8(folder) + "front_end\\inspector.html";
    }
    EXPECT_EQ(lines, expected);
}

// 1107 needs two calls in this order, since the delete acts on the selection. 1108, 0 and 3000
// must reach none of the filtered calls.
INSTANTIATE_TEST_SUITE_P(
    Ids, ViewCommands,
    ::testing::Values(ViewCommandCase{1101, {"wkeEditorUndo"}}, ViewCommandCase{1102, {"wkeEditorCut"}},
                      ViewCommandCase{1103, {"wkeEditorCopy"}}, ViewCommandCase{1104, {"wkeEditorPaste"}},
                      ViewCommandCase{1105, {"wkeEditorDelete"}}, ViewCommandCase{1106, {"wkeEditorSelectAll"}},
                      ViewCommandCase{1107, {"wkeEditorSelectAll", "wkeEditorDelete"}},
                      ViewCommandCase{2001, {"wkeReload"}}, ViewCommandCase{2002, {"devtools"}},
                      ViewCommandCase{1108, {}}, ViewCommandCase{0, {}}, ViewCommandCase{3000, {}}));

TEST_F(WindowCommands, TheRunCommandShowsThePanelAndOpensThePagesRunDialog)
{
    DoWindowCommand(cmd::kRunDialog);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_THAT(Engine("wkeRunJSW"), Contains("wkeRunJSW javascript:modalExecute();"));
}

TEST_F(WindowCommands, ExitEndsTheProcessWithoutWritingTheCacheWhenItIsOff)
{
    DoWindowCommand(cmd::kExit);
    EXPECT_THAT(system.Lines("EndProcess"), ElementsAre("EndProcess 0"));
    EXPECT_FALSE(FileExists(folder + "cache"));
}

TEST_F(WindowCommands, TheCommandOfAWindowMessageIsItsLowWord)
{
    // The high word differs between the two messages, 1 and then 0, yet both must switch the mode:
    // 0 to 1 and back to 0.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(cmd::kUndisturbed, 1), 0);
    EXPECT_EQ(Globals().undisturbedMode, 1);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(cmd::kUndisturbed, 0), 0);
    EXPECT_EQ(Globals().undisturbedMode, 0);
}

class PopupMenus : public WindowCommands {
protected:
    // The texts of the menu shown, "-" for a separator, and the checked ids.
    void Capture()
    {
        // The items are read inside the hook, while the menu still exists.
        system.onTrackPopupMenu = [this](HMENU menu) {
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                wchar_t text[128] = {};
                // Built anew for each item because GetMenuItemInfoW writes to it, cch included; a
                // reused one would pass the last text's length as the buffer size.
                MENUITEMINFOW info{};
                info.cbSize = sizeof info;
                info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
                info.dwTypeData = text;
                info.cch = 128;
                // TRUE looks items up by position, which also reaches separators, where an id
                // would not tell one from another.
                GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
                texts.push_back(info.fType & MFT_SEPARATOR ? "-" : Utf8(std::wstring_view(text)));
                if (info.fState & MFS_CHECKED)
                    checked.push_back(static_cast<int>(info.wID));
            }
        };
    }

    std::vector<std::string> texts;
    std::vector<int> checked;
};

TEST_F(PopupMenus, TheTrayMenuHasFourItemsAtTheCursor)
{
    Capture();
    ShowPopupMenu(kTrayMenu);
    // The order matters: without its owner in the foreground, a popup menu does not close when the
    // user clicks elsewhere.
    EXPECT_THAT(system.log, ElementsAre("SetForegroundWindow main", "TrackPopupMenu main 4"));
    EXPECT_THAT(texts, ElementsAre("运行", "免打扰模式", "设置", "退出"));
    EXPECT_THAT(checked, IsEmpty());
}

TEST_F(PopupMenus, DeveloperModeAddsItsEntriesAndTwoSeparators)
{
    Config().debug = 1;
    Capture();
    ShowPopupMenu(kTrayMenu);
    // The two separators stand next to each other, with nothing between them, ahead of the four
    // usual items.
    EXPECT_THAT(texts, ElementsAre("刷新", "打开调试", "-", "-", "运行", "免打扰模式", "设置", "退出"));
}

TEST_F(PopupMenus, UndisturbedModeIsCheckedAfterAnOddNumberOfSwitches)
{
    Capture();
    // Three switches take the mode from 0 to 1, 0 and 1, so the item is checked; the fourth below
    // brings it back to 0.
    for (int i = 0; i < 3; ++i)
        DoWindowCommand(cmd::kUndisturbed);
    ShowPopupMenu(kTrayMenu);
    EXPECT_THAT(checked, ElementsAre(cmd::kUndisturbed));
    // The hook appends, so without clearing, the second menu's items would follow the first's.
    texts.clear();
    checked.clear();
    DoWindowCommand(cmd::kUndisturbed);
    ShowPopupMenu(kTrayMenu);
    EXPECT_THAT(checked, IsEmpty());
}

TEST_F(PopupMenus, TheEditingMenuOfBothPages)
{
    Capture();
    ShowPopupMenu(kEditMenu);
    EXPECT_THAT(texts, ElementsAre("撤销(&U)", "-", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除(&D)", "-", "全选(&A)",
                                   "删除所有内容(&X)"));
    texts.clear();
    ShowSettingsMenu(kEditMenu);
    // Nine entries: seven commands and two separators, as on the panel.
    EXPECT_EQ(texts.size(), 9u);
}

TEST_F(PopupMenus, TheMenuFollowsTheLanguage)
{
    Config().language = 2;
    // Has to follow the change of the setting and come before the menu, whose texts are those of
    // the loaded language.
    LoadLanguage();
    Capture();
    ShowPopupMenu(kTrayMenu);
    EXPECT_EQ(texts.back(), "結束");
}

class SettingsWindowCommands : public PopupMenus {
protected:
    // The panel exists already from the base fixture. The settings window is shown without being
    // activated, so that its disappearance can be observed later.
    SettingsWindowCommands()
    {
        FormCreateArgsA args;
        args.title = "settings";
        args.style = WS_POPUP;
        Globals().settingsForm.CreateA(args);
        State().settingsWindow = Globals().settingsForm.GetHwnd();
        ShowWindow(State().settingsWindow, SW_SHOWNA);
    }
};

TEST_F(SettingsWindowCommands, ExitClosesOnlyTheSettingsWindow)
{
    Capture();
    ShowSettingsMenu(kSettingsPageMenu);
    DoSettingsCommand(cmd::kExit);
    EXPECT_FALSE(IsWindowVisible(State().settingsWindow));
    // The window is already out of sight; messages are pumped before checking that it is really
    // destroyed.
    PumpMessages();
    EXPECT_FALSE(IsWindow(State().settingsWindow));
    EXPECT_TRUE(IsWindow(window));
    EXPECT_THAT(system.Lines("EndProcess"), IsEmpty());
    EXPECT_THAT(system.Lines("TrackPopupMenu"), ElementsAre("TrackPopupMenu settings 4"));
}

TEST_F(SettingsWindowCommands, ViewCommandsReachTheSettingsView)
{
    // The fixture makes only the window, so the view is created here, and the reset then drops the
    // calls this caused.
    ASSERT_TRUE(Globals().settingsWebView.Create(State().settingsWindow, false));
    mbtestReset();
    DoSettingsCommand(cmd::kDeleteAll);
    DoSettingsCommand(cmd::kReload);
    // Belongs to the panel's commands: sent to the settings window it must leave the mode at 0.
    DoSettingsCommand(cmd::kUndisturbed);
    EXPECT_THAT(Engine("wkeEditor"), ElementsAre("wkeEditorSelectAll", "wkeEditorDelete"));
    EXPECT_THAT(Engine("wkeReload"), ElementsAre("wkeReload"));
    EXPECT_EQ(Globals().undisturbedMode, 0);
}

}  // namespace
