#include "launcher/PageConfig.h"

#include "../texts/RealTexts.h"
#include "core/CodePage.h"
#include "json/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    EXPECT_EQ(BuildPageConfigJson(Record(), true, "f00d"),
              "{\"isAdmin\":true,\"getTitle\":\"Orvi\",\"listType\":1,\"layoutType\":2,\"listTypeIcon\":0,"
              "\"tipTool\":true,\"tipToolName\":false,\"tipToolPath\":false,\"tipToolParam\":false,"
              "\"tipToolKey\":false,\"tipToolPriority\":false,\"tipToolRemark\":false,"
              "\"disableDoubleClickRun\":false,\"mouseMiddleRunAll\":false,\"disableTabHover\":false,"
              "\"mouseWheelTab\":false,\"winOpacity\":95,\"enableTabHoverDelay\":false,\"tabHoverDelay\":0,"
              "\"rightDoublelclickHide\":false,\"layoutLeftWidth\":120,\"dblclickNewCategory\":false,"
              "\"dblclickReName\":false,\"topGroupTip\":false,\"topBtnSearch\":false,\"topBtnMenu\":false,"
              "\"topBtnClose\":false,\"fullScreenMode\":false,\"layouNameLine\":0,\"searchPath\":false,"
              "\"searchRemark\":false,\"searchCondFirstLetter\":false,\"searchCondPinyin\":true,\"soList\":[],"
              "\"addressToken\":\"f00d\"}");
}

TEST(PageConfig, TabHoverIsTheSettingsOpposite)
{
    ConfigRecord config = Record();
    JsonDocument page;
    ASSERT_TRUE(page.Load(BuildPageConfigJson(config, false, "")));
    EXPECT_FALSE(page.GetBool("disableTabHover"));
    config.disableTabHover = 0;
    ASSERT_TRUE(page.Load(BuildPageConfigJson(config, false, "")));
    EXPECT_TRUE(page.GetBool("disableTabHover"));
}

TEST(PageConfig, SearchEnginesAreTheLinesOfFiveParts)
{
    ConfigRecord config = Record();
    config.soList = "g|Go| TRUE |g.ico|https://g/?q=%s\nshort|line|true|x\n\nb|Bi|false|b.ico|https://b/?q=";
    JsonDocument page;
    ASSERT_TRUE(page.Load(BuildPageConfigJson(config, false, "")));
    ASSERT_EQ(page.GetCount("soList"), 2);
    EXPECT_EQ(page.ToText("soList[0]"),
              "{\"key\":\"g\",\"name\":\"Go\",\"encode\":false,\"ico\":\"g.ico\",\"url\":\"https://g/?q=%s\"}");
    EXPECT_EQ(page.GetText("soList[1].key"), "b");
    config.soList = "k|n|TRUE|i|u";
    ASSERT_TRUE(page.Load(BuildPageConfigJson(config, false, "")));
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

// 黏胶, 愀琀, 系统 and 图片 are bytes of 936 that are well-formed UTF-8 too, whose 936 reading
// a load finds the likelier: they stay. 楼, 猫 and 啤 alone read as "¥", "è" and "ơ" in UTF-8
// about as well: they go as escapes.
TEST(DataText, BytesALoadWouldNotSurelyReadAs936AreWrittenAsEscapes)
{
    EXPECT_EQ(EncodeDataText(Utf16("{\"n\":\"黏胶\"}")), "{\"n\":\"\xF0\xA4\xBD\xBA\"}");
    EXPECT_EQ(EncodeDataText(Utf16("{\"n\":\"愀琀H\"}")), "{\"n\":\"\xE3\xB8\xAC\x48H\"}");
    EXPECT_EQ(EncodeDataText(Utf16("{\"n\":\"系统\",\"m\":\"图片\"}")),
              "{\"n\":\"\xCF\xB5\xCD\xB3\",\"m\":\"\xCD\xBC\xC6\xAC\"}");
    EXPECT_EQ(EncodeDataText(Utf16("{\"n\":\"楼\"}")), "{\"n\":\"\\u697c\"}");
    EXPECT_EQ(EncodeDataText(Utf16("{\"n\":\"猫\",\"m\":\"ก\"}")), "{\"n\":\"\\u732b\",\"m\":\"\\u0e01\"}");
    EXPECT_EQ(EncodeDataText(Utf16("{\"n\":\"啤\"}")), "{\"n\":\"\\u5564\"}");
    // Beside bytes that UTF-8 cannot read, the code page's bytes stay.
    EXPECT_EQ(EncodeDataText(Utf16("{\"n\":\"楼\",\"m\":\"中文\"}")),
              "{\"n\":\"\xC2\xA5\",\"m\":\"\xD6\xD0\xCE\xC4\"}");
}

// Every character of code page 936 (its two-byte characters and the one-byte euro sign).
std::vector<std::u16string> CodePageCharacters()
{
    std::vector<std::u16string> characters{u"\u20AC"};
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            std::u16string unit;
            std::string back;
            if (codepage::ToUtf16(codepage::kGbk, bytes.data(), bytes.size(), unit) && unit.size() == 1 &&
                codepage::FromUtf16(codepage::kGbk, unit.data(), unit.size(), back) && back == bytes)
                characters.push_back(unit);
        }
    }
    return characters;
}

// Whether UTF-8 could read a pair depends only on what each byte of it is to UTF-8: two
// characters of each kind of lead byte and trail byte stand for all.
std::vector<std::u16string> OfEveryByteKind(const std::vector<std::u16string>& characters)
{
    const auto kind = [](unsigned char byte) {
        constexpr unsigned char kBounds[] = {0x80, 0x90, 0xA0, 0xC0, 0xC2, 0xE0, 0xE1, 0xED, 0xEE, 0xF0, 0xF1, 0xF4, 0xF5};
        int k = 0;
        for (unsigned char bound : kBounds)
            k += byte >= bound;
        return k;
    };
    std::vector<std::u16string> chosen;
    std::vector<int> seen(14 * 14, 0);
    for (const std::u16string& character : characters) {
        const std::string bytes = codepage::FromUtf16(character);
        const int pairKind = kind(bytes[0]) * 14 + (bytes.size() > 1 ? kind(bytes[1]) : 0);
        if (seen[pairKind]++ < 2)
            chosen.push_back(character);
    }
    return chosen;
}

std::u16string StoreText(const std::u16string& name)
{
    return u"{\"data\":{\"1\":{\"name\":\"a" + name + u"b\"}}}";
}

// The text as the page reads it: every "\\u" escape decoded, the other escapes left.
std::u16string PageReading(std::u16string text)
{
    for (std::size_t at = text.find(u'\\'); at != std::u16string::npos; at = text.find(u'\\', at + 1)) {
        if (text[at + 1] != u'u') {
            ++at;
            continue;
        }
        const std::string hex(text.begin() + static_cast<std::ptrdiff_t>(at) + 2,
                              text.begin() + static_cast<std::ptrdiff_t>(at) + 6);
        text.replace(at, 6, 1, static_cast<char16_t>(std::stoul(hex, nullptr, 16)));
    }
    return text;
}

// A save loads back as the text saved, and never in doubt (it would be kept aside at the next).
bool LoadsBackSure(const std::u16string& page)
{
    const DataLoad load = DataLoadReply(EncodeDataText(page));
    return PageReading(load.reply) == page && !load.doubtful;
}

TEST(DataText, EverySaveOfTheCodePagesCharactersLoadsBackAsSaved)
{
    const std::vector<std::u16string> characters = CodePageCharacters();
    ASSERT_GT(characters.size(), 21000u);
    for (const std::u16string& character : characters) {
        const std::u16string page = StoreText(character);
        ASSERT_TRUE(LoadsBackSure(page)) << static_cast<unsigned>(character[0]);
    }
    const std::vector<std::u16string> kinds = OfEveryByteKind(characters);
    for (const std::u16string& first : kinds) {
        for (const std::u16string& second : kinds) {
            const std::u16string page = StoreText(first + second);
            ASSERT_TRUE(LoadsBackSure(page)) << static_cast<unsigned>(first[0]) << " " << static_cast<unsigned>(second[0]);
        }
    }
}

// A text as a JSON string's content.
std::u16string JsonEscaped(const std::string& utf8)
{
    std::u16string escaped;
    for (char16_t unit : Utf16(utf8.c_str())) {
        if (unit == u'\\' || unit == u'"')
            escaped += u'\\';
        escaped += unit;
    }
    return escaped;
}

// Names of many scripts, and Chinese names beside one of another script.
TEST(DataText, EverySaveOfRealNamesLoadsBackAsSaved)
{
    const std::vector<RealText> texts = ReadRealTexts();
    ASSERT_GE(texts.size(), 1000u);
    std::u16string chinese;
    for (const RealText& text : texts) {
        if (text.language == "zh-Hans" && chinese.size() < 40)
            chinese += JsonEscaped(text.utf8) + u"\",\"";
    }
    for (const RealText& text : texts) {
        const std::u16string name = JsonEscaped(text.utf8);
        EXPECT_TRUE(LoadsBackSure(StoreText(name))) << text.utf8;
        EXPECT_TRUE(LoadsBackSure(StoreText(chinese + name))) << text.utf8;
    }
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

// ---- reading the data file ----

std::u16string Reply(std::string_view bytes)
{
    return DataLoadReply(bytes).reply;
}

std::u16string Fault(const char* why)
{
    return Utf16((std::string("\"") + why + "\"").c_str());
}

std::string StoreNamed(const std::string& name)
{
    return "{\"CI\":1001,\"DI\":1001,\"data\":{\"1000\":{\"order\":0,\"name\":\"" + name +
           "\",\"item\":{\"1000\":{\"n\":\"x\"}}}}}";
}

TEST(DataText, ATextFileIsAnsweredAsItStandsShortOrNot)
{
    EXPECT_EQ(Reply(""), u"");
    EXPECT_EQ(Reply("{}"), u"{}");
    EXPECT_EQ(Reply("  \r\n"), u"  \r\n");
    EXPECT_EQ(Reply("{\"CI\":10"), u"{\"CI\":10");
    EXPECT_EQ(Reply("{data:{1:{item:{2:{}}}}}"), u"{data:{1:{item:{2:{}}}}}");
    const std::string store = StoreNamed("G");
    EXPECT_EQ(Reply(store), Utf16(store.c_str()));
}

// Real texts of code page 936: group and item names, paths. The first four are well-formed
// UTF-8 as well, of two-byte sequences alone; "乗" ends in the byte of "\".
class GbkDataText : public ::testing::TestWithParam<const char*> {};

TEST_P(GbkDataText, ReadsAsCodePage936)
{
    const std::string store = StoreNamed(GetParam());
    EXPECT_EQ(Reply(codepage::FromUtf16(Utf16(store.c_str()))), Utf16(store.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Texts, GbkDataText,
                         ::testing::Values("系统", "图片", "学习", "圆", "乗", "记事本", "关闭显示器", "游戏中心",
                                           "系统工具 图片 学习资料", "列夫·托尔斯泰", "１２３：「全角」",
                                           "繁體：系統設定", "D:\\\\软件\\\\微信\\\\WeChat.exe",
                                           "C:\\\\Program Files (x86)\\\\腾讯\\\\QQ\\\\Bin\\\\QQ.exe",
                                           "%qd%\\\\学习\\\\系统\\\\图片.exe"));

// What a text editor writes: UTF-8, with or without the byte-order mark, read as UTF-8 even
// where the bytes are code page 936 too (all but "记事本" and "Café 中" are).
class Utf8DataText : public ::testing::TestWithParam<const char*> {};

TEST_P(Utf8DataText, ReadsAsUtf8)
{
    const std::string store = StoreNamed(GetParam());
    EXPECT_EQ(Reply(store), Utf16(store.c_str()));
    EXPECT_EQ(Reply("\xEF\xBB\xBF" + store), Utf16(store.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8DataText,
                         ::testing::Values("记事本", "中文", "记事本笔", "系统", "列夫·托尔斯泰", "Café 中", "Café",
                                           "C:\\\\Users\\\\José\\\\Música\\\\app.exe", "Блокнот", "Ελληνικά",
                                           "D:\\\\软件\\\\微信.exe", "中ก가\xF0\x9F\x98\x80"));

// An editor's UTF-16 with its mark, in either byte order, the mark dropped.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST(DataText, Utf16WithItsMarkIsReadInItsByteOrder)
{
    const std::u16string store = Utf16(StoreNamed("记事本 Блокнот ก\xF0\x9F\x98\x80 \xE2\x80\xA8").c_str());
    for (bool bigEndian : {false, true}) {
        const DataLoad load = DataLoadReply(Utf16Bytes(store, bigEndian));
        EXPECT_EQ(load.reply, store) << bigEndian;
        EXPECT_FALSE(load.doubtful);
        EXPECT_EQ(Reply(Utf16Bytes(std::u16string(u"{}\0", 3), bigEndian)), Fault("the data file holds a zero character at offset 6"));
        // Cut inside its last unit: read without it, in doubt.
        const std::string cut = Utf16Bytes(store, bigEndian);
        EXPECT_EQ(DataLoadReply(cut.substr(0, cut.size() - 1)).reply, store.substr(0, store.size() - 1));
        EXPECT_TRUE(DataLoadReply(cut.substr(0, cut.size() - 1)).doubtful);
    }
}

struct DoubtCase {
    const char* bytes;
    const char* readingUtf8;
    bool doubtful;
};

class DataTextDoubt : public ::testing::TestWithParam<DoubtCase> {};

TEST_P(DataTextDoubt, AReadingThatMayNotBeWhatWasWrittenIsSaidSo)
{
    const DataLoad load = DataLoadReply(GetParam().bytes);
    EXPECT_EQ(load.reply, Utf16(GetParam().readingUtf8));
    EXPECT_EQ(load.doubtful, GetParam().doubtful);
}

INSTANTIATE_TEST_SUITE_P(Texts, DataTextDoubt,
                         ::testing::Values(DoubtCase{"{\"n\":\"x\"}", "{\"n\":\"x\"}", false},
                                           // 系统 in 936, and in UTF-8
                                           DoubtCase{"{\"n\":\"\xCF\xB5\xCD\xB3\"}", "{\"n\":\"系统\"}", false},
                                           DoubtCase{"{\"n\":\"系统\"}", "{\"n\":\"系统\"}", false},
                                           // 楼 in 936, or "¥" in UTF-8
                                           DoubtCase{"{\"n\":\"\xC2\xA5\"}", "{\"n\":\"¥\"}", true},
                                           // "Café" in UTF-8, or "Caf" and 茅 in 936
                                           DoubtCase{"{\"n\":\"Café\"}", "{\"n\":\"Café\"}", true},
                                           DoubtCase{"{\"n\":\"Cafés\"}", "{\"n\":\"Cafés\"}", false},
                                           // a UTF-8 mark before bytes that are not UTF-8
                                           DoubtCase{"\xEF\xBB\xBF{\"n\":\"\xD6\xD0\"}", "锘縶\"n\":\"中\"}", true}));

TEST(DataText, AZeroByteAnywhereIsAFault)
{
    EXPECT_EQ(Reply(std::string("\0\0\0\0{\"CI\":1001}", 15)), Fault("the data file holds a zero byte at offset 0"));
    std::string store = StoreNamed("系统");
    store[7] = '\0';
    EXPECT_EQ(Reply(store), Fault("the data file holds a zero byte at offset 7"));
    EXPECT_EQ(Reply(StoreNamed("G") + std::string(1, '\0')), Fault("the data file holds a zero byte at offset 86"));
}

TEST(DataText, BytesThatAreNeitherUtf8Nor936AreAFault)
{
    for (const char* bytes : {"\xFF", "{\"n\":\"\xC3(\"}", "{\"n\":\"\x81", "{\"n\":\"\xE8\xAE\xB0\xFF\"}"})
        EXPECT_EQ(Reply(bytes), Fault("the data file is neither UTF-8 nor code page 936 text")) << bytes;
}

}  // namespace
