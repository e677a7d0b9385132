#include "../app/TestText.h"
#include "LauncherFixture.h"
#include "app/WideText.h"
#include "launcher/Settings.h"
#include "launcher/SettingsBridge.h"
#include "launcher/SettingsWindow.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowCommands.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct Reply {
    int kind = kMbUndefined;
    std::string text;
};

class SettingsWindow : public LauncherFixture {
protected:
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
        const wchar_t* text = mbtestValueText(value);
        return {mbtestValueKind(value), text ? FromWide(text) : std::string()};
    }

    static RECT Bounds()
    {
        RECT bounds{};
        GetWindowRect(State().settingsWindow, &bounds);
        return bounds;
    }
    static int Centred(int screen, int size) { return std::max(0, CentredOffset(screen, size)); }

    // The timer's tick, let through.
    static void LetTimersRun()
    {
        Sleep(30);
        PumpMessages();
    }

    int Reloads() const { return static_cast<int>(Engine("wkeRunJSW javascript:loadCfg();").size()); }
};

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

TEST_F(SettingsWindow, DeveloperModeBindsItsDebugFunction)
{
    SetCfg("debug", "1");
    Open();
    EXPECT_THAT(Engine("wkeJsBindFunction"),
                ElementsAre("wkeJsBindFunction sendMessage_set 6", "wkeJsBindFunction Debug_set 5"));
    EXPECT_EQ(mbtestValueKind(mbtestCallBound(Globals().settingsWebView.GetHandle(), "Debug_set", 0, nullptr)), kMbUndefined);
}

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
    EXPECT_TRUE(IsWindow(State().settingsWindow));
    EXPECT_THAT(Engine("wkeLoadFile"), ElementsAre("wkeLoadFileW orva:set.html"));
}

TEST_F(SettingsWindow, ThreeSavesInOneBurstGiveOneReload)
{
    Open();
    Send({"cfg", "save", "winTop", "0"});
    Send({"cfg", "save", "edgeHide", "1"});
    Send({"cfg", "save", "theme", "dark.less"});
    EXPECT_EQ(Reloads(), 0);
    LetTimersRun();
    EXPECT_EQ(Reloads(), 1);
    EXPECT_EQ(StoredCfg("winTop"), "0");
    EXPECT_EQ(StoredCfg("theme"), "dark.less");
    EXPECT_EQ(Config().edgeHide, 1);
    LetTimersRun();
    EXPECT_EQ(Reloads(), 1);
}

// The page saves its last field as the window closes: the window's end must not take the
// reload with it.
TEST_F(SettingsWindow, ASaveJustBeforeTheWindowIsDestroyedIsStillApplied)
{
    Open();
    Send({"cfg", "save", "HotKey", "Ctrl+Alt+X"});
    DestroyWindow(State().settingsWindow);
    EXPECT_EQ(Reloads(), 0);
    LetTimersRun();
    EXPECT_EQ(Reloads(), 1);
    EXPECT_EQ(Config().HotKey, "Ctrl+Alt+X");
    LetTimersRun();
    EXPECT_EQ(Reloads(), 1);
}

struct RefusedSave {
    const char* key;
    const char* value;
};

class SettingsRefusedSave : public SettingsWindow, public ::testing::WithParamInterface<RefusedSave> {};

// Keys outside [A-Za-z0-9_] could add sections or keys of their own to the file.
TEST_P(SettingsRefusedSave, WritesNothingButStillReloads)
{
    Open();
    const std::string before = FileText(folder + "cfg.ini");
    EXPECT_EQ(Send({"cfg", "save", GetParam().key, GetParam().value}).kind, kMbUndefined);
    EXPECT_EQ(FileText(folder + "cfg.ini"), before);
    LetTimersRun();
    EXPECT_EQ(Reloads(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, SettingsRefusedSave,
                         ::testing::Values(RefusedSave{"a]\r\n[b", "1"}, RefusedSave{"a=b", "1"},
                                           RefusedSave{"", "1"}, RefusedSave{"undefined", "1"},
                                           RefusedSave{"null", "1"}));

TEST_F(SettingsWindow, TheDeveloperModeIsSavedAsAFlag)
{
    Open();
    Send({"cfg", "save", "debug", "1"});
    EXPECT_EQ(StoredCfg("debug"), "1");
}

// The developer mode is stored as sent, as every setting is; only "1" turns it on.
TEST_F(SettingsWindow, TheDeveloperModeIsStoredAsSentAndOnlyOneIsOn)
{
    Open();
    // Many reloads in a row: each is waited for, however late its timer comes.
    const auto save = [this](const char* value) {
        const int reloads = Reloads();
        Send({"cfg", "save", "debug", value});
        for (int i = 0; i < 100 && Reloads() == reloads; ++i)
            LetTimersRun();
    };
    for (const char* value : {"2", "1;x", "", "true", "1 ", "01", "0"}) {
        save("1");
        ASSERT_EQ(Config().debug, 1);
        save(value);
        EXPECT_EQ(ReadCfg("debug", "<missing>"), value);
        EXPECT_EQ(Config().debug, 0) << value;
    }
}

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

TEST_F(SettingsWindow, KeyCaptureIsOnOnlyForOne)
{
    Open();
    Send({"cmd", "keyCapture", "1"});
    EXPECT_EQ(Globals().settingsKeyCapture, 1);
    Send({"cmd", "keyCapture", "true"});
    EXPECT_EQ(Globals().settingsKeyCapture, 0);
}

TEST_F(SettingsWindow, MenusOpenOnTheSettingsWindow)
{
    Open();
    EXPECT_EQ(Send({"button", "1002"}).text, "true");
    EXPECT_EQ(Send({"menu", "text"}).text, "true");
    EXPECT_EQ(system.Lines("TrackPopupMenu").size(), 2u);
    for (const std::string& line : system.Lines("TrackPopupMenu"))
        EXPECT_THAT(line, StartsWith("TrackPopupMenu settings"));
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
    ASSERT_EQ(table.GetCount("commands"), static_cast<int>(commands.size()));
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::string row = "commands[" + std::to_string(i) + "]";
        EXPECT_EQ(table.GetText(row + ".category"), commands[i].category) << row;
        EXPECT_EQ(table.GetText(row + ".command"), commands[i].command) << row;
        EXPECT_EQ(table.GetText(row + ".reply"), commands[i].reply) << row;
    }
}

}  // namespace
