/*
 * Checks the texts and numbers prepared for the settings page, without a window, a file or the
 * launcher fixture. A record is filled by ReadConfigRecord from a small map that stands for the
 * settings file, and BuildSettingsJson turns it into the text the page loads. The zoom factor and
 * the skin list are plain functions of their arguments and are checked on their own.
 */
#include "launcher/SettingsPageConfig.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The record a first start reads, with the given values in place of the defaults.
ConfigRecord RecordWith(const std::map<std::string, std::string>& values)
{
    ConfigRecord record;
    // The reader callback gets each key with its default and returns the default unless the map
    // holds the key, as a settings file lacking that key would. The last argument becomes the
    // default of winName, seen as "Orvi" in the expected text below.
    ReadConfigRecord(
        record,
        [&](const char* key, const std::string& fallback) {
            const auto found = values.find(key);
            return found == values.end() ? fallback : found->second;
        },
        "Orvi");
    return record;
}

// The given values each show a rule. An edgeShowDelay of 900 comes out as "500", so the limit is
// applied while the record is read. The line feed and quotes in soList are escaped. The keys debug
// and enableTabHoverDelay are set but do not appear, since the page is not given them.
TEST(SettingsPageConfig, IsTheGoldenTextInThePagesOrder)
{
    const ConfigRecord record = RecordWith({{"soList", "b|Bing|true|b.ico|https://bing.com/?q=%s\nx|\"X\"|0||"},
                                            {"theme", "dark.less"},
                                            {"debug", "1"},
                                            {"enableTabHoverDelay", "1"},
                                            {"edgeShowDelay", "900"},
                                            {"language", "2"}});
    // The whole text is compared, so order, spelling and type all count: most numbers are sent as
    // quoted text, such as "zoomLevel":"100", while mouseHotKey and layouNameLine are bare numbers
    // and switches are true or false. A new setting must be added here at its exact place.
    EXPECT_EQ(BuildSettingsJson(record, "1.2.4", true),
              "{\"version\":\"1.2.4\",\"language\":\"2\",\"autoStart\":true,\"hidePanelStart\":false,"
              "\"winTop\":true,\"NotifyIcon\":\"0\",\"hideNotifyIcon\":false,\"newVersionCheck\":true,"
              "\"enableActiveMemoryManagement\":true,\"fullScreenMode\":true,\"autoBack\":false,"
              "\"priorityRelativePath\":false,\"MemoryCache\":true,\"ThreadRun\":true,\"HotKeyEnable\":true,"
              "\"HotKey\":\"Alt+Space\",\"mouseMiddleTogglePanel\":false,\"hidePanelKillFocus\":false,"
              "\"hidePanelMouseOut\":false,\"rightDoublelclickHide\":false,\"hidePanelRun\":false,"
              "\"edgeHide\":false,\"edgeHideAnimate\":true,\"edgeShowDelay\":\"500\",\"winFollowMouse\":false,"
              "\"disableDoubleClick\":false,\"mouseMiddleRunAll\":false,\"mouseWheelTab\":false,"
              "\"disableTabHover\":false,\"tabHoverDelay\":\"50\",\"dblclickNewCategory\":true,"
              "\"dblclickReName\":true,\"dblclickShowTask\":false,\"mouseNotifyIconShow\":false,"
              "\"mouseNotifyIconShowDelay\":\"50\",\"mouseMiddleDesktopShow\":false,\"deskCornerShow\":false,"
              "\"mouseHotKeyEnable\":false,\"mouseHotKey\":520,\"theme\":\"dark.less\",\"zoomLevel\":\"100\","
              "\"layoutType\":\"1\",\"listType\":\"0\",\"listTypeIcon\":\"0\",\"layoutLeftWidth\":\"100\","
              "\"winOpacity\":\"100\",\"winName\":\"Orvi\",\"tipTool\":true,\"tipToolName\":true,"
              "\"tipToolPath\":true,\"tipToolParam\":true,\"tipToolKey\":true,\"tipToolPriority\":true,"
              "\"tipToolRemark\":true,\"lockPanelPosition\":false,\"lockPanelSize\":false,\"topGroupTip\":true,"
              "\"topBtnSearch\":true,\"topBtnMenu\":true,\"topBtnClose\":true,\"layouNameLine\":0,"
              "\"soList\":\"b|Bing|true|b.ico|https://bing.com/?q=%s\\nx|\\\"X\\\"|0||\",\"searchPath\":false,"
              "\"searchRemark\":false,\"searchCondFirstLetter\":true,\"searchCondPinyin\":true}");
}

// The page shows the stored value, not the one running since the start.
TEST(SettingsPageConfig, MemoryCacheIsTheStoredValue)
{
    // The record says 1 and the argument says false, so the two disagree and the result shows
    // which one is used.
    ConfigRecord record = RecordWith({});
    record.MemoryCache = 1;
    EXPECT_NE(BuildSettingsJson(record, "1.2.4", false).find("\"MemoryCache\":false"), std::string::npos);
}

// The percentage is cut to a whole number before it becomes a factor: 97 * 100 / 96 is 101.04,
// which gives 101 and so 1.01. The usual steps come out exact, such as 120 giving 125 and 1.25.
TEST(SettingsPageConfig, ZoomFollowsTheDpiInWholePercent)
{
    EXPECT_FLOAT_EQ(SettingsZoomFactor(96), 1.0f);
    EXPECT_FLOAT_EQ(SettingsZoomFactor(144), 1.5f);
    EXPECT_FLOAT_EQ(SettingsZoomFactor(120), 1.25f);
    EXPECT_FLOAT_EQ(SettingsZoomFactor(97), 1.01f);
}

// The dot is part of the ending, so "less" is dropped while ".less" stays, and "d.less.bak" fails
// because the ending must be last. Names keep their order and spelling, and quotes in a name are
// escaped for JSON. No names give an empty array, not an empty text.
TEST(SettingsPageConfig, SkinListKeepsNamesEndingLessInAnyCase)
{
    EXPECT_EQ(SkinListJson({}), "[]");
    EXPECT_EQ(SkinListJson({"A.LESS", "b.txt", "less", ".less", "c.Less", "d.less.bak", "\"q\".less"}),
              "[\"A.LESS\",\".less\",\"c.Less\",\"\\\"q\\\".less\"]");
}

}  // namespace
