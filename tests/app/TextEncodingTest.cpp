// The encoding of outside texts decided on a table of real texts: stores the earlier program
// wrote in code page 936 with one to fifty Chinese names, and what editors write in UTF-8, with
// and without the mark, in Chinese, Latin with accents, Cyrillic and Greek.
#include "app/TextEncoding.h"

#include "TestText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Group and item names and paths as users of the earlier program gave them.
const std::vector<std::string> kChineseNames = {
    "系统", "图片", "学习", "工具", "办公", "游戏", "音乐", "视频", "网络", "常用",
    "开发", "设计", "记事本", "计算器", "画图", "微信", "腾讯QQ", "网易云音乐", "百度网盘", "迅雷",
    "酷狗音乐", "爱奇艺", "优酷", "搜狗输入法", "钉钉", "企业微信", "有道词典", "福昕阅读器", "控制面板", "我的电脑",
    "回收站", "命令提示符", "任务管理器", "注册表编辑器", "远程桌面连接", "截图工具", "文档", "下载", "桌面", "资料",
    "项目", "备份", "设置", "浏览器", "谷歌浏览器", "火狐浏览器", "压缩软件", "驱动精灵", "杀毒软件", "关闭显示器",
};

// Backslashes are doubled twice: once for C++ and once for JSON, because Store puts the names into
// its text without escaping them. "D:\\\\" here is "D:\\" in the store and means "D:\". A new
// entry with a backslash or a quote needs the same care.
const std::vector<std::string> kChinesePaths = {
    "D:\\\\软件\\\\微信\\\\WeChat.exe", "C:\\\\Program Files (x86)\\\\腾讯\\\\QQ\\\\Bin\\\\QQ.exe",
    "%qd%\\\\学习\\\\系统\\\\图片.exe", "E:\\\\游戏\\\\英雄联盟\\\\Client.exe", "C:\\\\Users\\\\张伟\\\\桌面\\\\报告.docx",
};

// Names whose bytes in 936 are well-formed UTF-8 of three and four bytes too.
const std::vector<std::string> kUtf8ShapedNames = {"黏胶", "愀琀H"};

// Most of these have only one or two accented letters among ASCII, so there is little in the bytes
// to tell UTF-8 from 936.
const std::vector<std::string> kLatinNames = {
    "Café", "C:\\\\Users\\\\José\\\\Música\\\\app.exe", "Éditeur de texte", "Français", "Größe", "Übersicht",
    "Señor", "Ærøskøbing", "Łódź", "Kraków", "São Paulo", "naïve", "Crème brûlée", "Ångström", "Dvořák",
    "Zürich", "D:\\\\Jeux\\\\Héros\\\\jeu.exe", "Bibliothèque", "Mañana", "Skärmklipp",
};

const std::vector<std::string> kCyrillicNames = {
    "Привет", "Мои документы", "Блокнот", "Калькулятор", "Игры", "Рабочий стол",
    "C:\\\\Users\\\\Иван\\\\Документы\\\\отчёт.docx", "Браузер", "Музыка и видео", "Україна",
};

const std::vector<std::string> kGreekNames = {
    "Ελληνικά", "Σημειωματάριο", "Αριθμομηχανή", "Έγγραφα", "Παιχνίδια",
    "C:\\\\Χρήστες\\\\Γιώργος\\\\έγγραφο.txt", "Μουσική", "Ρυθμίσεις",
};

// A store of the program's form with a group per name, each holding one item.
std::string Store(const std::vector<std::string>& names)
{
    // Each name appears twice, as the group's name and as its item's, and the number 1000 + i
    // serves as the id of both. One name X gives
    // "1000":{"order":0,"name":"X","item":{"1000":{"n":"X","p":"C:\\x.exe"}}} inside "data".
    std::string groups;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string id = std::to_string(1000 + i);
        groups += (i ? "," : "") + std::string("\"") + id + "\":{\"order\":" + std::to_string(i) + ",\"name\":\"" +
                  names[i] + "\",\"item\":{\"" + id + "\":{\"n\":\"" + names[i] + "\",\"p\":\"C:\\\\x.exe\"}}}";
    }
    return "{\"CI\":2000,\"DI\":2000,\"data\":{" + groups + "}}";
}

// One text with the encoding it was made in; "what" names it in the failure message.
struct TableText {
    std::string what;
    std::string bytes;
    TextEncoding encoding;
};

std::vector<TableText> RealTexts()
{
    std::vector<TableText> table;
    // Stores grow one name at a time, from the first name alone to the whole list, so the guess is
    // tried with little evidence as well as with much.
    for (std::size_t count = 1; count <= kChineseNames.size(); ++count) {
        const std::vector<std::string> first(kChineseNames.begin(), kChineseNames.begin() + count);
        table.push_back({"936 store of " + std::to_string(count) + " names", Gbk(Store(first)), TextEncoding::Gbk});
    }
    for (const std::string& name : kChineseNames)
        table.push_back({"936 store named " + name, Gbk(Store({name})), TextEncoding::Gbk});
    for (const std::string& path : kChinesePaths)
        table.push_back({"936 store with " + path, Gbk(Store({path})), TextEncoding::Gbk});
    for (const std::string& name : kUtf8ShapedNames)
        table.push_back({"936 store named " + name, Gbk(Store({name})), TextEncoding::Gbk});
    // Pairs of a script's name, used only in the description, and the names for one store. Each
    // name gets a store of its own, and each script's full list of names gets one more.
    std::vector<std::pair<std::string, std::vector<std::string>>> editors;
    for (const std::string& name : kChineseNames)
        editors.push_back({"Chinese", {name}});
    editors.push_back({"Chinese", kChineseNames});
    for (const std::string& path : kChinesePaths)
        editors.push_back({"Chinese", {path}});
    for (const std::string& name : kLatinNames)
        editors.push_back({"Latin", {name}});
    editors.push_back({"Latin", kLatinNames});
    for (const std::string& name : kCyrillicNames)
        editors.push_back({"Cyrillic", {name}});
    editors.push_back({"Cyrillic", kCyrillicNames});
    for (const std::string& name : kGreekNames)
        editors.push_back({"Greek", {name}});
    editors.push_back({"Greek", kGreekNames});
    for (const auto& [script, names] : editors) {
        // A store of several names is described by its first one.
        const std::string what = "UTF-8 " + script + " " + names.front() + (names.size() > 1 ? " and more" : "");
        table.push_back({what, Store(names), TextEncoding::Utf8});
        // The same text again behind the three-byte UTF-8 mark, so every editor text is tried both
        // ways.
        table.push_back({what + " with the mark", "\xEF\xBB\xBF" + Store(names), TextEncoding::Utf8});
    }
    return table;
}

TEST(TextEncoding, EveryRealTextOfTheTableIsReadInItsOwnEncoding)
{
    const std::vector<TableText> table = RealTexts();
    std::size_t right = 0;
    for (const TableText& text : table) {
        const TextEncodingGuess guess = GuessTextEncoding(text.bytes);
        // rfind with position 0 can match only at the very start, which makes this a test for a
        // prefix.
        const bool marked = text.bytes.rfind("\xEF\xBB\xBF", 0) == 0;
        // Both parts of the guess must be right: a correct encoding still counts as misread if the
        // mark is not measured as 3 bytes, or if one is reported where none stands.
        const bool read = guess.encoding == text.encoding && guess.markSize == (marked ? 3u : 0u);
        right += read;
        // EXPECT rather than ASSERT, so one run reports every misread text and the count printed
        // at the end covers the whole table.
        EXPECT_TRUE(read) << text.what;
    }
    std::printf("read right: %zu of %zu\n", right, table.size());
}

// "what" also becomes the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct GuessCase {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    std::size_t markSize;
};

class GuessTable : public ::testing::TestWithParam<GuessCase> {};

TEST_P(GuessTable, DecidesByTheCharacters)
{
    const TextEncodingGuess guess = GuessTextEncoding(GetParam().bytes);
    EXPECT_EQ(guess.encoding, GetParam().encoding);
    EXPECT_EQ(guess.markSize, GetParam().markSize);
}

// Text that is plain ASCII or empty counts as UTF-8 without a mark. In markBeforeBytesOf936Only
// the last byte, CD, begins a UTF-8 character that never ends, so the text cannot be UTF-8; as 936
// the six bytes form three pairs, the mark's bytes belong to characters, and the mark size is 0.
// In scriptsMixedInOneRun a Cyrillic letter directly before a Greek one speaks for 936, while the
// same two with a space between them in scriptsApart are taken as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Rules, GuessTable,
    ::testing::Values(
        GuessCase{"empty", "", TextEncoding::Utf8, 0}, GuessCase{"ascii", "{\"CI\":1}", TextEncoding::Utf8, 0},
        GuessCase{"markAlone", "\xEF\xBB\xBF", TextEncoding::Utf8, 3},
        GuessCase{"markBeforeBytesOf936Only", "\xEF\xBB\xBF\xCF\xB5\xCD", TextEncoding::Gbk, 0},
        GuessCase{"utf8Only", "\xE8\xAE\xB0\xE4\xBA\x8B", TextEncoding::Utf8, 0},
        GuessCase{"gbkOnly", "\xBC\xC7\xCA\xC2", TextEncoding::Gbk, 0},
        GuessCase{"neither", "\xFF\xFF", TextEncoding::Neither, 0},
        // 黏胶 and 愀琀 in 936: one rare ideograph as UTF-8, then an ASCII letter.
        GuessCase{"gbkAsRareIdeographOfFourBytes", "\"\xF0\xA4\xBD\xBA\"", TextEncoding::Gbk, 0},
        GuessCase{"gbkAsRareIdeographOfThreeBytes", "\"\xE3\xB8\xAC\x48\"", TextEncoding::Gbk, 0},
        // 系统 in 936 reads as two rare Greek signs.
        GuessCase{"gbkAsRareSigns", "\"\xCF\xB5\xCD\xB3\"", TextEncoding::Gbk, 0},
        // 茅 in 936 reads as "é", which stands alone there and inside a word in "Café".
        GuessCase{"accentAlone", "\"\xC3\xA9\"", TextEncoding::Gbk, 0},
        GuessCase{"accentInAWord", "\"Caf\xC3\xA9\"", TextEncoding::Utf8, 0},
        GuessCase{"accentBeforeAWord", "\"\xC3\x89t\xC3\xA9\"", TextEncoding::Utf8, 0},
        GuessCase{"combiningAccentAfterALetter", "\"Cafe\xCC\x81\"", TextEncoding::Utf8, 0},
        GuessCase{"combiningAccentAlone", "\"\xCC\x81\"", TextEncoding::Gbk, 0},
        GuessCase{"scriptsMixedInOneRun", "\"\xD0\x9F\xCE\xB1\"", TextEncoding::Gbk, 0},
        GuessCase{"scriptsApart", "\"\xD0\x9F \xCE\xB1\"", TextEncoding::Utf8, 0},
        GuessCase{"signsAlone", "\"\xC2\xA9 \xC2\xB0\"", TextEncoding::Utf8, 0},
        GuessCase{"emoji", "\"\xF0\x9F\x98\x80\"", TextEncoding::Utf8, 0},
        GuessCase{"privateUse", "\"\xEE\x80\x80\"", TextEncoding::Gbk, 0}),
    [](const ::testing::TestParamInfo<GuessCase>& info) { return std::string(info.param.what); });

}  // namespace
