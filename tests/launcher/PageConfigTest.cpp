#include "launcher/PageConfig.h"

#include "core/CodePage.h"
#include "json/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ConfigRecord Record()
{
    ConfigRecord config;
    config.winName = "Orvi";
    config.listType = 1;
    config.layoutType = 2;
    config.tipTool = 1;
    config.disableTabHover = 1;
    config.winOpacity = 95;
    config.tabHoverDelay = -5;
    config.layoutLeftWidth = 120;
    config.searchCondPinyin = 1;
    return config;
}

TEST(PageConfig, HasEveryMemberInThePagesOrder)
{
    EXPECT_EQ(BuildPageConfigJson(Record(), true),
              "{\"isAdmin\":true,\"getTitle\":\"Orvi\",\"listType\":1,\"layoutType\":2,\"listTypeIcon\":0,"
              "\"tipTool\":true,\"tipToolName\":false,\"tipToolPath\":false,\"tipToolParam\":false,"
              "\"tipToolKey\":false,\"tipToolPriority\":false,\"tipToolRemark\":false,"
              "\"disableDoubleClickRun\":false,\"mouseMiddleRunAll\":false,\"disableTabHover\":false,"
              "\"mouseWheelTab\":false,\"winOpacity\":95,\"enableTabHoverDelay\":false,\"tabHoverDelay\":0,"
              "\"rightDoublelclickHide\":false,\"layoutLeftWidth\":120,\"dblclickNewCategory\":false,"
              "\"dblclickReName\":false,\"topGroupTip\":false,\"topBtnSearch\":false,\"topBtnMenu\":false,"
              "\"topBtnClose\":false,\"fullScreenMode\":false,\"layouNameLine\":0,\"searchPath\":false,"
              "\"searchRemark\":false,\"searchCondFirstLetter\":false,\"searchCondPinyin\":true,\"soList\":[]}");
}

TEST(PageConfig, TabHoverIsTheSettingsOpposite)
{
    ConfigRecord config = Record();
    JsonDocument page;
    ASSERT_TRUE(page.Load(BuildPageConfigJson(config, false)));
    EXPECT_FALSE(page.GetBool("disableTabHover"));
    config.disableTabHover = 0;
    ASSERT_TRUE(page.Load(BuildPageConfigJson(config, false)));
    EXPECT_TRUE(page.GetBool("disableTabHover"));
}

TEST(PageConfig, SearchEnginesAreTheLinesOfFiveParts)
{
    ConfigRecord config = Record();
    config.soList = "g|Go| TRUE |g.ico|https://g/?q=%s\nshort|line|true|x\n\nb|Bi|false|b.ico|https://b/?q=";
    JsonDocument page;
    ASSERT_TRUE(page.Load(BuildPageConfigJson(config, false)));
    ASSERT_EQ(page.GetCount("soList"), 2);
    EXPECT_EQ(page.ToText("soList[0]"),
              "{\"key\":\"g\",\"name\":\"Go\",\"encode\":false,\"ico\":\"g.ico\",\"url\":\"https://g/?q=%s\"}");
    EXPECT_EQ(page.GetText("soList[1].key"), "b");
    config.soList = "k|n|TRUE|i|u";
    ASSERT_TRUE(page.Load(BuildPageConfigJson(config, false)));
    EXPECT_TRUE(page.GetBool("soList[0].encode"));
}

TEST(PageConfig, UpdateChecksAreDueThreeDaysAfterTheLast)
{
    EXPECT_FALSE(IsUpdateCheckAllowed(20210620, 20210620));
    EXPECT_FALSE(IsUpdateCheckAllowed(20210622, 20210620));
    EXPECT_TRUE(IsUpdateCheckAllowed(20210623, 20210620));
    // Numbers, not days: a new month always counts as more than three days.
    EXPECT_TRUE(IsUpdateCheckAllowed(20210701, 20210630));
    EXPECT_FALSE(IsUpdateCheckAllowed(20210619, 20210620));
    EXPECT_TRUE(IsUpdateCheckAllowed(20210630, 0));
}

std::u16string Utf16(const char* utf8)
{
    return codepage::ToUtf16(utf8, codepage::kUtf8);
}

TEST(DataText, KeepsWhatTheCodePageHolds)
{
    EXPECT_EQ(EncodeDataText(u"{\"CI\":1001}"), "{\"CI\":1001}");
    EXPECT_EQ(EncodeDataText(Utf16("{\"n\":\"中文\"}")), "{\"n\":\"\xD6\xD0\xCE\xC4\"}");
    EXPECT_EQ(EncodeDataText(u""), "");
}

TEST(DataText, WritesOtherCharactersAsEscapes)
{
    EXPECT_EQ(EncodeDataText(Utf16("{\"n\":\"中ก가\"}")), "{\"n\":\"\xD6\xD0\\u0e01\\uac00\"}");
    // Outside the basic plane: both halves of the pair.
    EXPECT_EQ(EncodeDataText(Utf16("\"\xF0\x9F\x98\x80\"")), "\"\\ud83d\\ude00\"");
    // A letter the code page would only approximate is kept exactly too.
    EXPECT_EQ(EncodeDataText(Utf16("\"\xC3\x80\"")), "\"\\u00c0\"");
}

TEST(DataText, EscapedTextReadsBackWhole)
{
    const std::u16string page = Utf16("{\"n\":\"中ก\xF0\x9F\x98\x80\\\"x\"}");
    JsonDocument stored;
    ASSERT_TRUE(stored.Load(EncodeDataText(page)));
    const ByteArray name = stored.GetTextW(ByteArray{'n', 0, 0, 0});
    const std::u16string expected = Utf16("中ก\xF0\x9F\x98\x80\"x");
    ASSERT_GE(name.size(), expected.size() * 2);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name.data()), expected.size()), expected);
}

TEST(DataText, LoadReplyIsTheFileUnlessShortAndBroken)
{
    EXPECT_EQ(DataLoadReply(""), "");
    EXPECT_EQ(DataLoadReply("{}"), "{}");
    EXPECT_EQ(DataLoadReply("  \r\n"), "  \r\n");
    const std::string store = "{\"CI\":1001,\"DI\":1000,\"data\":{\"1000\":{}}}";
    EXPECT_EQ(DataLoadReply(store), store);
    const std::string longCut = store.substr(0, 30);
    EXPECT_EQ(DataLoadReply(longCut), longCut);
    EXPECT_EQ(DataLoadReply("{\"CI\":10"), "{\"CI\":10" + std::string(17, ' '));
    // Counted in the page's characters: each two-byte character is one.
    EXPECT_EQ(DataLoadReply("{\"\xD6\xD0\xCE\xC4"), "{\"\xD6\xD0\xCE\xC4" + std::string(21, ' '));
}

}  // namespace
