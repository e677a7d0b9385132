/*
 * Serializes small trees and compares the output unit for unit, in the flat and the indented
 * layout. Trees come from parsing text or from the node functions, where a test needs content a
 * parser would not produce. Several tests parse the output again to show that the content survives
 * escaping. The later ones check the UTF-8 writer against the UTF-16 text converted afterwards, so
 * both paths must agree on the bytes and on which input they refuse.
 */
#include "xml/XmlWriter.h"

#include "XmlTestSupport.h"
#include "xml/XmlDocument.h"
#include "xml/XmlParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xmltest::Dump;
using xmltest::FromW;
using xmltest::Units;
using xmltest::W;

std::string Written(const char* input, bool indent)
{
    XmlDocument document;
    // Expectations instead of assertions, because ASSERT_TRUE returns without a value and so
    // cannot be used in a function that returns a string.
    EXPECT_TRUE(document.New());
    EXPECT_TRUE(document.ParseTextW(W(input)));
    return FromW(document.ToTextW(indent));
}

struct WriteCase {
    const char* name;
    const char* input;
    // Output without indentation. It repeats the input except where characters were not escaped in
    // the input.
    const char* flat;
    // Output with two blanks per level and CR LF line ends, a final one included.
    const char* indented;
};

class WriteTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTable, WritesExactly)
{
    const WriteCase& c = GetParam();
    EXPECT_EQ(Written(c.input, false), c.flat);
    EXPECT_EQ(Written(c.input, true), c.indented);
}

// Indentation breaks the line before a child that is not text; text follows directly on whatever
// stands before it. So x<b/> puts b on a new line, while <b/>x keeps x behind b. An element
// holding nothing but text closes on the same line, since a break there would become part of the
// text. Both kinds of quotes are escaped in text as well as in attribute values, and the content
// of CDATA sections is left alone.
INSTANTIATE_TEST_SUITE_P(
    Writer, WriteTable,
    ::testing::Values(
        WriteCase{"emptyElementWithAttribute", "<a b=\"x\"/>", "<a b=\"x\"/>", "<a b=\"x\"/>\r\n"},
        WriteCase{"declarationAndTwoChildren", "<?xml version=\"1.0\"?><r><c/><d/></r>",
                  "<?xml version=\"1.0\"?><r><c/><d/></r>",
                  "<?xml version=\"1.0\"?>\r\n<r>\r\n  <c/>\r\n  <d/>\r\n</r>\r\n"},
        WriteCase{"onlyTextStaysOnItsLine", "<r><a>hi</a></r>", "<r><a>hi</a></r>", "<r>\r\n  <a>hi</a>\r\n</r>\r\n"},
        WriteCase{"nestedLevels", "<a><b><c/></b></a>", "<a><b><c/></b></a>",
                  "<a>\r\n  <b>\r\n    <c/>\r\n  </b>\r\n</a>\r\n"},
        WriteCase{"textThenElement", "<a>x<b/></a>", "<a>x<b/></a>", "<a>x\r\n  <b/>\r\n</a>\r\n"},
        WriteCase{"elementThenText", "<a><b/>x</a>", "<a><b/>x</a>", "<a>\r\n  <b/>x\r\n</a>\r\n"},
        WriteCase{"commentCdataAndInstruction", "<!--c--><r><![CDATA[<&]]><?p a=\"1\"?></r>",
                  "<!--c--><r><![CDATA[<&]]><?p a=\"1\"?></r>",
                  "<!--c-->\r\n<r>\r\n  <![CDATA[<&]]>\r\n  <?p a=\"1\"?>\r\n</r>\r\n"},
        WriteCase{"escapesTextAndValues", "<a v=\"&apos;&quot;&lt;\">'&amp;&lt;&gt;\"</a>",
                  "<a v=\"&apos;&quot;&lt;\">&apos;&amp;&lt;&gt;&quot;</a>",
                  "<a v=\"&apos;&quot;&lt;\">&apos;&amp;&lt;&gt;&quot;</a>\r\n"},
        WriteCase{"twoTopLevelElements", "<a/><b/>", "<a/><b/>", "<a/>\r\n<b/>\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(Writer, EmptyValueWritesEmptyQuotes)
{
    // Made without an owner, so the test has to release it itself; the attribute hangs on the
    // element and gets no release of its own.
    XmlNodeRecord* element = XmlNewElement(nullptr, u"a");
    XmlAttributeRecord* attribute = XmlNewAttribute(element, u"b", std::nullopt);
    XmlAppendAttribute(element, attribute);
    EXPECT_EQ(FromW(XmlSerializeToBytes(element, false)), "<a b=\"\"/>");
    // First the attribute had no value at all, now it has an empty one. The two states differ in
    // the tree but must look the same when written.
    ASSERT_TRUE(XmlStoreText(attribute->arena, attribute->value, u""));
    EXPECT_EQ(FromW(XmlSerializeToBytes(element, false)), "<a b=\"\"/>");
    XmlReleaseNode(element);
    EXPECT_TRUE(XmlSerializeToBytes(nullptr, false).empty());
}

TEST(Writer, InstructionValueIsNotWritten)
{
    XmlNodeRecord* pi = XmlNewProcessingInstruction(nullptr, u"p", u"a=\"1\"");
    // The value is set behind the back of the attributes parsed from the third argument above, and
    // the output must show the attributes alone.
    ASSERT_TRUE(XmlStoreText(pi->arena, pi->value, u"ignored"));
    EXPECT_EQ(FromW(XmlSerializeToBytes(pi, false)), "<?p a=\"1\"?>");
    XmlReleaseNode(pi);
}

TEST(Writer, DocumentValueGoesFirst)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    XmlDocumentRecord* record = document.GetRecord();
    // Stored directly in the record. The writer treats it as text before the first child: the
    // ampersand is escaped, and in the indented layout a line break follows it.
    ASSERT_TRUE(XmlStoreText(record->arena, record->value, u"a&b"));
    document.GetDocumentNode().AppendElement("r");
    EXPECT_EQ(FromW(document.ToTextW(true)), "a&amp;b\r\n<r/>\r\n");
    EXPECT_EQ(FromW(document.ToTextW(false)), "a&amp;b<r/>");
}

struct RoundTripCase {
    const char* name;
    const char* text;  // stored as it stands in a text node
};

class TextRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(TextRoundTrip, ReadsBackTheSameText)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    // The text is stored without being parsed, so "&lt;" is four characters here and not a
    // less-than sign.
    document.GetDocumentNode().AppendElement("r").AppendTextW(W(GetParam().text));
    XmlDocument again;
    ASSERT_TRUE(again.New());
    ASSERT_TRUE(again.ParseTextW(document.ToTextW(false)));
    EXPECT_EQ(FromW(again.GetDocumentElement().GetValueW()), GetParam().text);
}

// Each text looks like markup or an escape. "&lt;" must be written as "&amp;lt;" to come back as
// the same four characters; if the writer took it for an escape and left the ampersand alone, it
// would come back as "<".
INSTANTIATE_TEST_SUITE_P(Writer, TextRoundTrip,
                         ::testing::Values(RoundTripCase{"ampersand", "&"}, RoundTripCase{"entityText", "&lt;"},
                                           RoundTripCase{"quotEntityText", "&amp;quot;"},
                                           RoundTripCase{"allEscapes", "<'\"&>"},
                                           RoundTripCase{"numericReference", "&#65;"}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

// A section is cut between ]] and > and continued in a new one, so a]]>b]]> becomes the three
// sections a]], >b]] and >. Read back there are three nodes instead of one, but their joined text
// is unchanged. Comments cannot be split like that, so a blank goes between -- and >, and the
// comment's text does change.
TEST(Writer, SectionsThatWouldEndEarlyStayWellFormed)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    XmlNodeRef root = document.GetDocumentNode().AppendElement("r");
    root.AppendCData("a]]>b]]>");
    root.AppendComment("x-->y");
    std::string written = FromW(document.ToTextW(false));
    EXPECT_EQ(written, "<r><![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]><!--x-- >y--></r>");

    XmlDocument again;
    ASSERT_TRUE(again.New());
    ASSERT_TRUE(again.ParseTextW(document.ToTextW(false)));
    EXPECT_EQ(Dump(again.GetRecord()), "r(#\"a]]\" #\">b]]\" #\">\" !\"x-- >y\")");
    EXPECT_EQ(again.GetDocumentElement().GetInnerText(), "a]]>b]]>");
}

// `depth` elements "a", each inside the one before.
void AppendNested(XmlDocument& document, int depth)
{
    XmlNodeRef at = document.GetDocumentNode();
    // Each handle returned becomes the parent of the next, which builds the chain in a loop
    // without recursion.
    for (int i = 0; i < depth; ++i)
        at = at.AppendElement("a");
}

// With 200,000 levels, a writer calling itself once per level could exhaust the stack. The outer
// elements take 7 units each, <a> and </a>, and the empty innermost one takes 4 as <a/>, which
// makes 199,999 * 7 + 4 = 1,399,997 units.
TEST(Writer, DeepTreeNeedsNoStack)
{
    constexpr int kDepth = 200000;
    XmlDocument document;
    ASSERT_TRUE(document.New());
    AppendNested(document, kDepth);
    // Kept in a variable because the view below points into these bytes.
    ByteArray bytes = document.ToTextW(false);
    std::u16string_view written = WideView(bytes);
    EXPECT_EQ(written.size(), (kDepth - 1) * 7u + 4);
    EXPECT_EQ(written.substr(0, 7), u"<a><a><");
    EXPECT_EQ(written.substr(written.size() - 8), u"</a></a>");
}

// The escapes as the text must show them, a unit at a time.
std::u16string EscapedByUnit(std::u16string_view text)
{
    // Deliberately simple, as the reference for a writer that works on several units at once.
    // Units that need no escape are copied singly, so surrogates and wide characters pass
    // unchanged.
    std::u16string out;
    for (char16_t unit : text) {
        switch (unit) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'\'': out += u"&apos;"; break;
        case u'"': out += u"&quot;"; break;
        default: out += unit;
        }
    }
    return out;
}

// Names, values and texts are written four units a step, the last step overlapping the one
// before: every length around a step, with each escape at every place, comes out exactly.
TEST(Writer, WritesEveryLengthWithEscapesAtEveryPlace)
{
    // Thirteen is three full steps of four and one unit more, so the overlapping last step occurs
    // with each possible remainder.
    for (std::size_t length = 1; length <= 13; ++length) {
        for (std::size_t place = 0; place < length; ++place) {
            // The last character needs no escape but lies outside ASCII, which guards against
            // taking a wide unit for one of the special ones.
            for (char16_t special : std::u16string_view(u"&<>'\"\u4E2D")) {
                std::u16string text(length, u'x');
                // A second escape sits at the mirrored place, so most texts have two. The order
                // matters: in the middle of an odd length both fall on one index, and the special
                // character written afterwards must win. For length 5 and place 2 both are index
                // 2.
                text[length - 1 - place] = u'&';
                text[place] = special;
                std::u16string name(length, u'n');
                XmlNodeRecord* element = XmlNewElement(nullptr, name, text);
                ASSERT_TRUE(element);
                XmlAppendAttribute(element, XmlNewAttribute(element, u"a", text));
                std::u16string expected = u"<" + name + u" a=\"" + EscapedByUnit(text) + u"\">" +
                                          EscapedByUnit(text) + u"</" + name + u">";
                EXPECT_EQ(WideView(XmlSerializeToBytes(element, false)), expected) << length << " " << place;
                std::string utf8;
                // The same tree goes through the UTF-8 writer, which has to match the converted
                // expectation.
                EXPECT_TRUE(XmlSerializeToUtf8(element, false, utf8));
                EXPECT_EQ(utf8, xmltest::Utf8(expected));
                XmlReleaseNode(element);
            }
        }
    }
}

TEST(Writer, CopiesNamesAndSectionsOfEveryLength)
{
    // The lengths lie just around 4, 8 and 64, where copying in blocks would change its path, with
    // one well beyond.
    for (std::size_t length : {1, 2, 3, 4, 5, 8, 9, 63, 64, 65, 200}) {
        std::u16string name;
        // Each third unit, starting with the first, is a wide character counted up from U+4E00;
        // the others are letters. Neighbouring units differ, so a block copied to the wrong offset
        // shows in the comparison.
        for (std::size_t k = 0; k < length; ++k)
            name += static_cast<char16_t>(k % 3 ? u'a' + k % 26 : 0x4E00 + k);
        XmlNodeRecord* element = XmlNewElement(nullptr, name);
        ASSERT_TRUE(element);
        // The same string serves as name, CDATA and comment, which works because it contains
        // nothing that would end a section or a comment.
        ASSERT_TRUE(XmlLinkChild(element, XmlNewCData(element, name)));
        ASSERT_TRUE(XmlLinkChild(element, XmlNewComment(element, name)));
        EXPECT_EQ(WideView(XmlSerializeToBytes(element, false)),
                  u"<" + name + u"><![CDATA[" + name + u"]]><!--" + name + u"--></" + name + u">")
            << length;
        XmlReleaseNode(element);
    }
}

// The expected text is built in three parts: opening tags with growing indentation, the innermost
// element closed in itself, and closing tags with shrinking indentation. The deepest line starts
// with 2 * 13 = 26 blanks.
TEST(Writer, IndentsEveryDepth)
{
    constexpr int kDepth = 14;
    XmlDocument document;
    ASSERT_TRUE(document.New());
    AppendNested(document, kDepth);
    std::string expected;
    for (int i = 0; i < kDepth - 1; ++i)
        expected += std::string(2 * i, ' ') + "<a>\r\n";
    expected += std::string(2 * (kDepth - 1), ' ') + "<a/>\r\n";
    for (int i = kDepth - 2; i >= 0; --i)
        expected += std::string(2 * i, ' ') + "</a>\r\n";
    EXPECT_EQ(FromW(document.ToTextW(true)), expected);
}

TEST(EncodeFile, RefusesWhatTheCodePageCannotHold)
{
    ByteArray bytes;
    // A character without a place in the code page fails the call; it is not replaced by a
    // question mark.
    EXPECT_FALSE(XmlEncodeFile(u"\u4E2D", 28591, bytes));
    EXPECT_FALSE(XmlEncodeFile(u"a\xD800", 65001, bytes));  // a lone surrogate
    EXPECT_TRUE(XmlEncodeFile(u"\u00E9", 28591, bytes));
    EXPECT_EQ(bytes, ByteArray({0xE9}));
    EXPECT_TRUE(XmlEncodeFile(u"\U0001F600", 65001, bytes));
    // The UTF-8 form starts with the three-byte byte order mark, while the single-byte page above
    // gets none. The exact match also shows that the buffer is replaced, since it still held the
    // result of the call before.
    EXPECT_EQ(bytes, ByteArray({0xEF, 0xBB, 0xBF, 0xF0, 0x9F, 0x98, 0x80}));
}

}  // namespace

// A UTF-8 document is encoded as it is written: the text is the UTF-16 text's UTF-8 form, and
// a surrogate outside a pair fails it as converting would, also when a pair spans two nodes.
struct Utf8WriteCase {
    const char* name;
    // This and the next field become two text nodes side by side, so a surrogate pair can be split
    // between them.
    std::u16string first;
    std::u16string second;
    // Whether the document can be written as UTF-8; false where a surrogate stays without its
    // partner.
    bool written;
};

class Utf8WriteTable : public ::testing::TestWithParam<Utf8WriteCase> {};

TEST_P(Utf8WriteTable, MatchesTheConvertedText)
{
    const Utf8WriteCase& c = GetParam();
    XmlDocument document;
    ASSERT_TRUE(document.New());
    XmlNodeRef root = document.GetDocumentNode().AppendElementW(WideBytes(u"r"));
    // Each case also writes an attribute with a two-byte character, an escape and a surrogate
    // pair, so values are covered along with texts.
    ASSERT_TRUE(root.AddAttributeW(WideBytes(u"a"), WideBytes(u"\u00E9&\U0001F600")).GetRecord());
    root.AppendTextW(WideBytes(c.first));
    root.AppendTextW(WideBytes(c.second));
    // ToText writes in the document's code page, so this must come before it for the result to be
    // comparable with the conversion to 65001.
    ASSERT_TRUE(document.SetCodePage(65001));
    for (bool indent : {false, true}) {
        std::string text;
        EXPECT_EQ(document.ToText(indent, text), c.written);
        std::string converted;
        bool convertible = XmlConvertLosslessly(WideView(document.ToTextW(indent)), 65001, converted);
        EXPECT_EQ(convertible, c.written);
        // On failure the output has to be empty, not the part written before the bad surrogate.
        EXPECT_EQ(text, c.written ? converted : std::string());
    }
}

// In pairAcrossNodes D83D ends the first text and DE00 starts the second, together U+1F600. It
// must succeed with indentation too, so nothing may be put between two adjoining texts. U+0080,
// U+07FF and U+FFFF lie at the limits of the two- and three-byte forms. The failing rows place a
// lone surrogate at the start, at the end and within a run of plain letters.
INSTANTIATE_TEST_SUITE_P(
    Writer, Utf8WriteTable,
    ::testing::Values(Utf8WriteCase{"asciiWithEscapes", u"a<&\"'>", u"&&", true},
                      Utf8WriteCase{"twoAndThreeBytes", u"\u00E9\u4E2D", u"\u07FF\uFFFF", true},
                      Utf8WriteCase{"pair", u"\U0001F600", u"x", true},
                      Utf8WriteCase{"pairAcrossNodes", u"x\xD83D", u"\xDE00", true},
                      Utf8WriteCase{"loneHigh", u"\xD83D", u"x", false},
                      Utf8WriteCase{"loneLow", u"x", u"\xDE00", false},
                      Utf8WriteCase{"highAtTheEnd", u"x", u"\xD83D", false},
                      // Runs of eight and four units, with escapes and wider characters at
                      // every place in them.
                      Utf8WriteCase{"escapesInRuns", u"abcdefgh<ijklmnop&qrst\"uvwxyz'abc>", u"defg>hij", true},
                      Utf8WriteCase{"wideInRuns", u"abc\u00E9defghij\u4E2D\u4E2D\u4E2Dklmnopq\u07FF",
                                    u"rs\U0001F600tuvwxyz\u0080", true},
                      Utf8WriteCase{"loneHighInARun", u"abcdefg\xD83Dhijklmno", u"x", false},
                      Utf8WriteCase{"loneLowInARun", u"abcdefghijk\xDE00lmnop", u"x", false}),
    [](const ::testing::TestParamInfo<Utf8WriteCase>& info) { return std::string(info.param.name); });

// A parsed document shares its names between nodes; a large one is written in several blocks.
TEST(Utf8Write, LargeParsedDocumentMatchesTheConvertedText)
{
    std::string input = "<list>";
    // The element and attribute names repeat 4,000 times while the numbers change, and each item
    // has an escape in a value and in a text, so escapes land at shifting offsets in the output.
    for (int k = 0; k < 4000; ++k)
        input += "<item id=\"" + std::to_string(k) + "\" path=\"C:\\App &amp; " + std::to_string(k) +
                 "\"><name>\xE5\xBA\x94\xE7\x94\xA8 " + std::to_string(k) + " &lt;b&gt;</name></item>";
    input += "</list>";
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseText(input));
    ASSERT_TRUE(document.SetCodePage(65001));
    for (bool indent : {false, true}) {
        std::string text;
        ASSERT_TRUE(document.ToText(indent, text));
        std::string converted;
        // The UTF-16 text converted in one go is the reference; a character lost or doubled where
        // one block meets the next would show as a difference.
        ASSERT_TRUE(XmlConvertLosslessly(WideView(document.ToTextW(indent)), 65001, converted));
        EXPECT_EQ(text, converted);
    }
}
