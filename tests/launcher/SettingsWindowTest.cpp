/*
 * Drives the settings window from opening to closing and checks the commands its page can send.
 * Send calls the bound function sendMessage_set as the page's script would; the bridge answers at
 * once, while a save also schedules a reload that a timer carries out later. Tests of saves must
 * therefore handle messages until the reload has run, and count the loadCfg scripts in the
 * engine's log to see how often it did. The last two tests compare the native lists of settings
 * and commands with the table shared with the page.
 */
#include "../app/TestText.h"
#include "LauncherFixture.h"
#include "app/WideText.h"
#include "launcher/Settings.h"
#include "launcher/SettingsBridge.h"
#include "launcher/SettingsSaves.h"
#include "launcher/SettingsWindow.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowCommands.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <span>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A script reply as a kind and a text. The kind matters, since a page treats an undefined reply
// differently from a false one.
struct Reply {
    int kind = kMbUndefined;
    std::string text;
};

class SettingsWindow : public LauncherFixture {
protected:
    // Written before the panel is created, so the start already finds them; with autoStart off no
    // shortcut is created.
    SettingsWindow()
    {
        SetCfg("autoStart", "0");
        SetCfg("hidePanelStart", "1");
    }

    // The panel, then the settings window opened from it, with the engine's log cleared between.
    void Open()
    {
        CreatePanel();
        mbtestReset();
        system.log.clear();
        OpenSettings();
        PumpMessages();
    }

    // The bound function takes six arguments, so shorter calls are filled up with "undefined". The
    // pointers are collected only after the last string is added: a growing vector moves its
    // strings, and earlier pointers could then point to freed memory.
    static Reply Send(const std::vector<std::string>& arguments)
    {
        std::vector<std::wstring> wide;
        for (const std::string& argument : arguments)
            wide.push_back(ToWide(argument));
        while (wide.size() < 6)
            wide.emplace_back(L"undefined");
        std::vector<const wchar_t*> pointers;
        for (const std::wstring& argument : wide)
            pointers.push_back(argument.c_str());
        const ScriptValue value = mbtestCallBound(Globals().settingsWebView.GetHandle(), "sendMessage_set", 6, pointers.data());
        // A value without text gives a null pointer here, which becomes an empty text.
        const wchar_t* text = mbtestValueText(value);
        return {mbtestValueKind(value), text ? FromWide(text) : std::string()};
    }

    static RECT Bounds()
    {
        RECT bounds{};
        GetWindowRect(State().settingsWindow, &bounds);
        return bounds;
    }
    // Never below zero, so on a screen smaller than the window its left or top edge stays at the
    // screen's edge.
    static int Centred(int screen, int size) { return std::max(0, CentredOffset(screen, size)); }

    // Counts from the last mbtestReset, so the number is a total and a test that waits for one
    // more must add to an earlier count.
    int Reloads() const { return static_cast<int>(Engine("wkeRunJSW javascript:loadCfg();").size()); }

    // Handles messages until the page has been told to reload its settings that many times in
    // all, or gives up after a bound far beyond a timer's tick on a loaded machine.
    bool ReloadsReach(int count) const
    {
        // The sleep lets time pass so that the timer can fall due, and the pump delivers it.
        // Reaching more than the asked number also ends the wait, which is why tests compare
        // Reloads() for equality afterwards.
        const ULONGLONG end = GetTickCount64() + 30000;
        while (Reloads() < count && GetTickCount64() < end) {
            Sleep(1);
            PumpMessages();
        }
        return Reloads() >= count;
    }

    // Handles messages until a timer of the test's own, due at once, has ticked: any other timer
    // of the thread due at once has ticked by then too.
    static void LetDueTimersRun()
    {
        // Used to show that nothing more happens: without a timer that is known to have ticked, an
        // unchanged count could just mean that the test looked too early.
        witnessTicked_ = false;
        const UINT_PTR witness = SetTimer(nullptr, 0, 1, OnWitnessTick);
        const ULONGLONG end = GetTickCount64() + 30000;
        while (!witnessTicked_ && GetTickCount64() < end) {
            Sleep(1);
            PumpMessages();
        }
        KillTimer(nullptr, witness);
    }
    static void CALLBACK OnWitnessTick(HWND, UINT, UINT_PTR, DWORD) { witnessTicked_ = true; }
    // Static because a timer callback has no parameter for the test object.
    static inline bool witnessTicked_ = false;
};

// The page comes from the orva: scheme and its cookies go to the web folder of the test's own
// directory. The zoom is 1 since the screen setting is at its default.
TEST_F(SettingsWindow, OpensAsATopmostToolWindowWithItsPageAndFunctions)
{
    Open();
    const HWND window = State().settingsWindow;
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_EQ(FromWide(className), "OrviSetting");
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_THAT(Engine("wkeJsBindFunction"), ElementsAre("wkeJsBindFunction sendMessage_set 6"));
    EXPECT_THAT(Engine("wkeLoadFile"), ElementsAre("wkeLoadFileW orva:set.html"));
    EXPECT_THAT(Engine("wkeSetCookieJarFullPath"), ElementsAre("wkeSetCookieJarFullPath " + Utf8(folder) + "web\\cookies.dat"));
    EXPECT_THAT(Engine("wkeSetZoomFactor"), ElementsAre("wkeSetZoomFactor 1"));
}

// The window is hidden by hand between the two commands. The second must show the same window
// again and not create another.
TEST_F(SettingsWindow, BothWindowCommandsOpenTheOneWindow)
{
    CreatePanel();
    DoWindowCommand(cmd::kSettings);
    PumpMessages();
    const HWND first = State().settingsWindow;
    EXPECT_TRUE(IsWindowVisible(first));
    ShowWindow(first, SW_HIDE);
    DoWindowCommand(cmd::kAbout);
    EXPECT_EQ(State().settingsWindow, first);
    EXPECT_TRUE(IsWindowVisible(first));
}

// The debug function is bound in addition to the normal one, after it. Called without arguments,
// it must still return, with an undefined value.
TEST_F(SettingsWindow, DeveloperModeBindsItsDebugFunction)
{
    SetCfg("debug", "1");
    Open();
    EXPECT_THAT(Engine("wkeJsBindFunction"),
                ElementsAre("wkeJsBindFunction sendMessage_set 6", "wkeJsBindFunction Debug_set 5"));
    EXPECT_EQ(mbtestValueKind(mbtestCallBound(Globals().settingsWebView.GetHandle(), "Debug_set", 0, nullptr)), kMbUndefined);
}

// 960 by 705 is 640 by 470 times 144 / 96 = 1.5. Opening again must not scale a second time, which
// would make the width 1440.
TEST_F(SettingsWindow, At144DpiOpensScaledAndZoomedAndKeepsThatSizeOnReopening)
{
    State().dpi = 144;
    Open();
    RECT bounds = Bounds();
    EXPECT_EQ(bounds.right - bounds.left, 960);
    EXPECT_EQ(bounds.bottom - bounds.top, 705);
    EXPECT_EQ(bounds.left, Centred(GetSystemMetrics(SM_CXSCREEN), 960));
    EXPECT_EQ(bounds.top, Centred(GetSystemMetrics(SM_CYSCREEN), 705));
    EXPECT_THAT(Engine("wkeSetZoomFactor"), ElementsAre("wkeSetZoomFactor 1.5"));

    // Moved off its place first, so the reopened window can only match if it is centred again. The
    // zoom is set anew too, but the page is not loaded a second time.
    MoveWindow(State().settingsWindow, 5, 6, 960, 705, TRUE);
    const HWND first = State().settingsWindow;
    mbtestReset();
    OpenSettings();
    EXPECT_EQ(State().settingsWindow, first);
    bounds = Bounds();
    EXPECT_EQ(bounds.right - bounds.left, 960);
    EXPECT_EQ(bounds.bottom - bounds.top, 705);
    EXPECT_EQ(bounds.left, Centred(GetSystemMetrics(SM_CXSCREEN), 960));
    EXPECT_THAT(Engine("wkeSetZoomFactor"), ElementsAre("wkeSetZoomFactor 1.5"));
    EXPECT_THAT(Engine("wkeLoadFile"), IsEmpty());
}

// The close button's command answers the page with the window already hidden, and the window is
// gone once messages have been handled. Its owner is a hidden window of its own and must go too,
// while the main window stays.
TEST_F(SettingsWindow, ClosingDestroysItWithItsHiddenOwnerAndTheNextOpenMakesItAgain)
{
    Open();
    const HWND window = State().settingsWindow;
    const HWND owner = GetWindow(window, GW_OWNER);
    ASSERT_TRUE(IsWindow(owner));
    EXPECT_EQ(Send({"button", "1001"}).text, "true");
    EXPECT_FALSE(IsWindowVisible(window));
    PumpMessages();
    PumpMessages();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_TRUE(IsWindow(State().mainWindow));

    mbtestReset();
    OpenSettings();
    PumpMessages();
    // The next open must create a window and load the page again, not try to show the old handle.
    EXPECT_TRUE(IsWindow(State().settingsWindow));
    EXPECT_THAT(Engine("wkeLoadFile"), ElementsAre("wkeLoadFileW orva:set.html"));
}

// No messages are handled between the saves, so all three fall into one waiting reload. The count
// stays 0 until then, reaches 1, and must still be 1 after other due timers have run. The skin
// file is written first because a theme that is not in the folder is refused.
TEST_F(SettingsWindow, ThreeSavesInOneBurstGiveOneReload)
{
    Open();
    std::filesystem::create_directories(ToWide(folder + "skin"));
    WriteBytes(folder + "skin\\dark.less", "@colorPrimary: #333;");
    Send({"cfg", "save", "winTop", "0"});
    Send({"cfg", "save", "edgeHide", "1"});
    Send({"cfg", "save", "theme", "dark.less"});
    EXPECT_EQ(Reloads(), 0);
    EXPECT_TRUE(ReloadsReach(1));
    EXPECT_EQ(Reloads(), 1);
    EXPECT_EQ(StoredCfg("winTop"), "0");
    EXPECT_EQ(StoredCfg("theme"), "dark.less");
    EXPECT_EQ(Config().edgeHide, 1);
    LetDueTimersRun();
    EXPECT_EQ(Reloads(), 1);
}

// The page saves its last field as the window closes: the window's end must not take the
// reload with it.
TEST_F(SettingsWindow, ASaveJustBeforeTheWindowIsDestroyedIsStillApplied)
{
    Open();
    Send({"cfg", "save", "HotKey", "Ctrl+Alt+X"});
    // Destroying a window ends the timers that belong to it, so the reload can arrive only if its
    // timer does not depend on this window.
    DestroyWindow(State().settingsWindow);
    EXPECT_EQ(Reloads(), 0);
    EXPECT_TRUE(ReloadsReach(1));
    EXPECT_EQ(Config().HotKey, "Ctrl+Alt+X");
    LetDueTimersRun();
    EXPECT_EQ(Reloads(), 1);
}

// A setting's name and the text the page sends for it.
struct OfferedSave {
    const char* key;
    const char* value;
};

// Lets a failed case print as winTop=2 and not as two addresses.
std::ostream& operator<<(std::ostream& out, const OfferedSave& save)
{
    return out << save.key << "=" << save.value;
}

// The settings page saves with skin\Dark.LESS in the skin folder.
class SettingsSave : public SettingsWindow, public ::testing::WithParamInterface<OfferedSave> {
protected:
    // The mixed-case name on disk lets the cases tell an exact match from one that ignores case.
    void SetUp() override
    {
        Open();
        std::filesystem::create_directories(ToWide(folder + "skin"));
        WriteBytes(folder + "skin\\Dark.LESS", "@colorPrimary: #333;");
    }
};

// A type of its own, so the accepted values get their own list while sharing the set-up.
class SettingsStoredSave : public SettingsSave {};

TEST_P(SettingsStoredSave, IsWrittenAndAnsweredTrue)
{
    const Reply reply = Send({"cfg", "save", GetParam().key, GetParam().value});
    EXPECT_EQ(reply.kind, kMbBoolean);
    EXPECT_EQ(reply.text, "true");
    // Read back through the launcher's reader, so line feeds in soList and the empty HotKey must
    // survive as sent.
    EXPECT_EQ(ReadCfg(GetParam().key, "<missing>"), GetParam().value);
}

// One of each kind of row: a checkbox, drop-downs, number and text fields, the theme.
INSTANTIATE_TEST_SUITE_P(
    OfferedByThePage, SettingsStoredSave,
    ::testing::Values(OfferedSave{"winTop", "0"}, OfferedSave{"MemoryCache", "1"}, OfferedSave{"language", "2"},
                      OfferedSave{"mouseHotKey", "523"}, OfferedSave{"layouNameLine", "-1"},
                      OfferedSave{"zoomLevel", "150"}, OfferedSave{"tabHoverDelay", "-5"},
                      OfferedSave{"winName", "\xce\xd2\xb5\xc4 <b>&amp;"}, OfferedSave{"HotKey", "Ctrl+Alt+Q"},
                      OfferedSave{"HotKey", ""}, OfferedSave{"soList", "g|Go|true|g.ico|https://g/?q=%s\nx"},
                      OfferedSave{"theme", "Dark.LESS"}));

// The refused counterpart, filled by two lists: one for keys and one for values.
class SettingsRefusedSave : public SettingsSave {};

// A key the page's rows do not offer, or a value its row cannot give, is answered false and
// writes nothing; the save still reloads, as every save does.
TEST_P(SettingsRefusedSave, WritesNothingAnswersFalseAndStillReloads)
{
    // Taken after the window is open, so what the start itself writes is not counted against the
    // save.
    const std::string before = FileText(folder + "cfg.ini");
    const Reply reply = Send({"cfg", "save", GetParam().key, GetParam().value});
    // False is a real answer here: the page can tell a refused save from a command the bridge does
    // not know, which gives undefined.
    EXPECT_EQ(reply.kind, kMbBoolean);
    EXPECT_EQ(reply.text, "false");
    EXPECT_EQ(FileText(folder + "cfg.ini"), before);
    EXPECT_TRUE(ReloadsReach(1));
    EXPECT_EQ(Reloads(), 1);
}

// Keys outside [A-Za-z0-9_] could add sections or keys of their own to the file; the developer
// mode would serve the page files from the program folder.
INSTANTIATE_TEST_SUITE_P(
    Keys, SettingsRefusedSave,
    ::testing::Values(OfferedSave{"a]\r\n[b", "1"}, OfferedSave{"a=b", "1"}, OfferedSave{"", "1"},
                      OfferedSave{"undefined", "1"}, OfferedSave{"null", "1"}, OfferedSave{"debug", "1"},
                      OfferedSave{"enableTabHoverDelay", "1"}, OfferedSave{"lastCheckUpdateTime", "20990101"},
                      OfferedSave{"top", "0"}, OfferedSave{"Language", "1"}, OfferedSave{"theme ", "Dark.LESS"}));

// A choice must match one of its texts exactly, so "1 " fails, and a checkbox takes "0" or "1" but
// not "true". A number needs at least one digit and no other letters, and eleven digits are too
// many. A theme must be a bare name spelled as on disk: "dark.less" is refused although Windows
// itself would open Dark.LESS by that name, and so is a name with a path.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRefusedSave,
    ::testing::Values(OfferedSave{"language", "3"}, OfferedSave{"language", "..\\..\\x"},
                      OfferedSave{"language", "1 "}, OfferedSave{"winTop", "2"}, OfferedSave{"winTop", "true"},
                      OfferedSave{"winTop", ""}, OfferedSave{"layoutType", "5"}, OfferedSave{"mouseHotKey", "513"},
                      OfferedSave{"zoomLevel", "12px"}, OfferedSave{"zoomLevel", ""}, OfferedSave{"zoomLevel", "-"},
                      OfferedSave{"zoomLevel", "12345678901"}, OfferedSave{"theme", "..\\cfg.ini"},
                      OfferedSave{"theme", "C:\\x\\Dark.LESS"}, OfferedSave{"theme", "skin\\Dark.LESS"},
                      OfferedSave{"theme", "dark.less"}, OfferedSave{"theme", "gone.less"}, OfferedSave{"theme", ""}));

// The developer mode is stored as written, as every setting is; only "1" turns it on.
TEST_F(SettingsWindow, TheDeveloperModeIsStoredAsWrittenAndOnlyOneIsOn)
{
    Open();
    // Many reloads in a row: each is waited for, however late its timer comes.
    const auto save = [this](const char* value) {
        // The count is taken before the reload is scheduled, so waiting for one more cannot be
        // satisfied by an earlier reload.
        const int reloads = Reloads();
        // Written directly, since the bridge refuses debug as a key from the page.
        WriteCfg("debug", value);
        ScheduleConfigReload();
        ReloadsReach(reloads + 1);
    };
    // Every value starts from a mode that is on, so a 0 afterwards comes from the value itself. "1
    // " and "01" would count as 1 if read as numbers, so the comparison has to be made on the
    // text.
    for (const char* value : {"2", "1;x", "", "true", "1 ", "01", "0"}) {
        save("1");
        ASSERT_EQ(Config().debug, 1);
        save(value);
        EXPECT_EQ(ReadCfg("debug", "<missing>"), value);
        EXPECT_EQ(Config().debug, 0) << value;
    }
}

// The first request is made while there is no skin folder, which must give an empty list and not
// an error. A load request for another name is answered with undefined.
TEST_F(SettingsWindow, ListsOnlyTheSkinsEndingLessSpelledAsOnDisk)
{
    Open();
    EXPECT_EQ(Send({"cfg", "load", "themeList"}).text, "[]");
    std::filesystem::create_directories(ToWide(folder + "skin"));
    WriteBytes(folder + "skin\\A.LESS", "@a: 1;");
    WriteBytes(folder + "skin\\b.txt", "b");
    const Reply reply = Send({"cfg", "load", "themeList"});
    EXPECT_EQ(reply.kind, kMbString);
    EXPECT_EQ(reply.text, "[\"A.LESS\"]");
    EXPECT_EQ(Send({"cfg", "load", "other"}).kind, kMbUndefined);
}

// MemoryCache is stored before the start. The settings come as one JSON text beginning with the
// version, and the language request returns just the table's part for this window, not all texts.
TEST_F(SettingsWindow, LoadJsonShowsTheStoredMemoryCacheAndTheLanguageSectionIsTheSettingsOne)
{
    SetCfg("MemoryCache", "1");
    Open();
    const Reply settings = Send({"cfg", "loadJson"});
    EXPECT_EQ(settings.kind, kMbString);
    EXPECT_THAT(settings.text, StartsWith("{\"version\":\"1.2.4\","));
    EXPECT_THAT(settings.text, HasSubstr("\"MemoryCache\":true"));
    EXPECT_EQ(Send({"LANG", "get"}).text, Globals().languageTables.set.ToText(""));
}

// A drag begins only while the left button is held; starting one after its release would leave the
// window following the mouse. Other resize commands get false, while an unknown category or button
// number gets undefined.
TEST_F(SettingsWindow, DragsWhileTheButtonIsDownAndAnswersFalseForOtherResizes)
{
    Open();
    EXPECT_EQ(Send({"resize", "move"}).text, "false") << "the button is up";
    EXPECT_THAT(system.Lines("DragWindow"), IsEmpty());
    system.keysDown.insert(VK_LBUTTON);
    EXPECT_EQ(Send({"resize", "move"}).text, "true");
    EXPECT_THAT(system.Lines("DragWindow"), ElementsAre("DragWindow settings"));
    const Reply other = Send({"resize", "size"});
    EXPECT_EQ(other.kind, kMbBoolean);
    EXPECT_EQ(other.text, "false");
    EXPECT_EQ(Send({"nothing", "move"}).kind, kMbUndefined);
    EXPECT_EQ(Send({"button", "1003"}).kind, kMbUndefined);
}

// Capture is first switched on, so that "true" can be seen to switch it off: any text but "1"
// would have to be tested against this rule.
TEST_F(SettingsWindow, KeyCaptureIsOnOnlyForOne)
{
    Open();
    Send({"cmd", "keyCapture", "1"});
    EXPECT_EQ(Globals().settingsKeyCapture, 1);
    Send({"cmd", "keyCapture", "true"});
    EXPECT_EQ(Globals().settingsKeyCapture, 0);
}

// Both menus must belong to the settings window and not to the panel behind it. The count of 2
// comes first because the loop would pass on an empty list.
TEST_F(SettingsWindow, MenusOpenOnTheSettingsWindow)
{
    Open();
    EXPECT_EQ(Send({"button", "1002"}).text, "true");
    EXPECT_EQ(Send({"menu", "text"}).text, "true");
    EXPECT_EQ(system.Lines("TrackPopupMenu").size(), 2u);
    for (const std::string& line : system.Lines("TrackPopupMenu"))
        EXPECT_THAT(line, StartsWith("TrackPopupMenu settings"));
}

// The keys the page saves with their values, written once for both sides of the bridge.
TEST(SettingsBridgeTable, OffersTheNativeSaves)
{
    std::ifstream file(SETTINGS_BRIDGE_TABLE, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    JsonDocument table;
    ASSERT_TRUE(table.Load(text));
    const std::span<const OfferedSetting> offered = OfferedSettings();
    // The counts must match before the rows are compared, so an entry added on one side alone
    // fails here and the loop does not run past the shorter list.
    ASSERT_EQ(table.GetCount("saves"), static_cast<int>(offered.size()));
    // Indexed by the number of the SettingValues entry, so the names must stay in the order of
    // that enum.
    const char* const kinds[] = {"flag", "choice", "number", "text", "theme"};
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const std::string row = "saves[" + std::to_string(i) + "]";
        EXPECT_EQ(table.GetText(row + ".key"), offered[i].key) << row;
        // A choice row lists its allowed texts in the table in place of a kind name, so these are
        // gathered and compared in order further down.
        if (offered[i].values != SettingValues::Choice) {
            EXPECT_EQ(table.GetText(row + ".values"), kinds[static_cast<int>(offered[i].values)]) << row;
            continue;
        }
        std::vector<std::string> choices;
        for (int c = 0; c < table.GetCount(row + ".values"); ++c)
            choices.push_back(table.GetText(row + ".values[" + std::to_string(c) + "]"));
        EXPECT_EQ(choices, std::vector<std::string>(offered[i].choices.begin(), offered[i].choices.end())) << row;
    }
}

// The commands the page relies on, written once for both sides of the bridge.
TEST(SettingsBridgeTable, MatchesTheNativeCommands)
{
    std::ifstream file(SETTINGS_BRIDGE_TABLE, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    JsonDocument table;
    ASSERT_TRUE(table.Load(text));
    EXPECT_EQ(table.GetText("function"), "sendMessage_set");
    const std::vector<SettingsCommandInfo> commands = SettingsBridgeCommands();
    // Rows are compared by position, so both sides must keep the same order as well as the same
    // commands. The reply kind is compared too, since the page relies on the kind of answer it
    // gets.
    ASSERT_EQ(table.GetCount("commands"), static_cast<int>(commands.size()));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::string row = "commands[" + std::to_string(i) + "]";
        EXPECT_EQ(table.GetText(row + ".category"), commands[i].category) << row;
        EXPECT_EQ(table.GetText(row + ".command"), commands[i].command) << row;
        EXPECT_EQ(table.GetText(row + ".reply"), commands[i].reply) << row;
    }
}

}  // namespace
