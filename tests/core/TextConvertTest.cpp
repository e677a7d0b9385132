#include "core/TextConvert.h"
#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ByteArray B(std::initializer_list<int> bytes)
{
    ByteArray out;
    for (int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

struct TextCase {
    const char* name;
    const char* text;       // null stands for the null text
    std::size_t size;       // bytes of `text` handed over as a view
    ByteArray wide;         // TextToWide
    std::string back;       // WideToText of `wide`
};

class TextToWideTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextToWideTable, ConvertsBothWaysByteForByte)
{
    const TextCase& c = GetParam();
    ByteArray wide = c.text ? TextToWide(std::string_view(c.text, c.size)) : TextToWide(static_cast<const char*>(nullptr));
    EXPECT_EQ(wide, c.wide);
    EXPECT_EQ(WideToText(wide), c.back);
}

INSTANTIATE_TEST_SUITE_P(
    CodePage936, TextToWideTable,
    ::testing::Values(
        TextCase{"null", nullptr, 0, B({0, 0}), ""},
        TextCase{"empty", "", 0, B({0, 0}), ""},
        TextCase{"ascii", "A", 1, B({0x41, 0, 0, 0}), "A"},
        TextCase{"chinese", "\xD6\xD0", 2, B({0x2D, 0x4E, 0, 0}), "\xD6\xD0"},
        TextCase{"euro", "\x80", 1, B({0xAC, 0x20, 0, 0}), "\x80"},
        TextCase{"embeddedNul", "a\0b", 3, B({0x61, 0, 0, 0}), "a"},
        TextCase{"unterminatedView", "xyz", 2, B({0x78, 0, 0x79, 0, 0, 0}), "xy"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(WideToText, TakesWholeUnitsUpToTheFirstNul)
{
    EXPECT_EQ(WideToText(B({0x41, 0, 0x42})), "A");              // the odd byte is ignored
    EXPECT_EQ(WideToText(ByteArray{}), "");
    EXPECT_EQ(WideToText(B({0x61, 0, 0, 0, 0x62, 0, 0, 0})), "a");  // a, NUL, b, NUL
    EXPECT_EQ(WideToText(B({0x61, 0, 0x62, 0})), "ab");             // no NUL unit at all
    EXPECT_EQ(WideToText(B({0xAC, 0x20, 0, 0})), "\x80");
}

TEST(WideToText, UnsupportedCodePageGivesTheEmptyText)
{
    EXPECT_EQ(WideToText(B({0x41, 0, 0, 0}), 1200), "");
    EXPECT_EQ(TextToWide("A", 1200), B({0, 0}));
}

TEST(WideToText, OtherCodePages)
{
    EXPECT_EQ(WideToText(B({0x2D, 0x4E, 0, 0}), codepage::kUtf8), "\xE4\xB8\xAD");
    EXPECT_EQ(TextToWide("\xE4\xB8\xAD", codepage::kUtf8), B({0x2D, 0x4E, 0, 0}));
    EXPECT_EQ(TextToWide("\xE9", 28591), B({0xE9, 0, 0, 0}));
    // A character that code page 936 lacks becomes the system's default character.
    EXPECT_EQ(WideToText(B({0x01, 0x0E, 0, 0})), "?");
}

TEST(WideToAnsi, ConvertsUpToTheNul)
{
    EXPECT_EQ(WideToAnsi(static_cast<const char16_t*>(nullptr)), "");
    EXPECT_EQ(WideToAnsi(u"\u4E2Dx"), "\xD6\xD0x");
    EXPECT_EQ(WideToAnsi(u"ab", 1201), "");
}

TEST(Utf8ToText, GoesThroughUtf16)
{
    EXPECT_EQ(Utf8ToText("\xE4\xB8\xAD\xE2\x82\xAC"), "\xD6\xD0\x80");
    EXPECT_EQ(Utf8ToText(nullptr), "");
}

TEST(WideToBytes, CopiesUnitsAndNul)
{
    EXPECT_EQ(WideToBytes(u"ab"), B({0x61, 0, 0x62, 0, 0, 0}));
    EXPECT_EQ(WideToBytes(static_cast<const char16_t*>(nullptr)), ByteArray{});
}

TEST(ConcatWide, JoinsWithOneNul)
{
    ByteArray ab = B({0x61, 0, 0x62, 0, 0, 0});
    ByteArray cd = B({0x63, 0, 0x64, 0, 0, 0});
    EXPECT_EQ(ConcatWide(ab, ByteArray{}), ab);
    EXPECT_EQ(ConcatWide(ByteArray{}, cd), cd);
    EXPECT_EQ(ConcatWide(ab, cd), B({0x61, 0, 0x62, 0, 0x63, 0, 0x64, 0, 0, 0}));
    // Neither side needs a NUL unit: the byte count bounds the text.
    EXPECT_EQ(ConcatWide(B({0x61, 0}), B({0x63, 0, 0x64})), B({0x61, 0, 0x63, 0, 0, 0}));
}

TEST(TextToWideAcp, NullGivesNoNulUnit)
{
    EXPECT_EQ(TextToWideAcp(nullptr), ByteArray{});
    EXPECT_EQ(TextToWide(static_cast<const char*>(nullptr)), B({0, 0}));
    // The tests run with code page 936 as the system's ANSI code page.
    EXPECT_EQ(codepage::SystemCodePage(), 936u);
    EXPECT_EQ(TextToWideAcp("\xD6\xD0"), B({0x2D, 0x4E, 0, 0}));
    EXPECT_EQ(TextToWide("\xD6\xD0", codepage::kSystem), B({0x2D, 0x4E, 0, 0}));
}

TEST(BytesData, NullForNoBytes)
{
    ByteArray empty;
    ByteArray one{7};
    EXPECT_EQ(BytesData(empty), nullptr);
    EXPECT_EQ(*BytesData(one), 7);
}

// The view ends at the first NUL unit wherever it stands, or at the last whole unit.
TEST(WideView, EndsAtTheFirstNulOrTheLastWholeUnit)
{
    for (std::size_t units = 0; units < 12; ++units) {
        for (std::size_t nul = 0; nul <= units; ++nul) {
            std::u16string text(units, u'\u4E2D');
            if (nul < units)
                text[nul] = 0;
            ByteArray bytes = WideBytes(text);
            bytes.resize(units * 2 + 1);  // an odd last byte, never read as a unit
            EXPECT_EQ(WideView(bytes).size(), nul) << units << " units, NUL at " << nul;
            EXPECT_EQ(WideBytes(WideView(bytes)), WideBytes(text.substr(0, nul)));
        }
    }
}

// Long texts convert in one piece exactly as their parts do one by one, bytes that are no
// character included, however the conversion is staged inside.
TEST(CodePageSeam, LongTextsConvertAsTheirPartsDo)
{
    const std::string gbk = "a\xD6\xD0 b\x80";
    const std::u16string wide = u"a\u4E2D b\u20AC";
    const std::string utf8 = "x\xE4\xB8\xAD\xFFy";
    const std::u16string fromUtf8 = u"x\u4E2D\uFFFDy";
    std::string longGbk, longUtf8;
    std::u16string longWide, longFromUtf8;
    for (int i = 0; i < 40000; ++i) {
        longGbk += gbk;
        longWide += wide;
        longUtf8 += utf8;
        longFromUtf8 += fromUtf8;
    }
    EXPECT_EQ(codepage::ToUtf16(longGbk), longWide);
    EXPECT_EQ(codepage::FromUtf16(longWide), longGbk);
    EXPECT_EQ(codepage::ToUtf16(longUtf8, codepage::kUtf8), longFromUtf8);
    std::string backToUtf8 = codepage::FromUtf16(longFromUtf8, codepage::kUtf8);
    EXPECT_EQ(backToUtf8.size(), 40000u * 8u);
    EXPECT_EQ(backToUtf8.substr(0, 8), "x\xE4\xB8\xAD\xEF\xBF\xBDy");
}

}  // namespace
