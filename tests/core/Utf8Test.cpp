#include "core/Utf8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct SequenceCase {
    const char* name;
    std::string bytes;
    std::u16string units;  // what ToUtf16 makes of the bytes
    bool wellFormed;
};

// The text in a block of its own exact size, so that a read past its end is caught.
struct ExactText {
    explicit ExactText(const std::string& text)
        : size(text.size()), bytes(new char[text.empty() ? 1 : text.size()])
    {
        text.copy(bytes.get(), size);
    }
    std::size_t size;
    std::unique_ptr<char[]> bytes;
};

std::u16string Convert(const std::string& text)
{
    const ExactText exact(text);
    // Exactly the room the contract promises, a unit per byte, so that a write past it is caught.
    const std::unique_ptr<char16_t[]> room(new char16_t[text.empty() ? 1 : text.size()]);
    const std::size_t written = utf8::ToUtf16(exact.bytes.get(), exact.size, room.get());
    EXPECT_LE(written, text.size());
    return std::u16string(room.get(), written);
}

class SequenceTable : public ::testing::TestWithParam<SequenceCase> {};

// Each sequence after and before every length of ASCII up to beyond the widest step, so that it
// meets every place of a step and ends the text, alone and several in a row.
TEST_P(SequenceTable, ReadsTheSameAtEveryPlace)
{
    const SequenceCase& c = GetParam();
    for (std::size_t before = 0; before <= 66; ++before) {
        for (std::size_t after : {0, 3, 9}) {
            for (std::size_t repeats : {1, 3}) {
                std::string text(before, 'a');
                std::u16string expected(before, u'a');
                for (std::size_t k = 0; k < repeats; ++k) {
                    text += c.bytes;
                    expected += c.units;
                }
                text.append(after, 'b');
                expected.append(after, u'b');
                SCOPED_TRACE(testing::Message() << before << " before, " << after << " after, " << repeats << " of it");
                const ExactText exact(text);
                EXPECT_EQ(utf8::IsWellFormed(exact.bytes.get(), exact.size), c.wellFormed);
                EXPECT_EQ(Convert(text), expected);
                EXPECT_EQ(utf8::Utf16Length(exact.bytes.get(), exact.size), expected.size());
            }
        }
    }
}

// A NUL at every place before, inside and after the sequence ends the text; what follows it,
// ill-formed or not, is never judged.
TEST_P(SequenceTable, ChecksTheTextBeforeTheFirstNul)
{
    const SequenceCase& c = GetParam();
    for (std::size_t before : {0, 1, 7, 15, 16, 17, 63, 64, 65}) {
        const std::string text = std::string(before, 'a') + c.bytes + std::string(9, 'b');
        for (std::size_t nul = 0; nul <= text.size(); ++nul) {
            SCOPED_TRACE(testing::Message() << before << " before, NUL at " << nul);
            std::string cut = text;
            cut.insert(nul, std::string("\0\xFF", 2));
            const ExactText exact(cut);
            const utf8::TextBeforeNul head = utf8::CheckBeforeNul(exact.bytes.get(), exact.size);
            EXPECT_EQ(head.size, nul);
            EXPECT_EQ(head.wellFormed, utf8::IsWellFormed(text.data(), nul));
        }
        const ExactText whole(text);
        const utf8::TextBeforeNul head = utf8::CheckBeforeNul(whole.bytes.get(), whole.size);
        EXPECT_EQ(head.size, text.size());
        EXPECT_EQ(head.wellFormed, c.wellFormed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, SequenceTable,
    ::testing::Values(
        SequenceCase{"lowestOfTwo", "\xC2\x80", u"\u0080", true},
        SequenceCase{"highestOfTwo", "\xDF\xBF", u"\u07FF", true},
        SequenceCase{"lowestOfThree", "\xE0\xA0\x80", u"\u0800", true},
        SequenceCase{"belowTheSurrogates", "\xED\x9F\xBF", u"\uD7FF", true},
        SequenceCase{"aboveTheSurrogates", "\xEE\x80\x80", u"\uE000", true},
        SequenceCase{"replacementCharacter", "\xEF\xBF\xBD", u"\uFFFD", true},
        SequenceCase{"highestOfThree", "\xEF\xBF\xBF", u"\uFFFF", true},
        SequenceCase{"lowestOfFour", "\xF0\x90\x80\x80", u"\xD800\xDC00", true},
        SequenceCase{"highestOfFour", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", true},
        SequenceCase{"mixedRun", "\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80\xE6\x96\x87",
                     u"\u4E2D\u00E9\xD83D\xDE00\u6587", true},
        SequenceCase{"strayTrail", "\x80", u"\uFFFD", false},
        SequenceCase{"overlongTwoC0", "\xC0\x80", u"\uFFFD\uFFFD", false},
        SequenceCase{"overlongTwoC1", "\xC1\xBF", u"\uFFFD\uFFFD", false},
        SequenceCase{"overlongThree", "\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD", false},
        SequenceCase{"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
        SequenceCase{"lastSurrogate", "\xED\xBF\xBF", u"\uFFFD\uFFFD\uFFFD", false},
        SequenceCase{"overlongFour", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        SequenceCase{"aboveTheLastCodePoint", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        SequenceCase{"leadF5", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        SequenceCase{"byteFF", "\xFF", u"\uFFFD", false},
        SequenceCase{"twoCutShort", "\xC3", u"\uFFFD", false},
        SequenceCase{"threeCutShort", "\xE4\xB8", u"\uFFFD\uFFFD", false},
        SequenceCase{"fourCutShort", "\xF0\x9F\x98", u"\uFFFD\uFFFD\uFFFD", false},
        SequenceCase{"leadBeforeASequence", "\xC3\xC3\xA9", u"\uFFFD\u00E9", false},
        SequenceCase{"threeWithAsciiTrail", "\xE4" "a\xAD", u"\uFFFD" "a\uFFFD", false},
        SequenceCase{"threeThenSurrogate", "\xE4\xB8\xAD\xED\xA0\x80", u"\u4E2D\uFFFD\uFFFD\uFFFD", false},
        SequenceCase{"threeThenOverlong", "\xE4\xB8\xAD\xE0\x9F\xBF", u"\u4E2D\uFFFD\uFFFD\uFFFD", false},
        SequenceCase{"threeWithLeadAsLastTrail", "\xE4\xB8\xE4\xB8\xAD", u"\uFFFD\uFFFD\u4E2D", false}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// A sequence is read from its own bytes only: the length handed over ends it, whatever follows.
TEST(Utf8, SequenceEndsWhereTheTextEnds)
{
    const char* text = "\xE4\xB8\xAD";
    for (std::size_t size = 1; size < 3; ++size) {
        EXPECT_FALSE(utf8::IsWellFormed(text, size));
        EXPECT_EQ(Convert(std::string(text, size)), std::u16string(size, u'\uFFFD'));
    }
    EXPECT_TRUE(utf8::IsWellFormed(text, 3));
}

TEST(Utf8, PutSequenceMovesPastItsUnits)
{
    struct Step {
        const char* bytes;
        std::size_t read;
        std::u16string units;
    };
    for (const Step& step : {Step{"\xC3\xA9", 2, u"\u00E9"}, Step{"\xE4\xB8\xAD", 3, u"\u4E2D"},
                             Step{"\xF0\x9F\x98\x80", 4, u"\xD83D\xDE00"}, Step{"\xE4\xB8", 1, u"\uFFFD"},
                             Step{"\xED\xA0\x80", 1, u"\uFFFD"}}) {
        const std::string bytes = step.bytes;
        char16_t units[4] = {};
        char16_t* o = units;
        EXPECT_EQ(utf8::PutSequence(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), o), step.read);
        EXPECT_EQ(std::u16string(units, o), step.units) << bytes;
    }
}

// Plain text is widened in overlapping steps: every length around a step, in room of its exact
// size, comes out unit for unit with nothing written past it.
TEST(Utf8, WidensPlainTextOfEveryLength)
{
    for (std::size_t size = 0; size <= 40; ++size) {
        std::string text;
        for (std::size_t k = 0; k < size; ++k)
            text += static_cast<char>('!' + k);
        const ExactText exact(text);
        const std::unique_ptr<char16_t[]> room(new char16_t[size ? size : 1]);
        utf8::WidenPlain(reinterpret_cast<const unsigned char*>(exact.bytes.get()), size, room.get());
        EXPECT_EQ(std::u16string(room.get(), size), std::u16string(text.begin(), text.end())) << size;
    }
}

}  // namespace
