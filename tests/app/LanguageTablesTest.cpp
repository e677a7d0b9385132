/*
 * Checks which overlay the language setting selects, how the tables are built from a base JSON
 * text and an optional overlay, and how texts are looked up and filled in. The build tests pass a
 * JSON base through BuildLanguageTables into a fresh LanguageTables and read single texts back by
 * dotted path. The lookup tests go through LookUpExeText, which adds placeholder filling.
 * FillPlaceholders is also called directly, for pair order and double-byte text.
 */
#include "app/LanguageTables.h"

#include "TestText.h"

#include <gtest/gtest.h>

namespace {

// The tips.lnk text holds its placeholder in both letter cases, and tips.n is a number so that a
// lookup can hit a value that is no text.
constexpr char kBase[] = R"({"exe":{"menu":{"exit":"Exit","run":"Run"},"tips":{"lnk":"made by {name} for {NAME}","n":5}},)"
                         R"("main":{"title":"Panel"},"set":{"title":"Settings"}})";

struct LanguageOverlayCase {
    int language;
    bool debug;
    const char* uiLanguage;
    LanguageOverlay overlay;
};

class OverlayChoice : public ::testing::TestWithParam<LanguageOverlayCase> {};

TEST_P(OverlayChoice, FollowsTheSettingThenTheSystem)
{
    const LanguageOverlayCase& c = GetParam();
    EXPECT_EQ(ChooseLanguageOverlay(c.language, c.debug, c.uiLanguage), c.overlay);
}

// Setting 0 follows the system's UI language, 1 and 2 fix an overlay whatever that language is,
// and 3 and -1 give none. The debug flag changes the result for setting 1 but not for setting 0
// with zh-CN.
INSTANTIATE_TEST_SUITE_P(
    Settings, OverlayChoice,
    ::testing::Values(LanguageOverlayCase{0, false, "zh-CN", LanguageOverlay::EmbeddedZhCN},
                      LanguageOverlayCase{0, false, "zh-TW", LanguageOverlay::EmbeddedZhTW},
                      LanguageOverlayCase{0, false, "en", LanguageOverlay::None},
                      LanguageOverlayCase{0, true, "zh-CN", LanguageOverlay::EmbeddedZhCN},
                      LanguageOverlayCase{1, false, "zh-TW", LanguageOverlay::EmbeddedZhCN},
                      LanguageOverlayCase{1, true, "zh-TW", LanguageOverlay::DeveloperFile},
                      LanguageOverlayCase{2, false, "zh-CN", LanguageOverlay::EmbeddedZhTW},
                      LanguageOverlayCase{3, false, "zh-CN", LanguageOverlay::None},
                      LanguageOverlayCase{-1, false, "zh-CN", LanguageOverlay::None}));

TEST(LanguageTableBuild, EachSectionTakesItsMemberOfTheBase)
{
    LanguageTables tables;
    BuildLanguageTables(tables, kBase, std::nullopt);
    EXPECT_EQ(tables.exe.GetText("menu.exit"), "Exit");
    EXPECT_EQ(tables.main.GetText("title"), "Panel");
    EXPECT_EQ(tables.set.GetText("title"), "Settings");
}

TEST(LanguageTableBuild, AnOverlayReplacesTextsKeepsWhatItLacksAndAddsItsOwn)
{
    LanguageTables tables;
    // The overlay has no "main" member and no menu.run, so both must still come from the base: the
    // merge goes down to single texts and does not swap whole sections.
    BuildLanguageTables(tables, kBase, R"({"exe":{"menu":{"exit":"Quit","extra":"More"}},"set":{"title":"Options"}})");
    EXPECT_EQ(tables.exe.GetText("menu.exit"), "Quit");
    EXPECT_EQ(tables.exe.GetText("menu.run"), "Run");
    EXPECT_EQ(tables.exe.GetText("menu.extra"), "More");
    EXPECT_EQ(tables.main.GetText("title"), "Panel");
    EXPECT_EQ(tables.set.GetText("title"), "Options");
}

TEST(LanguageTableBuild, ARebuildReplacesWhatAnEarlierOverlayAdded)
{
    LanguageTables tables;
    BuildLanguageTables(tables, kBase, R"({"exe":{"menu":{"exit":"Quit","extra":"More"}}})");
    // The same tables object is built twice. If the second build only merged into it, "extra"
    // would survive from the first.
    BuildLanguageTables(tables, kBase, std::nullopt);
    EXPECT_EQ(tables.exe.GetText("menu.exit"), "Exit");
    EXPECT_EQ(tables.exe.GetText("menu.extra"), "");
}

TEST(LanguageTableBuild, AnUnreadableOverlayLeavesTheBase)
{
    LanguageTables tables;
    BuildLanguageTables(tables, kBase, "{not json");
    EXPECT_EQ(tables.exe.GetText("menu.exit"), "Exit");
}

TEST(LangTextLookUp, FillsPlaceholdersWithoutRegardToCase)
{
    LanguageTables tables;
    BuildLanguageTables(tables, kBase, std::nullopt);
    EXPECT_EQ(LookUpExeText(tables, "tips.lnk", {{"name", "Orvi"}}), "made by Orvi for Orvi");
    EXPECT_EQ(LookUpExeText(tables, "tips.lnk", {{"NAME", "Orvi"}}), "made by Orvi for Orvi");
    // Without a matching pair the placeholders stay in the text as written.
    EXPECT_EQ(LookUpExeText(tables, "tips.lnk", {}), "made by {name} for {NAME}");
}

TEST(LangTextLookUp, AMissingKeyOrANonTextGivesTheEmptyText)
{
    LanguageTables tables;
    BuildLanguageTables(tables, kBase, std::nullopt);
    EXPECT_EQ(LookUpExeText(tables, "menu.nothing", {}), "");
    EXPECT_EQ(LookUpExeText(tables, "tips.n", {}), "");
    EXPECT_EQ(LookUpExeText(tables, "menu", {}), "");
}

TEST(Placeholders, PairsApplyInOrderAndUnnamedPairsAreSkipped)
{
    // Each pair works on the result of the one before: "{a}{b}{a}" becomes "{b}{b}{b}", then
    // "xxx". In the reverse order the result would be "{b}x{b}".
    EXPECT_EQ(FillPlaceholders("{a}{b}{a}", {{"a", "{b}"}, {"b", "x"}, {"", "y"}}), "xxx");
    EXPECT_EQ(FillPlaceholders("{a}", {{"", "y"}}), "{a}");
}

TEST(Placeholders, ABraceInsideADoubleByteCharacterIsNoPlaceholder)
{
    // The second byte of "亄" in code page 936 is "{".
    const std::string text = Gbk("亄name}");
    // A search byte by byte would find "{name}" starting at the character's second byte and tear
    // the character apart.
    EXPECT_EQ(FillPlaceholders(text, {{"name", "X"}}), text);
    EXPECT_EQ(FillPlaceholders(Gbk("此快捷方式由 {name} 创建"), {{"name", "Orvi"}}), Gbk("此快捷方式由 Orvi 创建"));
}

}  // namespace
