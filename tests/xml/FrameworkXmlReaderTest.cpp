// The framework reader beside the module it copies: the same text read both ways, one row per
// rule in which the two differ, and the reader's own rules on their own.
#include "xml/FrameworkXmlReader.h"

#include "XmlTestSupport.h"
#include "xml/XmlEncoding.h"
#include "xml/XmlLoader.h"
#include "xml/XmlResult.h"
#include "xml/XmlQuery.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xmltest::Dump;
using xmltest::kDeclared;
using xmltest::Gbk;
using xmltest::Units;
using xmltest::W;

namespace reader = FrameworkXmlReader;

// Releases the document at the end of the scope, also when an ASSERT leaves the test early. A null
// record is harmless, because XmlReleaseDocument accepts it.
struct Owned {
    XmlDocumentRecord* record;
    ~Owned() { reader::XmlReleaseDocument(record); }
};

// The parse result, the code page and the tree; with a query, what its first match is.
std::string Outcome(int result, XmlDocumentRecord* document, XmlNodeRecord* found, bool queried)
{
    // For example, "0 936 r(!"c" #"d") -> none" is result 0, code page 936, an element r holding a
    // comment and a CDATA section, and a query without a match. An empty tree leaves only the two
    // numbers and a blank.
    std::string out = std::to_string(result) + " " + std::to_string(document->codePage) + " " + Dump(document);
    if (queried)
        out += " -> " + (found ? Dump(found) : std::string("none"));
    return out;
}

// As a fresh module document parses 8-bit text (XmlDocument::ParseText), queried from its
// document element.
std::string ByModule(const std::string& text, const char* query)
{
    XmlDocumentRecord* document = XmlNewDocumentRecord();
    // The code page must be stored before parsing, since the parser is given the stored value.
    document->codePage = XmlSniffEncoding(text);
    int result = XmlParseEightBit(document, text, document->codePage);
    XmlNodeRecord* found = *query ? XmlQuerySelectFirst(XmlFindDocumentElement(document), Units(query)) : nullptr;
    // The outcome is copied into a string before the release, because the found node belongs to
    // the document's tree.
    std::string out = Outcome(result, document, found, *query);
    document->Release();
    return out;
}

std::string ByReader(const std::string& text, const char* query)
{
    Owned document{reader::XmlNewDocument()};
    // Unlike the module's path above, the load finds the code page itself and stores it in the
    // record.
    int result = reader::XmlLoadText(document.record, text);
    XmlNodeRecord* found =
        *query ? reader::XmlSelectFirst(reader::XmlDocumentElement(document.record), W(query)) : nullptr;
    return Outcome(result, document.record, found, *query);
}

struct DifferenceCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in its table.
    const char* name;
    std::string text;  // 8-bit
    // An empty query means that none is run, and the outcome then has no "->" part.
    const char* query;
    const char* module;
    const char* reader;
};

class DifferenceTable : public ::testing::TestWithParam<DifferenceCase> {};

// Both sides are pinned, so a change to either parser shows up here even when the two still
// differ.
TEST_P(DifferenceTable, ReaderKeepsItsOlderRule)
{
    const DifferenceCase& c = GetParam();
    EXPECT_EQ(ByModule(c.text, c.query), c.module);
    EXPECT_EQ(ByReader(c.text, c.query), c.reader);
}

// Every row but the first lacks a declaration, so the module reports code page 0 and the reader
// 936. The position rows have a comment and then a CDATA section: the reader counts every child
// from 0, so cdata()[1] finds the section, while the module counts matches only and needs
// cdata()[0]. In "&amp;quot;&amp;lt;" the reader's ampersand pass runs before the one for quotes
// but after the one for "&lt;", so only the quote is decoded further.
INSTANTIATE_TEST_SUITE_P(
    Reader, DifferenceTable,
    ::testing::Values(
        DifferenceCase{"gbkIsUtf8", kDeclared + "\"gbk\"?><r/>", "", "0 936 ?xml[version=1.0 encoding=gbk] r",
                       "0 65001 ?xml[version=1.0 encoding=gbk] r"},
        DifferenceCase{"noDeclarationIs936", "<r>" + Gbk("\xE4\xB8\xAD") + "</r>", "",
                       "0 0 r(\"\xE4\xB8\xAD\")", "0 936 r(\"\xE4\xB8\xAD\")"},
        DifferenceCase{"closeInsideQuotesEndsTheTag", "<r a=\"x>y\"/>", "", "0 0 r[a=x>y]", "0 936 r[a]"},
        DifferenceCase{"hyphenInALiteralEndsTheName", "<r><i n=\"a-b\"/></r>", "i[@n='a-b']",
                       "0 0 r(i[n=a-b]) -> i[n=a-b]", "0 936 r(i[n=a-b]) -> none"},
        DifferenceCase{"slashInALiteralEndsTheStep", "<r><i n=\"a/b\"/></r>", "i[@n='a/b']",
                       "0 0 r(i[n=a/b]) -> i[n=a/b]", "0 936 r(i[n=a/b]) -> none"},
        DifferenceCase{"crlfEntityStays", "<r>a&crlf;b</r>", "", "0 0 r(\"a\\r\\nb\")", "0 936 r(\"a&crlf;b\")"},
        DifferenceCase{"laterPassDecodesAnEarlierOnesResult", "<r>&amp;quot;&amp;lt;</r>", "",
                       "0 0 r(\"&quot;&lt;\")", "0 936 r(\"\"&lt;\")"},
        DifferenceCase{"positionCountsEveryChild", "<r><!--c--><![CDATA[d]]></r>", "cdata()[1]",
                       "0 0 r(!\"c\" #\"d\") -> none", "0 936 r(!\"c\" #\"d\") -> #\"d\""},
        DifferenceCase{"positionAmongMatchesOnly", "<r><!--c--><![CDATA[d]]></r>", "cdata()[0]",
                       "0 0 r(!\"c\" #\"d\") -> #\"d\"", "0 936 r(!\"c\" #\"d\") -> none"},
        DifferenceCase{"emptyNameIsNoElement", "<>", "", "0 0 ", "-9 936 "},
        DifferenceCase{"blankAfterTheOpeningBracket", "< a b=\"1\"/>", "", "0 0 [a b=1]", "0 936  a[b=1]"},
        DifferenceCase{"unclosedCommentDropped", "<r/><!-- x", "", "-4 0 ", "0 936 r"},
        DifferenceCase{"textAfterTheLastMarkupDropped", "<r/>tail", "", "0 0 r \"tail\"", "0 936 r"},
        DifferenceCase{"documentTypeSkipped", "<!DOCTYPE r><r/>", "", "-9 0 ", "0 936 r"},
        DifferenceCase{"unquotedValueSkipped", "<r a=1/>", "", "-9 0 ", "0 936 r[a]"},
        DifferenceCase{"bareNameAtTheEndDropped", "<r a/>", "", "0 0 r[a]", "0 936 r"}),
    [](const ::testing::TestParamInfo<DifferenceCase>& info) { return std::string(info.param.name); });

struct SniffCase {
    const char* name;
    const char* text;
    std::int32_t codePage;
};

class ReaderSniffTable : public ::testing::TestWithParam<SniffCase> {};

TEST_P(ReaderSniffTable, AlwaysReadsTheDeclaration)
{
    EXPECT_EQ(reader::XmlReaderSniffEncoding(GetParam().text), GetParam().codePage);
}

// Text without an encoding gives 936, whereas a declared name that is unknown or empty gives
// 65001; "gbk" ends up there too, unlike "gb2312". Names match in either case. In the last row the
// search must stop at the end of the declaration: going on to the attribute's 'utf-8' would give
// 65001.
INSTANTIATE_TEST_SUITE_P(
    Reader, ReaderSniffTable,
    ::testing::Values(SniffCase{"none", "<r/>", 936}, SniffCase{"gb2312InCapitals", "<?xml encoding=\"GB2312\"?>", 936},
                      SniffCase{"gbk", "<?xml encoding=\"gbk\"?>", 65001},
                      SniffCase{"gb18030", "<?xml encoding=\"gb18030\"?>", 54936},
                      SniffCase{"latin1", "<?xml encoding=\"iso-8859-1\"?>", 28591},
                      SniffCase{"utf16", "<?xml encoding=\"UTF-16\"?>", 1200},
                      SniffCase{"unicodeFFFE", "<?xml encoding=\"unicodefffe\"?>", 1201},
                      SniffCase{"numberedIsUnknown", "<?xml encoding=\"cp437\"?>", 65001},
                      SniffCase{"emptyName", "<?xml encoding=\"\"?>", 65001},
                      SniffCase{"apostrophesNameTheEncoding", "<?xml encoding='utf-8'?>", 65001},
                      SniffCase{"apostrophesOnlyInTheDeclaration", "<?xml version='1.0'?><r e='utf-8'/>", 936}),
    [](const ::testing::TestParamInfo<SniffCase>& info) { return std::string(info.param.name); });

TEST(Reader, LoadReplacesTheTreeAndKeepsTheCodePageFound)
{
    Owned document{reader::XmlNewDocument()};
    ASSERT_NE(document.record, nullptr);
    // A new document starts with 65001; the load below changes it to 936 because the text has no
    // declaration.
    EXPECT_EQ(document.record->codePage, 65001);
    ASSERT_EQ(reader::XmlLoadText(document.record, "<a><b/></a>"), 0);
    EXPECT_EQ(document.record->codePage, 936);
    EXPECT_EQ(reader::XmlLoadText(document.record, kDeclared + "\"utf-8\"?><a></b>"), kXmlEndMismatch);
    // A failed load does not bring back the earlier tree: the document is left empty, but with the
    // code page of the text that failed.
    EXPECT_EQ(Dump(document.record), "");
    EXPECT_EQ(document.record->codePage, 65001);
    // A code page with no 8-bit form converts nothing: an empty document.
    EXPECT_EQ(reader::XmlLoadText(document.record, kDeclared + "\"utf-16\"?><a/>"), 0);
    EXPECT_EQ(Dump(document.record), "");
    EXPECT_EQ(reader::XmlLoadText(nullptr, "<a/>"), kXmlNoDocument);
}

// White space before an end tag's ">" reads as XML has it, by the module and the reader alike;
// another name stays an error in both.
TEST(Reader, EndTagsTakeWhiteSpaceBeforeTheirCloseAsTheModuleDoes)
{
    const std::string spaced = "<r><uap:DefaultTile a=\"1\"></uap:DefaultTile ></r\r\n>";
    EXPECT_EQ(ByModule(spaced, ""), "0 0 r(uap:DefaultTile[a=1])");
    EXPECT_EQ(ByReader(spaced, ""), "0 936 r(uap:DefaultTile[a=1])");
    // The opening name is a prefix of the closing one, so comparing only the first name's length
    // would wrongly accept this pair.
    const std::string other = "<r><uap:DefaultTile></uap:DefaultTile2 ></r>";
    EXPECT_EQ(ByModule(other, ""), "-3 0 ");
    EXPECT_EQ(ByReader(other, ""), "-3 936 ");
}

TEST(Reader, NodeTextAndDocumentElement)
{
    Owned document{reader::XmlNewDocument()};
    ASSERT_EQ(reader::XmlLoadText(document.record, "<?pi?><!--c--><r><![CDATA[x]]><e/></r>"), 0);
    XmlNodeRecord* root = reader::XmlDocumentElement(document.record);
    ASSERT_NE(root, nullptr);
    // Any node of the tree can be given, not just the document; the answer is still the root
    // element, past the instruction and the comment.
    EXPECT_EQ(reader::XmlDocumentElement(root->firstChild), root);
    EXPECT_EQ(reader::XmlNodeText(root), W("x"));
    EXPECT_EQ(reader::XmlNodeText(root->firstChild->nextSibling), W(""));
    EXPECT_EQ(reader::XmlNodeText(nullptr), W(""));
}

TEST(Reader, ResourceQueryFindsItsCDataFromAnywhere)
{
    Owned document{reader::XmlNewDocument()};
    // The text is in GBK without a declaration, so it relies on the default of 936 for its Chinese
    // names to match the queries.
    const std::string text = Gbk("<图片框 图片=\"资源名:logo\"><资源><图像 名称=\"other\"><![CDATA[AA]]></图像>"
                                 "<图像 名称=\"logo\">\r\n  <![CDATA[QUJD]]></图像><图像 名称=\"late\"><!--c-->"
                                 "<![CDATA[RA==]]></图像></资源></图片框>");
    ASSERT_EQ(reader::XmlLoadText(document.record, text), 0);
    XmlNodeRecord* root = reader::XmlDocumentElement(document.record);
    // The line break and blanks before the CDATA section make no node; otherwise the section would
    // not be at position 0.
    XmlNodeRecord* found = reader::XmlSelectFirst(root->firstChild, W("//图像[@名称='logo']/cdata()[0]"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(reader::XmlNodeText(found), W("QUJD"));
    // Here a comment takes position 0 and the CDATA section is at 1, so the query finds nothing.
    EXPECT_EQ(reader::XmlSelectFirst(root, W("//图像[@名称='late']/cdata()[0]")), nullptr);
    EXPECT_EQ(reader::XmlSelectFirst(root, W("//图像[@名称='none']/cdata()[0]")), nullptr);
    EXPECT_EQ(reader::XmlSelectFirst(root, W("")), nullptr);
    EXPECT_EQ(reader::XmlSelectFirst(nullptr, W("//图像")), nullptr);
}

TEST(Reader, LastSelectsTheLastChildWhateverComesBefore)
{
    Owned document{reader::XmlNewDocument()};
    ASSERT_EQ(reader::XmlLoadText(document.record, "<r><!--c-->t<i/><i n=\"2\"/></r>"), 0);
    XmlNodeRecord* root = reader::XmlDocumentElement(document.record);
    // The children are a comment, a text and two elements at positions 0 to 3. So last() is 3, and
    // last()-3 below is 0, the comment.
    EXPECT_EQ(reader::XmlSelectFirst(root, W("i[last()]")), root->LastChild());
    EXPECT_EQ(reader::XmlSelectFirst(root, W("node()[last()-3]")), root->firstChild);
    ASSERT_EQ(reader::XmlLoadText(document.record, "<r><i/><!--c--></r>"), 0);
    // The last child is now a comment, so the element before it does not count as last. The root
    // is fetched again because the load replaced the tree.
    EXPECT_EQ(reader::XmlSelectFirst(reader::XmlDocumentElement(document.record), W("i[last()]")), nullptr);
}

TEST(Reader, StepsKeepTheirQuotesAndMatchWithTheCounter)
{
    Owned document{reader::XmlNewDocument()};
    ASSERT_EQ(reader::XmlLoadText(document.record, "<r><a/><b n=\"x\"/></r>"), 0);
    XmlNodeRecord* root = reader::XmlDocumentElement(document.record);
    std::vector<XmlQueryStep> steps = reader::XmlBuildSteps(root, W("b[@n='x']"));
    ASSERT_EQ(steps.size(), 1u);
    // The literal keeps its quotes in the step, so whatever compares it with an attribute's value
    // has to allow for them.
    EXPECT_EQ(*steps[0].right, u"'x'");
    // The counter of 5 has no effect, because this step tests an attribute and not a position.
    EXPECT_TRUE(reader::XmlReaderMatchStep(root->LastChild(), 5, steps[0]));
    std::vector<XmlQueryStep> positioned = reader::XmlBuildSteps(root, W("*[1]"));
    ASSERT_EQ(positioned.size(), 1u);
    // The position is the counter passed in and is not worked out from the node: the first child
    // matches [1] when the caller says 1, and fails with 0.
    EXPECT_TRUE(reader::XmlReaderMatchStep(root->firstChild, 1, positioned[0]));
    EXPECT_FALSE(reader::XmlReaderMatchStep(root->firstChild, 0, positioned[0]));
    EXPECT_TRUE(reader::XmlBuildSteps(root, W("")).empty());
    EXPECT_TRUE(reader::XmlBuildSteps(nullptr, W("b")).empty());
}

TEST(Reader, EntitiesInFivePasses)
{
    std::u16string text = u"&lt;&lt;&amp;apos;&crlf;&amp;lt;";
    reader::XmlReaderDecodeEntities(text);
    // "&amp;apos;" becomes "&apos;" and a later pass turns that into an apostrophe. "&amp;lt;"
    // stops at "&lt;", since the pass for that entity is already over. "&crlf;" is not an entity
    // the reader knows.
    EXPECT_EQ(text, u"<<'&crlf;&lt;");
}

TEST(Reader, ReleaseAnswersTheCountLeft)
{
    XmlDocumentRecord* document = reader::XmlNewDocument();
    ASSERT_EQ(reader::XmlLoadText(document, "<r><a/></r>"), 0);
    document->AddRef();
    // A new document holds one reference and AddRef makes two, so the releases answer 1 and then
    // 0. After the 0 the pointer must not be used.
    EXPECT_EQ(reader::XmlReleaseDocument(document), 1);
    EXPECT_EQ(reader::XmlReleaseDocument(document), 0);
    EXPECT_EQ(reader::XmlReleaseDocument(nullptr), 0);
}

}  // namespace
