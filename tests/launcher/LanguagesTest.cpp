/*
 * Checks which language table the launcher picks, how a developer's table is laid over the
 * embedded one, and how the embedded files are found. The language tests set the configuration,
 * load, then look texts up by dotted key, converting them to UTF-8 to compare with the literals
 * here. The embedded file tests need no launcher state, so they do without the fixture.
 */
#include "../app/TestText.h"
#include "LauncherFixture.h"
#include "app/EmbeddedFiles.h"
#include "app/Languages.h"
#include "app/WideText.h"


namespace {

class Languages : public LauncherFixture {
protected:
    void Load(int language, bool debug = false)
    {
        // LoadLanguage takes no arguments and works from the configuration, so both settings must
        // be stored first.
        Config().language = language;
        Config().debug = debug ? 1 : 0;
        LoadLanguage();
    }
    void WriteDeveloperTable(const std::string& text) const
    {
        // The result is ignored because the call fails when the folder already exists.
        CreateDirectoryW(ToWide(folder + "language").c_str(), nullptr);
        WriteBytes(folder + "language\\zh-CN.json", text);
    }
};

TEST_F(Languages, TraditionalChineseWhenTheSettingAsksForIt)
{
    Load(2);
    EXPECT_EQ(Utf8(LangText("menu.exit")), "結束");
    EXPECT_EQ(Utf8(LangText("tips.pleaseEnter")), "請輸入：");
}

TEST_F(Languages, TheSystemLanguageDecidesWhenTheSettingIsZero)
{
    // Replaces the fixture's "zh-CN", and must come before the load that consults it.
    State().uiLanguage = "zh-TW";
    Load(0);
    EXPECT_EQ(Utf8(LangText("menu.exit")), "結束");
    // A system language that is not Chinese gets the simplified texts.
    State().uiLanguage = "en";
    Load(0);
    EXPECT_EQ(Utf8(LangText("menu.exit")), "退出");
}

TEST_F(Languages, TheDevelopersTableOverlaysTheEmbeddedOneAndFallsBackToIt)
{
    // One key replaces an embedded text, one is new, and menu.run is left out to show the
    // fallback.
    WriteDeveloperTable(Gbk(R"({"exe":{"menu":{"exit":"离开","extra":"更多"}}})"));
    Load(1, true);
    EXPECT_EQ(Utf8(LangText("menu.exit")), "离开");
    EXPECT_EQ(Utf8(LangText("menu.extra")), "更多");
    EXPECT_EQ(Utf8(LangText("menu.run")), "运行");
}

TEST_F(Languages, AMissingOrEmptyDevelopersTableGivesTheEmbeddedTexts)
{
    // Nothing is written yet, so this load meets a missing table; the second meets an empty one.
    Load(1, true);
    EXPECT_EQ(Utf8(LangText("menu.exit")), "退出");
    WriteDeveloperTable("");
    Load(1, true);
    EXPECT_EQ(Utf8(LangText("menu.exit")), "退出");
}

TEST_F(Languages, PlaceholdersAreFilledWithoutRegardToCaseAndMissingKeysAreEmpty)
{
    Load(1);
    EXPECT_EQ(Utf8(LangText("tips.lnkRemarks", {{"name", "Orvi"}})), "此快捷方式由 Orvi 创建");
    EXPECT_EQ(Utf8(LangText("tips.lnkRemarks", {{"NAME", "Orvi"}})), "此快捷方式由 Orvi 创建");
    EXPECT_EQ(LangText("tips.noSuchKey"), "");
    EXPECT_EQ(Utf8(LangText("filter.all")), "所有文件(*.*)|*.*");
}

TEST_F(Languages, ThePagesSectionsComeFromTheSameTables)
{
    Load(2);
    EXPECT_GT(Globals().languageTables.main.GetCount(""), 0);
    EXPECT_GT(Globals().languageTables.set.GetCount(""), 0);
}

TEST(EmbeddedFiles, ThePagesAndTablesAreFoundByTheirExactNames)
{
    for (const char* name : {"index.html", "ui/main.less", "ui/main.js", "ui/js/lib.js", "set.html", "ui/set.less",
                             "ui/set.js", kZhCnTable, kZhTwTable}) {
        const auto bytes = FindEmbeddedFile(name);
        ASSERT_TRUE(bytes) << name;
        EXPECT_FALSE(bytes->empty()) << name;
    }
    // Wrong case, a name without its extension and an empty name must each find nothing.
    EXPECT_FALSE(FindEmbeddedFile("Index.html"));
    EXPECT_FALSE(FindEmbeddedFile("ui/main"));
    EXPECT_FALSE(FindEmbeddedFile(""));
}

TEST(EmbeddedFiles, ThePageIsStoredInCodePage936)
{
    const auto page = FindEmbeddedFile("index.html");
    ASSERT_TRUE(page);
    const std::string text(page->begin(), page->end());
    EXPECT_NE(text.find("<html"), std::string::npos);
    const auto table = FindEmbeddedFile(kZhTwTable);
    ASSERT_TRUE(table);
    // The literal is UTF-8 and the stored bytes are not, so it is converted before the search.
    EXPECT_NE(std::string(table->begin(), table->end()).find(Gbk("結束")), std::string::npos);
}

}  // namespace
