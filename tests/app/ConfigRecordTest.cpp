/*
 * Tests how ReadConfigRecord fills a ConfigRecord from a key reader. FakeSection stands in for the
 * settings file: each test puts texts into its map, reads a record through Reader(), and checks
 * the converted fields or the list of keys asked for. No file is touched.
 */
#include "app/ConfigRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// A "cfg.ini" section in memory that remembers which keys were asked for.
struct FakeSection {
    std::map<std::string, std::string> values;
    // Holds the keys in the order asked, repeats included, so that a key read twice can be
    // noticed.
    std::vector<std::string> asked;

    CfgReader Reader()
    {
        // The lambda captures this, so the section must outlive the reader. A missing key gives
        // the caller's fallback, which is how the defaults reach the record.
        return [this](const char* key, const std::string& fallback) {
            asked.emplace_back(key);
            const auto found = values.find(key);
            return found == values.end() ? fallback : found->second;
        };
    }
};

// With no values stored, each field shows the fallback that ReadConfigRecord passes; the window
// name's fallback is its third argument.
TEST(ConfigRecordRead, AnEmptyFileGivesTheDefaults)
{
    FakeSection section;
    ConfigRecord record;
    ReadConfigRecord(record, section.Reader(), "Orvi");
    EXPECT_EQ(record.autoStart, 1);
    EXPECT_EQ(record.winTop, 1);
    EXPECT_EQ(record.edgeShowDelay, 100);
    EXPECT_EQ(record.zoomLevel, 100);
    EXPECT_EQ(record.mouseHotKey, 520);
    EXPECT_EQ(record.layoutType, 1);
    EXPECT_EQ(record.HotKey, "Alt+Space");
    EXPECT_EQ(record.HotKeyEnable, 1);
    EXPECT_EQ(record.winName, "Orvi");
    EXPECT_EQ(record.theme, "");
    EXPECT_EQ(record.debug, 0);
}

TEST(ConfigRecordRead, EveryKeyButMemoryCacheIsReadOnce)
{
    FakeSection section;
    ConfigRecord record;
    ReadConfigRecord(record, section.Reader(), "Orvi");
    // The set drops repeats, so equal sizes prove that no key was asked for twice.
    const std::set<std::string> distinct(section.asked.begin(), section.asked.end());
    // The count changes with each setting added or removed, and the ConfigFields() table has to
    // change with it.
    EXPECT_EQ(section.asked.size(), 66u);
    EXPECT_EQ(distinct.size(), section.asked.size());
    EXPECT_EQ(distinct.count("MemoryCache"), 0u);
    EXPECT_EQ(ConfigFields().size(), section.asked.size());
}

// StartUp reads this key by itself before loading the cache. The stored "0" must not replace the 1
// already in the record, so a later read leaves the start value alone.
TEST(ConfigRecordRead, MemoryCacheKeepsItsStartValue)
{
    FakeSection section;
    section.values["MemoryCache"] = "0";
    ConfigRecord record;
    record.MemoryCache = 1;
    ReadConfigRecord(record, section.Reader(), "Orvi");
    EXPECT_EQ(record.MemoryCache, 1);
}

TEST(ConfigRecordRead, ValuesAreConvertedByTheirKind)
{
    FakeSection section;
    // Each kind has a telling case: "true" is not "1" and so turns winTop off, although its
    // default is 1; "12px" gives its leading 12; "px" has no digits and gives 0 rather than the
    // default. Texts pass unchanged, line feed included.
    section.values = {{"winTop", "true"}, {"edgeHide", "1"}, {"tabHoverDelay", "12px"}, {"layoutLeftWidth", "px"},
                      {"winName", "My panel"}, {"soList", "a\nb"}, {"language", "2"}};
    ConfigRecord record;
    ReadConfigRecord(record, section.Reader(), "Orvi");
    EXPECT_EQ(record.winTop, 0);
    EXPECT_EQ(record.edgeHide, 1);
    EXPECT_EQ(record.tabHoverDelay, 12);
    EXPECT_EQ(record.layoutLeftWidth, 0);
    EXPECT_EQ(record.winName, "My panel");
    EXPECT_EQ(record.soList, "a\nb");
    EXPECT_EQ(record.language, 2);
}

// The two delays as stored texts, then the numbers expected after conversion and clamping.
struct DelayCase {
    const char* edgeShowDelay;
    const char* trayDelay;
    std::int32_t edge;
    std::int32_t tray;
};

class ConfigDelays : public ::testing::TestWithParam<DelayCase> {};

TEST_P(ConfigDelays, AreClampedToTheirRanges)
{
    FakeSection section;
    section.values = {{"edgeShowDelay", GetParam().edgeShowDelay}, {"mouseNotifyIconShowDelay", GetParam().trayDelay}};
    ConfigRecord record;
    ReadConfigRecord(record, section.Reader(), "Orvi");
    EXPECT_EQ(record.edgeShowDelay, GetParam().edge);
    EXPECT_EQ(record.mouseNotifyIconShowDelay, GetParam().tray);
}

// The ranges are 0 to 500 for the edge delay and 0 to 255 for the tray delay. The cases take both
// bounds and values just outside them: "256" gives 255 and "-1" gives 0.
INSTANTIATE_TEST_SUITE_P(Values, ConfigDelays,
                         ::testing::Values(DelayCase{"900", "-5", 500, 0}, DelayCase{"500", "255", 500, 255},
                                           DelayCase{"0", "256", 0, 255}, DelayCase{"-1", "50", 0, 50}));

// The same record is read twice. Once the section is emptied, the fields must return to their
// defaults and not keep "1" and "dark.less" from the first read.
TEST(ConfigRecordRead, ALaterLoadOverwritesEveryField)
{
    FakeSection section;
    section.values = {{"edgeHide", "1"}, {"theme", "dark.less"}};
    ConfigRecord record;
    ReadConfigRecord(record, section.Reader(), "Orvi");
    section.values.clear();
    ReadConfigRecord(record, section.Reader(), "Orvi");
    EXPECT_EQ(record.edgeHide, 0);
    EXPECT_EQ(record.theme, "");
}

}  // namespace
