/*
 * Checks the parser by comparing its result code and the dumped text of the tree it built. Tables
 * of small inputs state the expected code and tree outright, and the same cases go through both
 * the UTF-16 and the UTF-8 entry. Loops then build thousands of longer inputs and hold one entry
 * against the other, so no expected tree has to be written for them. The remaining tests take up
 * what a table row cannot show: options, a receiving node that refuses children, very deep
 * nesting, attributes parsed on their own, and several parses into one node.
 */
#include "xml/XmlParser.h"

#include "XmlTestSupport.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using xmltest::Dump;
using xmltest::Units;

// Holds one document record and gives it back with a single Release, also when a failed ASSERT
// leaves the test early. It is meant to stay where it is declared: a copy would hold the same
// pointer and release it a second time.
struct Owned {
    XmlDocumentRecord* record = XmlNewDocumentRecord();
    ~Owned() { record->Release(); }
};

struct ParseCase {
    const char* name;
    const char* input;
    int result;
    // The tree in Dump's notation: attributes stand in square brackets, children in round ones,
    // siblings are parted by a space. Text is quoted, and a quoted string after # is CDATA, after
    // ! a comment, while ? leads an instruction's name. So <a b="1">x<c/></a> reads a[b=1]("x" c).
    // Rows that expect an error have an empty tree here, since a failed parse must leave nothing
    // behind, not even elements that were already complete.
    const char* tree;
};

class ParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, BuildsTheTreeOrReportsTheError)
{
    const ParseCase& c = GetParam();
    Owned document;
    EXPECT_EQ(XmlParse(document.record, Units(c.input)), c.result);
    EXPECT_EQ(Dump(document.record), c.tree);
}

// Read as the bytes of its UTF-8, a text gives the same tree and the same result.
TEST_P(ParseTable, ReadsUtf8BytesAlike)
{
    const ParseCase& c = GetParam();
    Owned document;
    EXPECT_EQ(XmlParseUtf8(document.record, c.input), c.result);
    EXPECT_EQ(Dump(document.record), c.tree);
}

// The last argument turns each row's name into part of the test name, so GoogleTest needs the
// names unique within a table and made of letters, digits and underscores. A row runs in both
// ParseTable tests and so has to hold for both entries. Success does not mean that everything was
// closed: <a>x<b> gives 0 and keeps both elements, while input that stops inside a tag, comment or
// CDATA section gives kXmlUnclosedMarkup. In errorTwoLevelsDownDropsAll, </d> meets the open b,
// and the finished c and the text x go as well.
INSTANTIATE_TEST_SUITE_P(
    Parser, ParseTable,
    ::testing::Values(
        ParseCase{"empty", "", 0, ""},
        ParseCase{"elementWithText", "<a>hi</a>", 0, "a(\"hi\")"},
        ParseCase{"whiteSpaceOnlyMakesNoNode", "<a> \r\n\t </a>", 0, "a"},
        ParseCase{"textKeepsItsSpaces", "<a> hi \n</a>", 0, "a(\" hi \\n\")"},
        ParseCase{"emptyElementInside", "<r><e/></r>", 0, "r(e)"},
        ParseCase{"emptyElementAtTop", "<e/>", 0, "e"},
        ParseCase{"linesBetweenMarkup", "<a>\r\n  <b/>\r\n</a>", 0, "a(b)"},
        ParseCase{"endTagWithNothingOpen", "</a>", kXmlUnopenedEnd, ""},
        ParseCase{"endTagOtherName", "<a></b>", kXmlEndMismatch, ""},
        ParseCase{"endTagSpaceBeforeClose", "<a></a >", 0, "a"},
        ParseCase{"endTagBlanksBeforeClose", "<r><e>x</e \r\n\t></r >", 0, "r(e(\"x\"))"},
        ParseCase{"endTagOtherNameThenSpace", "<a></ab >", kXmlEndMismatch, ""},
        ParseCase{"endTagNameCutBySpace", "<ab></a b>", kXmlEndMismatch, ""},
        ParseCase{"endTagSpaceThenOtherText", "<a></a x>", kXmlEndMismatch, ""},
        ParseCase{"endTagSpaceAtTheEnd", "<a></a  ", kXmlEndMismatch, ""},
        ParseCase{"endTagSpaceBeforeTheName", "<a></ a>", kXmlEndMismatch, ""},
        ParseCase{"endTagOtherCase", "<a></A>", kXmlEndMismatch, ""},
        ParseCase{"errorTwoLevelsDownDropsAll", "<a><b><c/>x</d></b></a>", kXmlEndMismatch, ""},
        ParseCase{"unclosedElementKept", "<a>x<b>", 0, "a(\"x\" b)"},
        ParseCase{"trailingTextKept", "<a/>tail", 0, "a \"tail\""},
        ParseCase{"textOfAnUnclosedElementKept", "<a>x<b>y &amp; z", 0, "a(\"x\" b(\"y & z\"))"},
        ParseCase{"trailingBlanksMakeNoNode", "<a/> \r\n", 0, "a"},
        ParseCase{"declarationAndRoot", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>", 0,
                  "?xml[version=1.0 encoding=utf-8] r"},
        ParseCase{"instructionApostrophes", "<?pi a='1' b = \"2\"?>", 0, "?pi[a=1 b=2]"},
        ParseCase{"commentBeforeRoot", "<!--c--><r/>", 0, "!\"c\" r"},
        ParseCase{"commentWithDashes", "<!--a-b--->", 0, "!\"a-b-\""},
        ParseCase{"cdataRaw", "<r><![CDATA[<&amp;]]></r>", 0, "r(#\"<&amp;\")"},
        ParseCase{"cdataWithBrackets", "<r><![CDATA[a]]]]></r>", 0, "r(#\"a]]\")"},
        ParseCase{"unterminatedComment", "<a><!-- x", kXmlUnclosedMarkup, ""},
        ParseCase{"unterminatedCdata", "<a><![CDATA[x]]", kXmlUnclosedMarkup, ""},
        ParseCase{"unterminatedTag", "<a><b c=\"1\"", kXmlUnclosedMarkup, ""},
        ParseCase{"unterminatedQuotedValue", "<a b=\"x>y</a>", kXmlUnclosedMarkup, ""},
        ParseCase{"unterminatedInstruction", "<?xml version=\"1.0\"", kXmlUnclosedMarkup, ""},
        ParseCase{"endsWithAnOpeningBracket", "<a>x<", kXmlUnclosedMarkup, ""},
        ParseCase{"valueWithMarkupCharacters", "<a b=\">/?\"/>", 0, "a[b=>/?]"},
        ParseCase{"quotesInsideOtherQuotes", "<a b='\"' c=\"'\"/>", 0, "a[b=\" c=']"},
        ParseCase{"quotesAndCloseInText", "<a>'\"></a>", 0, "a(\"'\">\")"},
        ParseCase{"instructionEndInText", "<a>x?>y</a>", kXmlUnopenedEnd, ""},
        ParseCase{"instructionEndAlone", "?>", kXmlUnopenedEnd, ""},
        ParseCase{"elementEndedLikeInstruction", "<a?>", kXmlUnopenedEnd, ""},
        ParseCase{"entitiesInAttribute", "<a b=\"x&amp;y&lt;\"/>", 0, "a[b=x&y<]"},
        ParseCase{"attributesOverLines", "<a\tb=\"1\"\r\nc='2'>", 0, "a[b=1 c=2]"},
        ParseCase{"attributesWithoutSpace", "<a b=\"1\"c=\"2\"/>", 0, "a[b=1 c=2]"},
        ParseCase{"valuesHoldEqualsAndSpaces", "<a b=\"x=y\" c='p q'/>", 0, "a[b=x=y c=p q]"},
        ParseCase{"valuelessKeepsNoValue", "<a b c=\"1\"/>", 0, "a[b c=1]"},
        ParseCase{"valuelessBeforeSpacedEquals", "<a b c = \"1\" d/>", 0, "a[b c=1 d]"},
        ParseCase{"bareNameEndsTheTag", "<a b/><c d e>", 0, "a[b] c[d e]"},
        ParseCase{"equalsBeforeAnySpace", "<a=\"1\" b/>", 0, "a=\"1\"[b]"},
        ParseCase{"unnamedValueFails", "<a =\"x\" b=\"y\"/>", kXmlNodeFailure, ""},
        ParseCase{"valueOfNoAttributeFails", "<a \"x\"/>", kXmlNodeFailure, ""},
        ParseCase{"valueWithoutQuotesFails", "<a b=c/>", kXmlNodeFailure, ""},
        ParseCase{"severalTopLevel", "x<a/><b/>", 0, "\"x\" a b"},
        ParseCase{"doctypeCannotBeKept", "<!DOCTYPE r [<!ENTITY e \"v>\">]><r>t</r>", kXmlNodeFailure, ""},
        ParseCase{"unterminatedDoctype", "<r/><!DOCTYPE x", kXmlNodeFailure, ""},
        ParseCase{"emptyTextsAreNotNone", "<a b=\"\" c='' d=\"&amp;\"><![CDATA[]]><!----></a>", 0,
                  "a[b= c= d=&](#\"\" !\"\")"},
        // Texts of sixteen units and more after a close, told blank or not from their start.
        ParseCase{"longBlankRunsMakeNoNode", "<a>\r\n                  <b/>\n                </a>", 0, "a(b)"},
        ParseCase{"textAfterLongBlanks", "<a>\n                 x</a>", 0, "a(\"\\n                 x\")"},
        ParseCase{"questionMarkOpensLongText", "<a>?               x</a>", 0, "a(\"?               x\")"},
        ParseCase{"instructionEndAfterLongBlanks", "<a>                ?></a>", kXmlUnopenedEnd, ""},
        ParseCase{"shortTextAfterMarkupRightAfterClose", "<r><a/>x</r><!--1-->", 0, "r(a \"x\") !\"1\""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Characters of two, three and four bytes (the last a surrogate pair in UTF-16) in every place
// a text is stored, and in the end tags that repeat a name.
INSTANTIATE_TEST_SUITE_P(
    Multibyte, ParseTable,
    ::testing::Values(
        ParseCase{"names", "<\xE5\x90\x8D \xC3\xA9=\"1\"></\xE5\x90\x8D>", 0, "\xE5\x90\x8D[\xC3\xA9=1]"},
        ParseCase{"fourBytesInNameAndText", "<a\xF0\x9F\x98\x80>x\xF0\x9F\x98\x80y</a\xF0\x9F\x98\x80>", 0,
                  "a\xF0\x9F\x98\x80(\"x\xF0\x9F\x98\x80y\")"},
        ParseCase{"entitiesAmongThem", "<a b=\"\xE4\xB8\xAD&amp;\xE6\x96\x87\">\xE4\xB8\xAD&lt;\xC3\xA9&gt;</a>", 0,
                  "a[b=\xE4\xB8\xAD&\xE6\x96\x87](\"\xE4\xB8\xAD<\xC3\xA9>\")"},
        ParseCase{"commentCdataAndInstruction",
                  "<?\xE6\x8C\x87 k=\"\xE5\x80\xBC\"?><!--\xE6\xB3\xA8--><r><![CDATA[\xE5\x8E\x9F&amp;]]></r>", 0,
                  "?\xE6\x8C\x87[k=\xE5\x80\xBC] !\"\xE6\xB3\xA8\" r(#\"\xE5\x8E\x9F&amp;\")"},
        ParseCase{"longTextsOfBoth", "<a>0123456789abcdef0123456789\xE4\xB8\xAD" "0123456789abcdef</a>", 0,
                  "a(\"0123456789abcdef0123456789\xE4\xB8\xAD" "0123456789abcdef\")"},
        ParseCase{"endTagOnlyStartsLikeTheName", "<\xE4\xB8\xAD\xE6\x96\x87></\xE4\xB8\xAD>", kXmlEndMismatch, ""},
        ParseCase{"endTagOfAnotherCharacter", "<\xE4\xB8\xAD></\xE4\xB8\xAE>", kXmlEndMismatch, ""},
        ParseCase{"endTagWithSpaceAfterTheName", "<\xE4\xB8\xAD>x</\xE4\xB8\xAD >", 0, "\xE4\xB8\xAD(\"x\")"},
        ParseCase{"replacementCharacterIsText", "<a>\xEF\xBF\xBD</a>", 0, "a(\"\xEF\xBF\xBD\")"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

struct EntityCase {
    const char* name;
    const char* encoded;
    const char* decoded;
};

class EntityTable : public ::testing::TestWithParam<EntityCase> {};

// Each case is decoded twice, once by the decoder alone on a bare string and once as the content
// of an element, and both must give the same characters. One pass means that what a replacement
// produces is not read again: &amp;lt; becomes &lt; and stops there, not <.
TEST_P(EntityTable, DecodesInOnePass)
{
    const EntityCase& c = GetParam();
    std::u16string text = Units(c.encoded);
    XmlDecodeEntities(text);
    EXPECT_EQ(xmltest::Utf8(text), c.decoded);

    Owned document;
    ASSERT_EQ(XmlParse(document.record, Units(std::string("<a>") + c.encoded + "</a>")), 0);
    // The first firstChild is the element a and the second its text node. A missing text node ends
    // the test here, before its value is read below.
    ASSERT_NE(document.record->firstChild->firstChild, nullptr);
    EXPECT_EQ(xmltest::Utf8(*document.record->firstChild->firstChild->value), c.decoded);
}

// Whatever is not one of the named entities stays as written, numeric references included, and
// none of it is an error. In a&&lt;b& the first ampersand starts nothing and stays, the &lt; right
// behind it is still decoded, and the last one stays too, giving a&<b&.
INSTANTIATE_TEST_SUITE_P(
    Entities, EntityTable,
    ::testing::Values(EntityCase{"lt", "&lt;", "<"}, EntityCase{"gt", "&gt;", ">"}, EntityCase{"amp", "&amp;", "&"},
                      EntityCase{"apos", "&apos;", "'"}, EntityCase{"quot", "&quot;", "\""},
                      EntityCase{"crlf", "a&crlf;b", "a\r\nb"}, EntityCase{"twoInARow", "&lt;&lt;", "<<"},
                      EntityCase{"ampThenLt", "&amp;lt;", "&lt;"}, EntityCase{"ampThenQuot", "&amp;quot;", "&quot;"},
                      EntityCase{"numericStays", "&#65;&#x42;", "&#65;&#x42;"},
                      EntityCase{"unknownStays", "&nbsp;", "&nbsp;"}, EntityCase{"unterminatedStays", "&lt", "&lt"},
                      EntityCase{"loneAmpersands", "a&&lt;b&", "a&<b&"}),
    [](const ::testing::TestParamInfo<EntityCase>& info) { return std::string(info.param.name); });

// A UTF-8 text or value is converted a step of bytes at a time, with its entities decoded on
// the way: a character or entity at every place of a step, before the end or ending the text,
// reads as in the UTF-16 form.
TEST(Parser, ConvertsUtf8TextsAlikeAtEveryPlace)
{
    for (const char* piece : {"\xE4\xB8\xAD", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xC3\xA9\xE6\x96\x87",
                              "&lt;", "&crlf;", "&amp;lt;", "&bogus;", "&", "\xE4\xB8\xAD&gt;\xC3\xA9&"}) {
        // Moves the piece through 35 starting places, while the inner loop changes how much
        // follows it, from nothing, where the piece ends the text, to 17 characters. With 2
        // before, &lt; and 1 after, the value is xx&lt;y and should be read as xx<y.
        for (std::size_t before = 0; before <= 34; ++before) {
            for (std::size_t after : {0, 1, 7, 9, 17}) {
                const std::string value = std::string(before, 'x') + piece + std::string(after, 'y');
                // The same string is used as attribute value and as element text, so both ways of
                // storing are tried at once. That works because no piece holds a raw quote or
                // angle bracket, which would end the value or open markup; the parse can therefore
                // be expected to return 0 for all of them.
                const std::string text = "<a b=\"" + value + "\">" + value + "</a>";
                SCOPED_TRACE(text);
                Owned bytes, units;
                EXPECT_EQ(XmlParseUtf8(bytes.record, text), 0);
                EXPECT_EQ(XmlParse(units.record, Units(text)), 0);
                EXPECT_EQ(Dump(bytes.record), Dump(units.record));
            }
        }
    }
}

// The second parse goes into a document that already holds r, and s is expected after it: a
// successful parse adds to the children that are there.
TEST(Parser, SkipsInstructionsWhenAsked)
{
    Owned document;
    EXPECT_EQ(XmlParse(document.record, u"<?xml version=\"1.0\"?><r/>", true), 0);
    EXPECT_EQ(Dump(document.record), "r");
    XmlParseOptions options;
    options.skipProcessingInstructions = true;
    EXPECT_EQ(XmlParseUtf8(document.record, "<?xml version=\"1.0\"?><s/>", options), 0);
    EXPECT_EQ(Dump(document.record), "r s");
}

TEST(Parser, ReceivingNodeThatTakesNoChildrenFailsWithoutLeaking)
{
    // Created without a parent, so nothing else releases this node and the test does it at the
    // end.
    XmlNodeRecord* text = XmlNewText(nullptr, u"t");
    EXPECT_EQ(XmlParse(text, u"<a><b/></a>"), kXmlNodeFailure);
    EXPECT_EQ(XmlParse(text, u"plain"), kXmlNodeFailure);  // kept as a node, which finds no place
    // Blank text makes no node, so there is nothing for the text node to refuse and the parse
    // succeeds.
    EXPECT_EQ(XmlParse(text, u" \r\n"), 0);
    EXPECT_EQ(text->firstChild, nullptr);
    XmlReleaseNode(text);
}

// A parser, or a release, that called itself for each level would need 200000 nested calls here.
// Both are run: the first parse builds the tree, and the failing one has to take it down again.
TEST(Parser, DeepNestingNeedsNoStack)
{
    constexpr int kDepth = 200000;
    std::u16string text;
    for (int i = 0; i < kDepth; ++i)
        text += u"<a>";
    text += u"x";
    for (int i = 0; i < kDepth; ++i)
        text += u"</a>";
    Owned document;
    ASSERT_EQ(XmlParse(document.record, text), 0);
    int depth = 0;
    // Goes down by first children and stops at the innermost text x, which is not an element, so
    // only the a elements are counted.
    for (XmlNodeRecord* at = document.record->firstChild; at && at->type == XmlNodeType::Element; at = at->firstChild)
        ++depth;
    EXPECT_EQ(depth, kDepth);
    // A mismatch at the bottom releases the whole deep tree.
    text[text.size() - 2] = u'b';
    // The text ends in </a>, so the unit changed above is the name in the very last end tag, the
    // one that closes the outermost element. All inner levels have been built by the time the
    // mismatch is met. The document also still holds the tree of the first parse, so the null
    // child expected next means that a failure empties the receiving document, earlier children
    // included.
    EXPECT_EQ(XmlParse(document.record, text), kXmlEndMismatch);
    EXPECT_EQ(document.record->firstChild, nullptr);
}

TEST(ParseAttributes, ReadsPairsIntoTheNode)
{
    // The name is given with spaces around it and must be stored without them, and the data string
    // must come out as attributes of the node.
    XmlNodeRecord* pi = XmlNewProcessingInstruction(nullptr, u" xml ", u"version=\"1.0\" encoding=\"utf-8\"");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(Dump(pi), "?xml[version=1.0 encoding=utf-8]");
    // Clears the two attributes so that the dumps below show only what the following calls add.
    // These calls build on each other: b joins the a=1 that the call before it left.
    XmlReleaseAttributes(pi);
    EXPECT_EQ(XmlParseAttributes(pi, u"=\"x\""), kXmlNodeFailure);  // an attribute with no name
    EXPECT_EQ(XmlParseAttributes(pi, u" a=\"1\""), 0);              // space at the start makes nothing
    EXPECT_EQ(Dump(pi), "?xml[a=1]");
    EXPECT_EQ(XmlParseAttributes(pi, u"b"), 0);                       // a bare name at the end is kept
    EXPECT_EQ(Dump(pi), "?xml[a=1 b]");
    XmlReleaseNode(pi);
}

// The exclamation mark is the character right after the space in code order, so it tests the limit
// itself: everything up to the space is blank, the next character is not. Empty text counts as
// blank.
TEST(HasNonBlank, LooksAboveTheSpace)
{
    EXPECT_FALSE(XmlHasNonBlank(u" \r\n\t"));
    EXPECT_FALSE(XmlHasNonBlank(u""));
    EXPECT_TRUE(XmlHasNonBlank(u" !"));
}

// The UTF-8 parse reads names, values and blank runs many bytes a step. Whatever stands at any
// place of a step, and wherever a step ends, the tree is that of the UTF-16 parse, which reads
// one unit at a time.
TEST(Parser, Utf8StepsReadEveryPlaceAlike)
{
    const char* const marks[] = {"&amp;", "\xC3\xA9", "\xE4\xB8\xAD", "'", "&", "<", ">", "=", " ", "\t"};
    // Puts a second attribute, the end of the tag and 20 blanks behind the value, so the value
    // under test does not lie at the end of the input. The blanks make no node.
    const std::string tail = " k=\"v\"/>" + std::string(20, ' ');
    for (std::size_t length = 0; length <= 40; ++length) {
        // The place runs up to and including length, so the mark also stands first and last. That
        // makes 861 pairs of length and place, each tried with ten marks in two texts.
        for (std::size_t at = 0; at <= length; ++at) {
            for (const char* mark : marks) {
                const std::string value = std::string(at, 'x') + mark + std::string(length - at, 'y');
                // A run of spaces, the mark, then line feeds: length 3, place 1 and an apostrophe
                // give one space, the apostrophe and two line feeds. For the space mark nothing is
                // inserted, which leaves a run that is blank throughout and must make no text
                // node; the tab leaves one too.
                const std::string blank = std::string(at, ' ') + (mark[0] == ' ' ? "" : mark) + std::string(length - at, '\n');
                for (const std::string& text : {"<r a=\"" + value + "\"" + tail, "<r>" + blank + "<e/></r>"}) {
                    Owned wide, bytes;
                    // The result is taken from the UTF-16 parse and not fixed at 0, because a mark
                    // such as < inside the blank run changes the markup itself. The bytes must
                    // then give the same code, whichever it is.
                    const int result = XmlParse(wide.record, Units(text));
                    ASSERT_EQ(XmlParseUtf8(bytes.record, text), result) << text;
                    ASSERT_EQ(Dump(bytes.record), Dump(wide.record)) << text;
                }
            }
        }
    }
}

// Names that differ in one byte at any place are two names, though a parse shares each name.
TEST(Parser, NamesDifferingAnywhereStayApart)
{
    // With length 3 and place 1 the names are nnn, nmn and nnnx, and the tree must read
    // r(nnn[nmn=1 nnnx=2] nmn). The third name begins with the whole first one, so a comparison
    // that ignored length would confuse them. The second is used for an attribute and later for an
    // element, so a shared name has to serve both.
    for (std::size_t length = 1; length <= 12; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            const std::string a(length, 'n');
            std::string b = a;
            b[at] = 'm';
            Owned document;
            ASSERT_EQ(XmlParseUtf8(document.record, "<r><" + a + " " + b + "=\"1\" " + a + "x=\"2\"/><" + b + "/></r>"), 0);
            EXPECT_EQ(Dump(document.record), "r(" + a + "[" + b + "=1 " + a + "x=2] " + b + ")");
        }
    }
}

}  // namespace
