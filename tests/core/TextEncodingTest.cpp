// The encoding of outside texts, scored on a table of real texts: every name and value of the
// table as an editor writes it (UTF-8 with and without the mark, UTF-16 with the mark) and, where
// code page 936 holds it, as the program and its earlier versions wrote it; each bare, inside a
// data file and inside a settings file read on a system of code page 936 and of 1252; data files
// of every text of a language and of one to fifty Chinese names; and data files of many Chinese
// names with one name of another script.
#include "core/TextEncoding.h"

#include "core/CodePage.h"
#include "core/TextPlausibility.h"
#include "core/Utf8.h"
#include "../texts/RealTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr unsigned kWestern = 1252;
const std::vector<std::string> kChineseNames = {"常用", "微信", "钉钉", "迅雷", "淘宝", "百度网盘"};

std::u16string Utf16(std::string_view utf8)
{
    return codepage::ToUtf16(utf8, codepage::kUtf8);
}

std::string Utf8(std::u16string_view text)
{
    return codepage::FromUtf16(text, codepage::kUtf8);
}

// The text in code page 936, when it holds every character.
std::optional<std::string> Gbk(std::u16string_view text)
{
    std::string bytes;
    std::u16string back;
    if (!codepage::FromUtf16(codepage::kGbk, text.data(), text.size(), bytes) ||
        !codepage::ToUtf16(codepage::kGbk, bytes.data(), bytes.size(), back) || back != text)
        return std::nullopt;
    return bytes;
}

std::string JsonText(std::string_view text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// A data file of the program's form, a group per name, each holding one item of that name.
std::string Store(const std::vector<std::string>& names)
{
    std::string groups;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string id = std::to_string(1000 + i), name = JsonText(names[i]);
        groups += (i ? "," : "") + std::string("\"") + id + "\":{\"order\":" + std::to_string(i) + ",\"name\":" + name +
                  ",\"item\":{\"" + id + "\":{\"o\":0,\"n\":" + name + ",\"p\":\"C:\\\\x.exe\"}}}";
    }
    return "{\"CI\":2000,\"DI\":2000,\"data\":{" + groups + "}}";
}

// A settings file as the program writes it, the value among the usual ones.
std::string CfgFile(std::string_view value)
{
    return "[cfg]\r\nautoStart=1\r\nlanguage=0\r\nwinName=" + std::string(value) +
           "\r\nHotKey=Alt+Space\r\nzoomLevel=100\r\ntop=120\r\nleft=300\r\n";
}

std::string Utf16File(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// One character above ASCII (however often it stands there) whose 936 bytes are one UTF-8
// character too: the same bytes are a text of one character in both, and no reading of the
// whole can tell them apart.
bool IsOneCharacterOfBoth(std::u16string_view text)
{
    char16_t character = 0;
    for (char16_t unit : text) {
        if (unit >= 0x80 && character && unit != character)
            return false;
        if (unit >= 0x80)
            character = unit;
    }
    if (!character)
        return false;
    const std::optional<std::string> bytes = Gbk(std::u16string(1, character));
    return bytes && bytes->size() == 2 &&
           utf8::SequenceLength(reinterpret_cast<const unsigned char*>(bytes->data()), 2) == 2;
}

enum class Written { Utf8, Utf16, Gbk };

struct TableCase {
    std::string what;
    std::string bytes;
    std::u16string text;  // what the bytes hold, mark aside
    Written written;
    unsigned otherCodePage;
};

void AddEditorCases(std::vector<TableCase>& cases, const std::string& what, const std::string& utf8)
{
    const std::u16string text = Utf16(utf8);
    cases.push_back({what + " in UTF-8", utf8, text, Written::Utf8, 0});
    cases.push_back({what + " in UTF-8 with the mark", "\xEF\xBB\xBF" + utf8, text, Written::Utf8, 0});
    for (bool bigEndian : {false, true})
        cases.push_back({what + " in UTF-16 " + (bigEndian ? "BE" : "LE"), Utf16File(text, bigEndian), text, Written::Utf16, 0});
}

std::vector<TableCase> TableCases(const std::vector<RealText>& texts)
{
    std::vector<TableCase> cases;
    for (const RealText& real : texts) {
        const std::string name = "[" + real.language + "] " + real.utf8;
        AddEditorCases(cases, name, real.utf8);
        AddEditorCases(cases, name + ": a data file", Store({real.utf8}));
        for (unsigned system : {0u, kWestern}) {
            const std::string cfg = CfgFile(real.utf8), on = system ? " on 1252" : " on 936";
            cases.push_back({name + ": cfg.ini in UTF-8" + on, cfg, Utf16(cfg), Written::Utf8, system});
            cases.push_back({name + ": cfg.ini in UTF-8 with the mark" + on, "\xEF\xBB\xBF" + cfg, Utf16(cfg), Written::Utf8, system});
        }
        if (const std::optional<std::string> gbk = Gbk(Utf16(real.utf8))) {
            cases.push_back({name + " in 936", *gbk, Utf16(real.utf8), Written::Gbk, 0});
            const std::string store = Store({real.utf8});
            cases.push_back({name + ": a data file in 936", *Gbk(Utf16(store)), Utf16(store), Written::Gbk, 0});
            for (unsigned system : {0u, kWestern}) {
                const std::string cfg = CfgFile(real.utf8);
                cases.push_back({name + ": cfg.ini in 936" + (system ? " on 1252" : " on 936"), *Gbk(Utf16(cfg)), Utf16(cfg),
                                 Written::Gbk, system});
            }
        }
    }
    // A data file of every text of a language, and the program's stores of the first one to
    // fifty Chinese names.
    std::map<std::string, std::vector<std::string>> byLanguage;
    for (const RealText& real : texts)
        byLanguage[real.language].push_back(real.utf8);
    for (const auto& [language, names] : byLanguage) {
        const std::string name = "[" + language + "] every text in a data file";
        AddEditorCases(cases, name, Store(names));
        std::vector<std::string> held;
        for (const std::string& text : names) {
            if (Gbk(Utf16(text)))
                held.push_back(text);
        }
        if (!held.empty())
            cases.push_back({name + ", those 936 holds in 936", *Gbk(Utf16(Store(held))), Utf16(Store(held)), Written::Gbk, 0});
    }
    const std::vector<std::string>& chinese = byLanguage["zh-Hans"];
    for (std::size_t count = 1; count <= std::min<std::size_t>(50, chinese.size()); ++count) {
        const std::string store = Store({chinese.begin(), chinese.begin() + static_cast<std::ptrdiff_t>(count)});
        cases.push_back({"the first " + std::to_string(count) + " Chinese names in a data file in 936", *Gbk(Utf16(store)),
                         Utf16(store), Written::Gbk, 0});
    }
    // One unusual name among many Chinese ones, as an editor and as the program writes them.
    for (const RealText& real : texts) {
        if (real.language.starts_with("zh-Han") || real.language == "ja")
            continue;
        std::vector<std::string> names = kChineseNames;
        names.push_back(real.utf8);
        const std::string store = Store(names), name = "[" + real.language + "] " + real.utf8 + " among Chinese names";
        cases.push_back({name + " in UTF-8", store, Utf16(store), Written::Utf8, 0});
        if (const std::optional<std::string> gbk = Gbk(Utf16(store)))
            cases.push_back({name + " in 936", *gbk, Utf16(store), Written::Gbk, 0});
    }
    return cases;
}

TEST(TextEncoding, EveryRealTextOfTheTableIsReadAsWritten)
{
    const std::vector<RealText> texts = ReadRealTexts();
    ASSERT_GE(texts.size(), 1000u);
    const std::vector<TableCase> cases = TableCases(texts);
    std::size_t right = 0;
    std::string misses;
    for (const TableCase& c : cases) {
        const TextEncodingGuess guess = GuessTextEncoding(c.bytes, c.otherCodePage);
        const std::u16string read = ReadGuessedText(c.bytes, guess, c.otherCodePage);
        if (read == c.text) {
            ++right;
            continue;
        }
        misses += "  " + c.what + " -> " + Utf8(read) + (guess.doubtful ? " (doubted: kept aside before a save)\n" : "\n");
        // Only a text of one character of both may be read otherwise, and never surely.
        EXPECT_TRUE(c.written == Written::Gbk && IsOneCharacterOfBoth(c.text)) << c.what;
        EXPECT_TRUE(guess.doubtful) << c.what;
    }
    std::printf("real texts read as written: %zu of %zu (%zu texts)\n%s", right, cases.size(), texts.size(),
                misses.c_str());
}

// Every one-character name of code page 936 whose bytes are one UTF-8 character as well: the
// ones read as UTF-8 are listed; none is read so surely, so a save keeps the file aside first.
TEST(TextEncoding, OneCharacterNamesOfBothAreListedAndNeverReadSurely)
{
    struct Context {
        const char* before;
        const char* after;
    };
    const Context contexts[] = {{"", ""},      {"A", ""},   {"", "A"},  {"QQ", ""}, {"", "TV"}, {"Win", ""},
                                {"", "Pro"},   {"3", ""},   {"", "2"},  {"X ", ""}, {"", " X"}};
    for (const Context& context : contexts) {
        std::size_t names = 0, asUtf8 = 0;
        std::string listed;
        for (int lead = 0xB0; lead <= 0xF7; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                const std::string character{static_cast<char>(lead), static_cast<char>(trail)};
                std::u16string unit;
                if (!codepage::ToUtf16(codepage::kGbk, character.data(), 2, unit) || unit.size() != 1 || unit[0] < 0x4E00)
                    continue;
                ++names;
                const std::string bytes = std::string(context.before) + character + context.after;
                const std::string file = *Gbk(Utf16(Store({Utf8(codepage::ToUtf16(bytes))})));
                for (int form = 0; form < 2; ++form) {
                    const std::string& text = form == 0 ? bytes : file;
                    const TextEncodingGuess guess = GuessTextEncoding(text);
                    if (ReadGuessedText(text, guess) == codepage::ToUtf16(text))
                        continue;
                    EXPECT_TRUE(guess.doubtful) << Utf8(codepage::ToUtf16(bytes));
                    EXPECT_TRUE(IsOneCharacterOfBoth(codepage::ToUtf16(text))) << Utf8(codepage::ToUtf16(bytes));
                    if (form == 0) {
                        ++asUtf8;
                        listed += " " + Utf8(unit) + "=" + Utf8(ReadGuessedText(text, guess));
                    }
                }
            }
        }
        std::printf("\"%s?%s\": %zu of %zu Chinese characters read as UTF-8, each doubted:%s\n", context.before,
                    context.after, asUtf8, names, *context.before || *context.after ? "" : listed.c_str());
    }
}

struct GuessCase {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    std::size_t markSize;
    bool doubtful;
};

class GuessTable : public ::testing::TestWithParam<GuessCase> {};

TEST_P(GuessTable, DecidesByTheWholeText)
{
    const TextEncodingGuess guess = GuessTextEncoding(GetParam().bytes);
    EXPECT_EQ(guess.encoding, GetParam().encoding);
    EXPECT_EQ(guess.markSize, GetParam().markSize);
    EXPECT_EQ(guess.doubtful, GetParam().doubtful);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GuessTable,
    ::testing::Values(
        GuessCase{"empty", "", TextEncoding::Utf8, 0, false},
        GuessCase{"ascii", "{\"CI\":1}", TextEncoding::Utf8, 0, false},
        GuessCase{"markAlone", "\xEF\xBB\xBF", TextEncoding::Utf8, 3, false},
        GuessCase{"markBeforeBytesOf936Only", "\xEF\xBB\xBF\xCF\xB5\xCD", TextEncoding::Gbk, 0, true},
        GuessCase{"utf16LittleEndian", std::string("\xFF\xFE{\0", 4), TextEncoding::Utf16LittleEndian, 2, false},
        GuessCase{"utf16BigEndian", std::string("\xFE\xFF\0{", 4), TextEncoding::Utf16BigEndian, 2, false},
        GuessCase{"utf16CutInAUnit", std::string("\xFF\xFE{\0{", 5), TextEncoding::Utf16LittleEndian, 2, true},
        GuessCase{"utf8Only", "\xE8\xAE\xB0\xE4\xBA\x8B", TextEncoding::Utf8, 0, false},
        GuessCase{"gbkOnly", "\xBC\xC7\xCA\xC2", TextEncoding::Gbk, 0, false},
        GuessCase{"neither", "\xFF\xFF", TextEncoding::Neither, 0, true},
        // 黏胶 and 愀琀 in 936: one rare ideograph as UTF-8, then an ASCII letter.
        GuessCase{"gbkAsRareIdeographOfFourBytes", "\"\xF0\xA4\xBD\xBA\"", TextEncoding::Gbk, 0, false},
        GuessCase{"gbkAsRareIdeographOfThreeBytes", "\"\xE3\xB8\xAC\x48\"", TextEncoding::Gbk, 0, false},
        // 系统 in 936 reads as two rare Greek signs, 图片 as letters of two scripts.
        GuessCase{"gbkAsRareSigns", "\"\xCF\xB5\xCD\xB3\"", TextEncoding::Gbk, 0, false},
        GuessCase{"gbkAsMixedScripts", "\"\xCD\xBC\xC6\xAC\"", TextEncoding::Gbk, 0, false},
        // 茅 in 936 is "é": alone, either is a word; inside a word only the letter is.
        GuessCase{"accentAlone", "\"\xC3\xA9\"", TextEncoding::Utf8, 0, true},
        GuessCase{"accentEndingAWord", "\"Caf\xC3\xA9\"", TextEncoding::Utf8, 0, true},
        GuessCase{"accentInAWord", "\"Caf\xC3\xA9s\"", TextEncoding::Utf8, 0, false},
        GuessCase{"accentBeforeAWord", "\"\xC3\x89t\xC3\xA9\"", TextEncoding::Utf8, 0, false},
        GuessCase{"accentsWithoutPlainLetters", "\"\xC3\xA9\xC3\xA8\"", TextEncoding::Gbk, 0, false},
        GuessCase{"combiningAccentAfterALetter", "\"Cafe\xCC\x81\"", TextEncoding::Utf8, 0, true},
        GuessCase{"combiningAccentAlone", "\"\xCC\x81\"", TextEncoding::Gbk, 0, false},
        GuessCase{"scriptsMixedInOneRun", "\"\xD0\x9F\xCE\xB1\"", TextEncoding::Gbk, 0, false},
        GuessCase{"scriptsApart", "\"\xD0\x9F \xCE\xB1\"", TextEncoding::Utf8, 0, true},
        GuessCase{"signsAlone", "\"\xC2\xA9 \xC2\xB0\"", TextEncoding::Utf8, 0, true},
        GuessCase{"emoji", "\"\xF0\x9F\x98\x80\"", TextEncoding::Utf8, 0, false},
        GuessCase{"privateUse", "\"\xEE\x80\x80\"", TextEncoding::Gbk, 0, false},
        // 小邪写 in 936 is "Сад": three characters of one row are one alphabet.
        GuessCase{"oneAlphabetAsOneRow", "\"\xD0\xA1\xD0\xB0\xD0\xB4\"", TextEncoding::Utf8, 0, false},
        // What the world sends: a zero byte, a line separator, replacement patterns, a trail
        // byte that is "\".
        GuessCase{"zeroByte", std::string("{\0}", 3), TextEncoding::Utf8, 0, false},
        GuessCase{"lineSeparator", "\"\xE7\xAC\xAC\xE4\xB8\x80\xE2\x80\xA8\xE7\xAC\xAC\xE4\xBA\x8C\"", TextEncoding::Utf8, 0, false},
        GuessCase{"replacementPatterns", "\"{rand} $& $1 \xE5\xBE\xAE\xE4\xBF\xA1\"", TextEncoding::Utf8, 0, false},
        GuessCase{"trailByteBackslash", "\"\x81\x5C\x81\x5C\"", TextEncoding::Gbk, 0, false}),
    [](const ::testing::TestParamInfo<GuessCase>& info) { return std::string(info.param.what); });

// On a Western system a text that is not UTF-8 is read in the system's code page unless its
// 936 reading is the more plausible.
struct WesternCase {
    const char* what;
    std::string utf8;
    unsigned writtenIn;
};

class WesternTable : public ::testing::TestWithParam<WesternCase> {};

TEST_P(WesternTable, ReadsTheSettingsFileInItsOwnCodePage)
{
    const std::u16string text = Utf16(CfgFile(GetParam().utf8));
    const std::string bytes = codepage::FromUtf16(text, GetParam().writtenIn);
    const TextEncodingGuess guess = GuessTextEncoding(bytes, kWestern);
    EXPECT_EQ(ReadGuessedText(bytes, guess, kWestern), text);
    EXPECT_FALSE(guess.doubtful);
}

INSTANTIATE_TEST_SUITE_P(Texts, WesternTable,
                         ::testing::Values(WesternCase{"accentInAWord", "Param\xC3\xA8tres", kWestern},
                                           WesternCase{"accentAtTheEnd", "Caf\xC3\xA9", kWestern},
                                           WesternCase{"sharpS", "Gr\xC3\xB6\xC3\x9F" "e", kWestern},
                                           WesternCase{"signs", "\xC2\xA9 2024 \xC2\xB1" "5\xC2\xB0", kWestern},
                                           WesternCase{"chinese", "\xE6\x88\x91\xE7\x9A\x84\xE9\x9D\xA2\xE6\x9D\xBF", 936},
                                           WesternCase{"chineseWithTrailA0", "\xE4\xBB\xA9x\xE4\xBB\xA9", 936}),
                         [](const ::testing::TestParamInfo<WesternCase>& info) { return std::string(info.param.what); });

TEST(TextEncoding, TheTextIsReadWithoutItsMark)
{
    const std::string marked = "\xEF\xBB\xBF{\"n\":\"\xE4\xB8\xAD\"}";
    EXPECT_EQ(ReadGuessedText(marked, GuessTextEncoding(marked)), u"{\"n\":\"\u4e2d\"}");
    const std::string big = Utf16File(u"{\"n\":\"\u4e2d\"}", true);
    EXPECT_EQ(ReadGuessedText(big, GuessTextEncoding(big)), u"{\"n\":\"\u4e2d\"}");
    const std::string cut = std::string("\xFF\xFE{\0", 4) + "x";
    EXPECT_EQ(ReadGuessedText(cut, GuessTextEncoding(cut)), u"{");
}

TEST(TextPlausibility, WeighsTheCharactersWhereTheyStand)
{
    EXPECT_EQ(TextPlausibility(u"plain"), 100);
    EXPECT_EQ(TextPlausibility(u"\u5e38\u7528"), 100);  // 常用
    EXPECT_LT(TextPlausibility(u"Caf\u8305s"), 0);      // 茅 inside a word
    EXPECT_EQ(TextPlausibility(u"Caf\u00e9s"), 100);
    EXPECT_LT(TextPlausibility(u"\u041f\u03b1"), 0);   // Пα
    EXPECT_LT(TextPlausibility(u"\ue000"), 0);
    EXPECT_LT(TextPlausibility(u"\x85"), 0);
    EXPECT_LT(TextPlausibility(u"\x81\xA0x\x81\xA0"), 0);  // controls among signs stay controls
    EXPECT_LT(TextPlausibility(std::u16string(1, u'\xD800')), 0);
}

// A long text is weighed a piece at a time, to the same measure.
TEST(TextPlausibility, WeighsALongTextAsItsParts)
{
    const std::u16string line = u"Caf\u00e9 \u5e38\u7528 \u041f\u03b1\r\n";
    std::u16string text;
    while (text.size() < 100000)
        text += line;
    EXPECT_DOUBLE_EQ(TextPlausibility(text), TextPlausibility(line));
    std::u16string unbroken;
    while (unbroken.size() < 100000)
        unbroken += u"\U0001F600";
    EXPECT_EQ(TextPlausibility(unbroken), TextPlausibility(u"\U0001F600"));
}

}  // namespace
