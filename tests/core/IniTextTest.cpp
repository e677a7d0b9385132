/*
 * Tests the settings-file text logic on bytes in memory, mostly through tables of cases. An
 * IniText is built from a file's bytes and the number of one further code page it may be in, and
 * then answers reads in program text, which is code page 936. Edits do not change the object: they
 * return the bytes of a new file, or nothing when the file's encoding cannot hold the value. A
 * caller then asks ReadsBack whether those bytes would still be read as meant, and can turn to
 * InUtf16 when they would not. The last tests cover the helpers for numbers, structs and lists cut
 * to a buffer.
 */
#include "core/IniText.h"

#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr unsigned kWesternPage = 1252;

// Program text (936) of a UTF-8 literal.
std::string ProgramText(std::string_view utf8)
{
    return codepage::FromUtf16(codepage::ToUtf16(utf8, codepage::kUtf8), codepage::kGbk);
}

// Builds the expected UTF-16 file: the mark first, then every code unit split into its two bytes
// by hand, so the result does not depend on the machine's byte order. 中 is U+4E2D and becomes 2D
// 4E, or 4E 2D in big-endian order.
std::string WideFile(std::string_view utf8, bool bigEndian = false)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : codepage::ToUtf16(utf8, codepage::kUtf8)) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// The file is a std::string because one case has a zero byte in it. An absent value means that no
// value was found, which is not the same as an empty one: k="" in quotes gives an empty string.
struct ReadCase {
    const char* what;
    std::string file;
    const char* section;
    std::string key;
    std::optional<std::string> value;  // program text
    unsigned otherCodePage = 0;
};

class IniTextRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniTextRead, FindsTheValueAsTheProfileFunctionsDo)
{
    const IniText text(GetParam().file, GetParam().otherCodePage);
    EXPECT_EQ(text.Value(GetParam().section, GetParam().key), GetParam().value);
}

// Blanks around names and values are dropped, then one pair of like quotes, so a blank inside the
// quotes stays. The first section of a name and the first entry of a key decide, even when that
// section lacks the key or that entry has no equals sign. In gbkTrailByteBracket the byte 5D is
// the second half of a character and must not close the header. The zero-byte case has 5 + 5 + 2 =
// 12 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniTextRead,
    testing::Values(
        ReadCase{"plain", "[cfg]\r\nk=v\r\n", "cfg", "k", "v"},
        ReadCase{"asciiCaseAndBlanks", "[ CFG ]\r\n\t K \t= v w \x1A\r\n", " cfg", "k ", "v w"},
        ReadCase{"missingKey", "[cfg]\r\nk=v\r\n", "cfg", "j", std::nullopt},
        ReadCase{"missingSection", "[cfg]\r\nk=v\r\n", "other", "k", std::nullopt},
        ReadCase{"likeQuotesDropped", "[a]\r\nk=\"v \"\r\n", "a", "k", "v "},
        ReadCase{"singleQuotesDropped", "[a]\r\nk='v'\r\n", "a", "k", "v"},
        ReadCase{"unlikeQuotesKept", "[a]\r\nk=\"v'\r\n", "a", "k", "\"v'"},
        ReadCase{"aQuoteAloneKept", "[a]\r\nk=\"\r\n", "a", "k", "\""},
        ReadCase{"emptyQuotes", "[a]\r\nk=\"\"\r\n", "a", "k", ""},
        ReadCase{"firstSectionOnly", "[a]\r\nk=1\r\n[A]\r\nk=2\r\nj=3\r\n", "a", "j", std::nullopt},
        ReadCase{"firstEntryOnly", "[a]\nk=1\nk=2\n", "a", "k", "1"},
        ReadCase{"carriageReturnsEndLines", "[a]\rk=1\rj=2", "a", "j", "2"},
        ReadCase{"beforeAnySection", "k=0\r\n[a]\r\nk=1\r\n", "", "k", "0"},
        ReadCase{"anEntryWithoutEqualsHasNoValue", "[a]\r\nk\r\nk=2\r\n", "a", "k", std::nullopt},
        ReadCase{"aCommentIsAnEntry", "[a]\r\n;k=1\r\n", "a", ";k", "1"},
        ReadCase{"anOpenBracketAloneIsAnEntry", "[a]\r\n[u=1\r\n", "a", "[u", "1"},
        ReadCase{"textAfterTheHeader", "[v]junk\r\nk=1\r\n", "v", "k", "1"},
        ReadCase{"zeroByteEndsTheValue", std::string("[a]\r\nk=x\0y\r\n", 12), "a", "k", "x"},
        ReadCase{"secondEqualsInTheValue", "[a]\r\nx=y=z\r\n", "a", "x", "y=z"},
        ReadCase{"ideographicSpaceIsNoBlank", "[a]\r\nk=\xE3\x80\x80v\r\n", "a", "k", "\xA1\xA1v"},
        ReadCase{"gbkFile", "[\xC5\xE4\xD6\xC3]\r\n\xBC\xFC=\xD6\xD0\xCE\xC4\r\n", "\xC5\xE4\xD6\xC3", "\xBC\xFC", "\xD6\xD0\xCE\xC4"},
        ReadCase{"gbkTrailByteBracket", "[\x81\x5D]\r\nk=\x81\x5C\r\n", "\x81\x5D", "k", "\x81\x5C"},
        ReadCase{"utf8WithoutMark", "[cfg]\r\nwinName=我的面板\r\n", "cfg", "winName", ProgramText("我的面板")},
        ReadCase{"utf8WithMark", "\xEF\xBB\xBF[cfg]\r\nwinName=我的面板\r\n", "cfg", "winName", ProgramText("我的面板")},
        ReadCase{"utf8OnAWesternSystem", "[cfg]\r\nwinName=Caf\xC3\xA9 中\r\n", "cfg", "winName", ProgramText("Café 中"), kWesternPage},
        ReadCase{"utf16LittleEndian", WideFile("[cfg]\r\nwinName=我的面板\r\n"), "cfg", "winName", ProgramText("我的面板")},
        ReadCase{"utf16BigEndian", WideFile("[cfg]\nwinName=我的面板", true), "cfg", "winName", ProgramText("我的面板")},
        ReadCase{"westernFile", "[cfg]\r\nwinName=Param\xE8tres\r\n", "cfg", "winName", ProgramText("Paramètres"), kWesternPage},
        ReadCase{"outside936", "[cfg]\r\nwinName=\xEA\xB0\x80\r\n", "cfg", "winName", "?"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.what); });

// A line that starts with a semicolon is left out of the listing, although Value finds it as an
// entry when asked for ";x". Blanks around the equals sign are dropped, and a line without one is
// kept.
TEST(IniText, ListsASectionsEntriesButCommentsAndBlankLines)
{
    const IniText text("[s]\r\n a = 1 \r\nb=\r\nc\r\n\r\n;x=1\r\n[t]\r\nd=2\r\n", 0);
    EXPECT_EQ(text.SectionLines("S"), (std::vector<std::string>{"a=1", "b=", "c"}));
    EXPECT_EQ(text.SectionLines("t"), (std::vector<std::string>{"d=2"}));
    EXPECT_TRUE(text.SectionLines("u").empty());
}

// Entries before the first header belong to a section with an empty name. Neither that one nor
// "[]" is listed, while a name that occurs twice is listed twice.
TEST(IniText, ListsEveryNamedSectionInFileOrder)
{
    const IniText text("k=0\r\n[s1]\r\n[ s2 ]\r\n[]\r\n[s1]\r\n", 0);
    EXPECT_EQ(text.SectionNames(), (std::vector<std::string>{"s1", "s2", "s1"}));
    EXPECT_TRUE(IniText("", 0).SectionNames().empty());
}

// An absent result means that the file's encoding cannot hold the value, so the edit was not made.
struct EditCase {
    const char* what;
    std::string before;
    std::optional<std::string> after;
    std::string section;
    std::string key;
    std::string value;
    unsigned otherCodePage = 0;
};

class IniTextEdit : public testing::TestWithParam<EditCase> {};

TEST_P(IniTextEdit, ChangesItsOwnLinesOnly)
{
    const EditCase& c = GetParam();
    EXPECT_EQ(IniText(c.before, c.otherCodePage).WithValue(c.section, c.key, c.value), c.after);
}

// A changed entry keeps its bytes up to the equals sign and has the value put straight after it,
// so " WinTop = 0 " becomes " WinTop =1". If the value already reads the same, the line is not
// touched. A new entry goes after the section's last one, before any blank lines, and ends in a
// carriage return and line feed even where the file uses others. The last case has Chinese for a
// 1252 file and gives no result.
INSTANTIATE_TEST_SUITE_P(
    Values, IniTextEdit,
    testing::Values(
        EditCase{"replacesTheValue", "[cfg]\r\nwinTop=0\r\nx=1\r\n", "[cfg]\r\nwinTop=1\r\nx=1\r\n", "cfg", "winTop", "1"},
        EditCase{"keepsAllUpToTheEquals", "[cfg]\r\n WinTop = 0 \r\n", "[cfg]\r\n WinTop =1\r\n", "cfg", "wintop", "1"},
        EditCase{"leavesAnEqualValue", "[cfg]\r\nk= 1 \n", "[cfg]\r\nk= 1 \n", "cfg", "k", "1"},
        EditCase{"dropsLeadingBlanksOfTheValue", "[cfg]\r\n", "[cfg]\r\nk=v \r\n", "cfg", "k", " \tv "},
        EditCase{"addsAfterTheLastEntry", "[a]\r\nk=1\r\n\r\n[b]\r\n", "[a]\r\nk=1\r\nj=2\r\n\r\n[b]\r\n", "a", "j", "2"},
        EditCase{"addsAfterAnUnendedLine", "[a]\r\nk=1", "[a]\r\nk=1\r\nj=2\r\n", "a", "j", "2"},
        EditCase{"addsASectionAtTheEnd", "[a]\nk=1", "[a]\nk=1\r\n[b]\r\nk=v\r\n", " b ", "k", "v"},
        EditCase{"makesANewFile", "", "[cfg]\r\nk=v\r\n", "cfg", "k", "v"},
        EditCase{"keepsOtherLineBreaks", "[a]\nk=1\rj=2\n", "[a]\nk=3\rj=2\n", "a", "k", "3"},
        EditCase{"givesAnEntryWithoutEqualsItsValue", "[a]\r\nk\r\n", "[a]\r\nk=1\r\n", "a", "k", "1"},
        EditCase{"writesAnAsciiFileIn936", "[cfg]\r\nk=1\r\n", "[cfg]\r\nk=1\r\nn=\xD6\xD0\r\n", "cfg", "n", "\xD6\xD0"},
        EditCase{"writesUtf8InUtf8", "\xEF\xBB\xBF[cfg]\r\nn=我\r\nk=1\r\n", "\xEF\xBB\xBF[cfg]\r\nn=中\r\nk=1\r\n", "cfg", "n", "\xD6\xD0"},
        EditCase{"writesUtf16InUtf16", WideFile("[cfg]\r\nn=我\r\n", true), WideFile("[cfg]\r\nn=我\r\nk=中\r\n", true), "cfg", "k", "\xD6\xD0"},
        EditCase{"writesTheSystemsCodePage", "[cfg]\r\nn=Caf\xE9\r\n", "[cfg]\r\nn=Caf\xE9\r\nk=\xE8\r\n", "cfg", "k", "\xA8\xA8", kWesternPage},
        EditCase{"cannotWriteWhatTheCodePageLacks", "[cfg]\r\nn=Caf\xE9\r\n", std::nullopt, "cfg", "k", "\xD6\xD0", kWesternPage}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.what); });

// An entry goes with its line break. A section goes from its header up to the next header, blank
// lines included. When nothing matches, the bytes come back unchanged.
TEST(IniText, RemovesAnEntryOrASectionWhole)
{
    const IniText text("[a]\r\nk=1\r\nj=2\r\n\r\n[b]\nk=3\n", 0);
    EXPECT_EQ(text.WithoutEntry("a", "K"), "[a]\r\nj=2\r\n\r\n[b]\nk=3\n");
    EXPECT_EQ(text.WithoutEntry("a", "x"), text.Bytes());
    EXPECT_EQ(text.WithoutEntry("x", "k"), text.Bytes());
    EXPECT_EQ(text.WithoutSection("a"), "[b]\nk=3\n");
    EXPECT_EQ(text.WithoutSection("b"), "[a]\r\nk=1\r\nj=2\r\n\r\n");
    EXPECT_EQ(text.WithoutSection("c"), text.Bytes());
    // The empty name stands for the entries before the first header. The mark is not part of them
    // and must stay, or the encoding would no longer be known.
    EXPECT_EQ(IniText("\xEF\xBB\xBFk=0\r\n[a]\r\n", 0).WithoutSection(""), "\xEF\xBB\xBF[a]\r\n");
}

TEST(IniText, ReplacesASectionsLinesWithThoseHoldingEquals)
{
    const IniText text("[s]\r\nold=1\r\n\r\n[t]\r\nx=1\r\n", 0);
    // "c" has no equals sign and is dropped. "b= 2" loses the blank before its value, while the
    // one before the equals sign in "k =v" stays. The blank line that ended the old section goes
    // too.
    EXPECT_EQ(text.WithSection("s", {"a=1", "b= 2", "c", "k =v"}), "[s]\r\na=1\r\nb=2\r\nk =v\r\n[t]\r\nx=1\r\n");
    EXPECT_EQ(text.WithSection("s", {}), "[s]\r\n[t]\r\nx=1\r\n");
    EXPECT_EQ(text.WithSection("u", {"a=1"}), "[s]\r\nold=1\r\n\r\n[t]\r\nx=1\r\n[u]\r\na=1\r\n");
    // A section that is not there is not added merely to be empty, whereas an existing one given
    // no lines keeps its header, as above.
    EXPECT_EQ(text.WithSection("u", {}), text.Bytes());
    EXPECT_EQ(IniText("[s]", 0).WithSection("s", {"a=1"}), "[s]\r\na=1\r\n");
}

TEST(IniText, AnEditReadsBackWhenItsEncodingStaysSure)
{
    const IniText ascii("[cfg]\r\nk=1\r\n", 0);
    // In 936 this text begins CE D2, which is not valid UTF-8, so the edited file can still be
    // told from a UTF-8 one.
    EXPECT_TRUE(ascii.ReadsBack(*ascii.WithValue("cfg", "n", ProgramText("我的面板"))));
    // 猫 alone in 936 reads as "è" in UTF-8 as well.
    EXPECT_FALSE(ascii.ReadsBack(*ascii.WithValue("cfg", "n", ProgramText("猫"))));
    EXPECT_TRUE(ascii.ReadsBack(ascii.WithoutEntry("cfg", "k")));
    const IniText utf8("[cfg]\r\nn=我的面板\r\n", 0);
    EXPECT_TRUE(utf8.ReadsBack(*utf8.WithValue("cfg", "n", ProgramText("中文"))));
    // With its only Chinese removed the file is plain ASCII, which reads the same whichever
    // encoding is assumed.
    EXPECT_TRUE(utf8.ReadsBack(utf8.WithoutEntry("cfg", "n")));
}

TEST(IniText, IsWrittenInUtf16AsItReads)
{
    EXPECT_EQ(IniText("[a]\nk=\xD6\xD0\r\n", 0).InUtf16(), WideFile("[a]\nk=中\r\n"));
    // An existing mark is replaced and not carried along as a character. 가 survives although 936
    // lacks it, so the text is converted from the file's own encoding and not from program text.
    EXPECT_EQ(IniText("\xEF\xBB\xBFn=\xEA\xB0\x80", 0).InUtf16(), WideFile("n=가"));
    EXPECT_EQ(IniText("n=Caf\xE9", kWesternPage).InUtf16(), WideFile("n=Café"));
    EXPECT_EQ(IniText("", 0).InUtf16(), "\xFF\xFE");
}

struct IntCase {
    const char* text;
    std::int32_t value;
};

TEST(IniText, ReadsNumbersAsTheProfileFunctionsDo)
{
    // Reading stops at the first character that is not a digit of the base, so "12abc" gives 12. A
    // leading zero alone does not mean octal: "010" is ten. Values wrap at 32 bits, which makes
    // 4294967295 into -1 and 4294967296 into 0. The lowest number is written as a difference
    // because 2147483648 does not fit an int before the minus is applied.
    const IntCase cases[] = {{"12", 12},    {" -12", -12}, {"+7", 7},         {"0x10", 16},          {"0X1f", 31},
                             {"0b101", 5},  {"0o17", 15},  {"010", 10},       {"12abc", 12},         {"abc", 0},
                             {"-", 0},      {"0x", 0},     {"4294967295", -1}, {"4294967296", 0},    {"2147483648", -2147483647 - 1}};
    for (const IntCase& c : cases)
        EXPECT_EQ(ProfileInt(c.text, 7), c.value) << c.text;
    // Only an empty text gives the default. "abc" has no digits and still gives 0.
    EXPECT_EQ(ProfileInt("", 7), 7);
}

TEST(IniText, WritesStructsAsHexWithTheirSum)
{
    // Two hex digits for each byte, then the low byte of their sum: 01 + 02 + FE + 00 is 0x101, so
    // "01" ends the text. With no bytes the sum alone is left, "00".
    EXPECT_EQ(ProfileStructText({1, 2, 0xFE, 0}), "0102FE0001");
    EXPECT_EQ(ProfileStructText({}), "00");
    EXPECT_EQ(ProfileStructBytes("0102FE0001", 4), (ByteArray{1, 2, 0xFE, 0}));
    EXPECT_EQ(ProfileStructBytes("0102fe0001", 4), (ByteArray{1, 2, 0xFE, 0}));
    EXPECT_EQ(ProfileStructBytes("0102FE0002", 4), std::nullopt);  // the sum is wrong
    // The text must fit the size exactly: four bytes take 8 digits and 2 for the sum, so these 10
    // digits do not fit a struct of three.
    EXPECT_EQ(ProfileStructBytes("0102FE0001", 3), std::nullopt);
    EXPECT_EQ(ProfileStructBytes("0102FG0001", 4), std::nullopt);
    EXPECT_EQ(ProfileStructBytes("0", 0), std::nullopt);
}

// The size counts a zero after each string and one more at the end, so both strings need 3 + 3 + 1
// = 7. With 6 the second is cut to "c". With 5 there is no room for any of its letters, and it is
// left out rather than returned empty.
TEST(IniText, CutsAListToTheReadBuffer)
{
    const std::vector<std::string> parts{"ab", "cd"};
    EXPECT_EQ(CutToReadBuffer(parts, 10), parts);
    EXPECT_EQ(CutToReadBuffer(parts, 7), parts);
    EXPECT_EQ(CutToReadBuffer(parts, 6), (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(CutToReadBuffer(parts, 5), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(CutToReadBuffer(parts, 4), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(CutToReadBuffer(parts, 3), (std::vector<std::string>{"a"}));
}

}  // namespace
