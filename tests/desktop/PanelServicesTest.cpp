// The panel hotkey and memory trimming, as the settings drive them.
#include "DesktopFixture.h"
#include "desktop/MemoryTrim.h"
#include "launcher/Settings.h"

#include <gmock/gmock.h>

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The calls are listed in the order expected: the old hotkey is released, then the new one
// registered if there is one.
struct HotKeyCase {
    const char* text;
    const char* enabled;
    std::vector<std::string> calls;
};

class PanelHotKey : public DesktopFixture, public ::testing::WithParamInterface<HotKeyCase> {};

TEST_P(PanelHotKey, EachSettingsLoadRegistersTheSettingsCombination)
{
    const HotKeyCase& c = GetParam();
    SetCfg("HotKey", c.text);
    SetCfg("HotKeyEnable", c.enabled);
    LoadConfig();
    // Lines() filters by call name, so the release is put in front to match the order the cases
    // are written in.
    std::vector<std::string> calls = system.Lines("RegisterHotKey");
    for (const std::string& line : system.Lines("UnregisterHotKey"))
        calls.insert(calls.begin(), line);
    EXPECT_EQ(calls, c.calls);
}

// 0x1 and 0x2 are the Alt and Ctrl modifiers, 0x20 and 0x31 the key codes of Space and 1. The
// digit key has to be written D1: "Ctrl+1" registers nothing, nor does a combination without a
// key, yet the old hotkey is released in every case.
INSTANTIATE_TEST_SUITE_P(
    Settings, PanelHotKey,
    ::testing::Values(HotKeyCase{"Alt+Space", "1", {"UnregisterHotKey none 1", "RegisterHotKey none 1 0x1 0x20"}},
                      HotKeyCase{"Ctrl+D1", "1", {"UnregisterHotKey none 1", "RegisterHotKey none 1 0x2 0x31"}},
                      HotKeyCase{"Ctrl+1", "1", {"UnregisterHotKey none 1"}},
                      HotKeyCase{"Shift+", "1", {"UnregisterHotKey none 1"}},
                      HotKeyCase{"Alt+Space", "0", {"UnregisterHotKey none 1"}}));

class MemoryTrim : public DesktopFixture {
protected:
    // KillTimer succeeds only for a timer that exists, so asking also stops it. A second call
    // would answer false until something starts the timer again.
    static bool TimerRuns() { return KillTimer(State().mainWindow, TrimTimerId()) != FALSE; }
};

TEST_F(MemoryTrim, StartingHiddenTrimsAtOnceAndStartsTheTimer)
{
    CreatePanel();
    EXPECT_THAT(system.log, Contains("TrimWorkingSet"));
    EXPECT_TRUE(TimerRuns());
}

TEST_F(MemoryTrim, ShowingStopsTheTimerAndHidingTrimsAgain)
{
    const HWND panel = Panel();
    ShowWindow(panel, SW_SHOW);
    EXPECT_FALSE(TimerRuns());
    // No trim is on record at this point, so the single line found further down belongs to the
    // hiding.
    EXPECT_THAT(system.Lines("TrimWorkingSet"), IsEmpty());
    ShowWindow(panel, SW_HIDE);
    EXPECT_THAT(system.Lines("TrimWorkingSet"), ElementsAre("TrimWorkingSet"));
    EXPECT_TRUE(TimerRuns());
}

TEST_F(MemoryTrim, WithTheSettingOffNothingIsTrimmed)
{
    // Has to be set before the panel is created, because a hidden start trims at once.
    SetCfg("enableActiveMemoryManagement", "0");
    CreatePanel();
    EXPECT_THAT(system.Lines("TrimWorkingSet"), IsEmpty());
    EXPECT_FALSE(TimerRuns());
    SetCfg("enableActiveMemoryManagement", "1");
    // The panel is still hidden, so loading the setting trims and starts the timer without waiting
    // for another hide.
    LoadConfig();
    EXPECT_THAT(system.Lines("TrimWorkingSet"), ElementsAre("TrimWorkingSet"));
    EXPECT_TRUE(TimerRuns());
}

}  // namespace
