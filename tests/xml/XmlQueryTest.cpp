/*
 * Runs queries against small XML trees and compares the nodes they select with expected ones,
 * mostly through short text labels. The table-driven tests parse one manifest per test, pick a
 * start node, run a query in the per-call and the compiled form, and join the labels of the found
 * nodes in the order found. Separate tests build their own trees to pin down the first-match run,
 * how last() counts, what it costs, and the element search that works without a query. Two more
 * look below the tree, at the steps a query compiles into and at the comparison of two values.
 */
#include "xml/XmlQuery.h"

#include "XmlTestSupport.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using xmltest::Units;
using xmltest::Utf8;
using xmltest::W;

// Many table rows depend on details of this text. The three Size values lie on both sides of the
// numeric tolerance: 7.00000001 counts as 7 and 7.0000002 does not. One DisplayName holds a slash
// and brackets, which a query parser could mistake for syntax. Extensions and item exist under the
// third Application alone, so a path to them has to get past two siblings that lead nowhere.
// Adding a child element or moving one shifts the positions the rows expect.
const char* const kManifest =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Package xmlns=\"urn:m\" xmlns:uap=\"urn:u\">\r\n"
    "  <Identity Name=\"App.One\" Version=\"1.2.3.0\"/>\r\n"
    "  <Properties>\r\n"
    "    <DisplayName>First App</DisplayName>\r\n"
    "    <Logo>Assets\\Logo.png</Logo>\r\n"
    "  </Properties>\r\n"
    "  <Applications>\r\n"
    "    <Application Id=\"App\" Executable=\"one.exe\" Size=\"7\">\r\n"
    "      <uap:VisualElements DisplayName=\"One\" Square44x44Logo=\"Assets\\Small.png\"/>\r\n"
    "    </Application>\r\n"
    "    <Application Id=\"Tool\" Executable=\"tool.exe\" Size=\"7.00000001\">\r\n"
    "      <uap:VisualElements DisplayName=\"Tool/[x]\" Square44x44Logo=\"a.png\"/>\r\n"
    "    </Application>\r\n"
    "    <Application Id=\"Third\" Executable=\"third.exe\" Size=\"7.0000002\">\r\n"
    "      <Extensions><item/></Extensions>\r\n"
    "    </Application>\r\n"
    "  </Applications>\r\n"
    "</Package>\r\n";

// An element by its name and its Id or DisplayName attribute; other nodes by kind.
std::string Label(const XmlNodeRecord* node)
{
    // The node must not be null. Comments and CDATA sections fall to the default and can't be told
    // apart by their label.
    switch (node->type) {
    case XmlNodeType::Document: return "/";
    case XmlNodeType::Text: return "\"" + Utf8(*node->value) + "\"";
    case XmlNodeType::ProcessingInstruction: return "?" + Utf8(node->name);
    case XmlNodeType::Element: break;
    default: return "other";
    }
    std::string label = Utf8(node->name);
    // Id is looked for first, so an element that had both attributes would show its Id. The
    // comparison is exact, case included.
    for (const char16_t* key : {u"Id", u"DisplayName"}) {
        // The attribute list is a ring: the last attribute's next is the first again. Stopping at
        // that point ends the loop, and an element without attributes never enters it.
        for (const XmlAttributeRecord* a = node->firstAttribute; a; a = a->next == node->firstAttribute ? nullptr : a->next)
            if (a->name == key)
                return label + "#" + Utf8(*a->value);
    }
    return label;
}

// No nodes give an empty string, which is what the table rows that expect no match compare with.
std::string Labels(const std::vector<XmlNodeRecord*>& nodes)
{
    std::string out;
    for (const XmlNodeRecord* node : nodes)
        out += (out.empty() ? "" : ",") + Label(node);
    return out;
}

class Manifest : public ::testing::Test {
protected:
    // New has to succeed before there is a document to parse into. A failed assertion here makes
    // the framework skip the test body, so the tests can rely on a parsed tree.
    void SetUp() override
    {
        ASSERT_TRUE(document_.New());
        ASSERT_TRUE(document_.ParseTextW(W(kManifest)));
    }

    // The document, or the first node that `from` selects from it.
    XmlNodeRecord* Context(const char* from)
    {
        // The start path goes through the first-match run, which does not go back, so `from` must
        // be a path whose first candidate at each step leads on. The converted text lives until
        // the end of the return statement, long enough for the view that is passed.
        XmlNodeRecord* context = document_.GetRecord();
        return *from ? XmlQuerySelectFirst(context, std::u16string_view(Units(from))) : context;
    }

    std::string Select(const char* from, const char* query)
    {
        // Starting with a null entry shows that a run clears old results, also when it finds
        // nothing. If the entry stayed, Label would dereference it.
        std::vector<XmlNodeRecord*> found{nullptr};  // replaced by the run
        XmlQuerySelectAll(Context(from), std::u16string_view(Units(query)), found);
        return Labels(found);
    }

    XmlDocument document_;
};

struct QueryCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    // Path to the start node, evaluated from the document; empty means the document itself.
    const char* from;
    const char* query;
    // Labels joined by commas in the order the run finds the nodes, duplicates included; empty
    // when nothing is selected.
    const char* found;
};

// Manifest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class QueryTable : public Manifest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryTable, SelectsInRunOrder)
{
    const QueryCase& c = GetParam();
    EXPECT_EQ(Select(c.from, c.query), c.found) << c.query;
}

// Compiled once, a query answers as the per-call form does, on the tree parsed anew too, and
// its first match is the first of all.
TEST_P(QueryTable, ACompiledQueryAnswersAlikeOnEveryParse)
{
    const QueryCase& c = GetParam();
    // Built before the loop and outliving both parses, so its answers cannot depend on nodes of
    // one tree.
    const XmlCompiledQuery compiled(Units(c.query));
    for (int parse = 0; parse < 2; ++parse) {
        ASSERT_TRUE(document_.ParseTextW(W(kManifest)));
        std::vector<XmlNodeRecord*> found{nullptr};
        // The start node is looked up after each parse, because the nodes of the previous tree are
        // gone by then.
        compiled.SelectAll(Context(c.from), found);
        EXPECT_EQ(Labels(found), c.found) << c.query;
        // FirstOfAll has to agree with the full run even where an earlier candidate leads nowhere,
        // as in the row onlyALaterNodeLeadsOn. XmlQuerySelectFirst does not promise that.
        XmlNodeRecord* first = compiled.FirstOfAll(Context(c.from));
        EXPECT_EQ(first, found.empty() ? nullptr : found.front()) << c.query;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Query, QueryTable,
    ::testing::Values(
        QueryCase{"absolutePath", "", "/Package/Applications", "Applications"},
        QueryCase{"displayName", "", "/Package/Properties/DisplayName", "DisplayName"},
        QueryCase{"positionFromZero", "", "/Package/Applications/Application[1]", "Application#Tool"},
        QueryCase{"prefixedName", "", "/Package/Applications/Application[0]/uap:VisualElements",
                  "uap:VisualElements#One"},
        QueryCase{"declaration", "", "node()[xml]", "?xml"},
        QueryCase{"relativeFromElement", "/Package/Applications", "Application[2]", "Application#Third"},
        QueryCase{"leadingSlashClimbs", "/Package/Applications", "/Package/Identity", "Identity"},
        QueryCase{"descendantCounterRunsOn", "", "//Application[0]", "Application#App"},
        QueryCase{"descendantCounterAcrossContexts", "", "/Package/Applications/Application//*[0]",
                  "uap:VisualElements#One"},
        QueryCase{"childCounterPerParent", "", "//Application/*[0]",
                  "uap:VisualElements#One,uap:VisualElements#Tool/[x],Extensions"},
        QueryCase{"last", "", "/Package/Applications/Application[last()]", "Application#Third"},
        QueryCase{"lastLessOne", "", "/Package/Applications/Application[last()-1]", "Application#Tool"},
        QueryCase{"positionSum", "", "/Package/*[0+1]", "Properties"},
        QueryCase{"positionProduct", "", "/Package/*[2*1]", "Applications"},
        QueryCase{"quotientTruncates", "", "/Package/Applications/Application[5 div 2]", "Application#Third"},
        QueryCase{"divisionByZeroIsZero", "", "/Package/Applications/Application[1 div 0]", "Application#App"},
        QueryCase{"positionBeyondTheEnd", "", "/Package/Applications/Application[7 div 2]", ""},
        QueryCase{"attributePresent", "", "/Package/*[@Version]", "Identity"},
        QueryCase{"literalCompare", "", "//Application[@Id='Tool']", "Application#Tool"},
        QueryCase{"numberEqualWithinEpsilon", "", "//Application[@Size=7]", "Application#App,Application#Tool"},
        QueryCase{"numberGreater", "", "//Application[@Size>7]", "Application#Third"},
        QueryCase{"numberGreaterEqual", "", "//Application[@Size>=7.0000002]", "Application#Third"},
        QueryCase{"numberLess", "", "//Application[@Size<7.0000002]", "Application#App,Application#Tool"},
        QueryCase{"numberLessEqual", "", "//Application[@Size<=7]", "Application#App,Application#Tool"},
        QueryCase{"numberNotEqual", "", "//Application[@Size!=7]", "Application#Third"},
        QueryCase{"textNotEqual", "", "//Application[@Id!='App']", "Application#Tool,Application#Third"},
        QueryCase{"textLess", "", "//Application[@Id<'B']", "Application#App"},
        QueryCase{"doubleQuotesAreNoLiteral", "", "//Application[@Size=\"7\"]", ""},
        QueryCase{"literalHoldingSlashAndBracket", "", "//uap:VisualElements[@DisplayName='Tool/[x]']",
                  "uap:VisualElements#Tool/[x]"},
        QueryCase{"childElementPresent", "", "//Application[Extensions]", "Application#Third"},
        QueryCase{"onlyALaterNodeLeadsOn", "", "/Package/Applications/Application/Extensions/item", "item"},
        QueryCase{"childElementAtAnyDepth", "", "/Package/Applications/Application[item]", "Application#Third"},
        QueryCase{"childValueCompared", "", "/Package/*[DisplayName='First App']", "Properties"},
        QueryCase{"ownNameCountsAsChild", "", "/Package/*[Identity]", "Identity"},
        QueryCase{"textNodes", "", "/Package/Properties/DisplayName/text()", "\"First App\""},
        QueryCase{"duplicatesKept", "", "//*//item", "item,item,item,item"},
        QueryCase{"ancestorNearestFirst", "//Extensions", "ancestor::*[0]", "Application#Third"},
        QueryCase{"ancestorOrSelf", "/Package/Identity", "ancestor-or-self::node()", "Identity,Package,/"},
        QueryCase{"parentAxis", "/Package/Identity", "parent::*", "Package"},
        QueryCase{"selfAxis", "", "self::node()", "/"},
        QueryCase{"descendantOrSelf", "/Package/Properties", "descendant-or-self::*", "Properties,DisplayName,Logo"},
        QueryCase{"childAxisByName", "", "/Package/child::Identity", "Identity"},
        QueryCase{"followingSelectsNothing", "/Package/Identity", "following::*", ""},
        QueryCase{"precedingSiblingSelectsNothing", "/Package/Properties", "preceding-sibling::*", ""},
        QueryCase{"followingSiblingIsUnknown", "/Package/Identity", "following-sibling::*", ""},
        QueryCase{"blankBeforeAxisIsUnknown", "/Package/Identity", "parent ::*", ""},
        QueryCase{"slashAlone", "", "/", ""},
        QueryCase{"trailingSlash", "", "/Package/", ""},
        QueryCase{"emptyQuery", "", "", ""},
        QueryCase{"unknownNameNothing", "", "/Package/Nothing", ""}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

// Handles take a query as 936 text, as UTF-16 or compiled; Chinese names and values, one
// whose 936 form has a backslash (0x5C) as its second byte among them, select the same node
// in each.
TEST(Query, EveryFormOfAQuerySelectsTheSameNode)
{
    struct Case {
        const char* document;
        const char* query;
        // Text of the node the query should select; empty where nothing matches, which is also
        // what a handle without a node returns.
        const char* value;
    };
    // In the first document position 1 is the second element, the one whose attribute is a capital
    // A. The third puts real backslashes around the character in the value, so a separator
    // mistaken for half a character, or the reverse, would change the text.
    const Case cases[] = {
        {"<r><籠 a='1'>甲</籠><籠 A='2'>乙</籠></r>", "/r/籠[1]", "乙"},
        {"<设置><项 名='数据'>表</项><项 名='程序'>软件</项></设置>", "/设置/项[@名='程序']", "软件"},
        {"<r><e>\\籠\\</e></r>", "//e", "\\籠\\"},
        {"<r><e>x</e></r>", "/r/none", ""},
    };
    for (const Case& c : cases) {
        XmlDocument document;
        ASSERT_TRUE(document.New());
        ASSERT_TRUE(document.ParseTextW(W(c.document))) << c.document;
        const XmlNodeRef top = document.GetDocumentNode();
        // The compiled form is the reference: its value is checked against the table, and the
        // other forms are then compared with its record.
        const XmlNodeRef compiled = top.SelectNode(XmlCompiledQuery(Units(c.query)));
        EXPECT_EQ(Utf8(compiled.ValueView()), c.value) << c.query;
        // Comparing records rather than values proves it is the same node, not one with equal
        // text. For the query without a match both sides are null.
        EXPECT_EQ(top.SelectNode(xmltest::Gbk(c.query)).GetRecord(), compiled.GetRecord()) << c.query;
        EXPECT_EQ(top.SelectNodeW(W(c.query)).GetRecord(), compiled.GetRecord()) << c.query;
        std::vector<XmlNodeRef> found;
        // None of these queries matches more than one node, so the count is 1 when the single-node
        // call found something and 0 otherwise.
        EXPECT_EQ(top.SelectNodes(XmlCompiledQuery(Units(c.query)), found), compiled.GetRecord() ? 1 : 0);
        // Attribute names look up ignoring case, as GetAttributeW does.
        EXPECT_EQ(xmltest::FromW(compiled.GetAttributeW(W("a"))), Utf8(compiled.AttributeView(u"a")));
    }
}

// The first-match run commits to the first candidate of each step. For /r/a/b it takes the first
// a, finds no b inside and gives up with null, although the full run finds the b in the second a.
// Writing a[1] steers it there. A null start node gives null as well.
TEST(Query, FirstMatchNeverGoesBack)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseText("<r><a/><a><b/></a></r>"));
    EXPECT_EQ(XmlQuerySelectFirst(document.GetRecord(), std::u16string_view(u"/r/a/b")), nullptr);
    std::vector<XmlNodeRecord*> all;
    EXPECT_EQ(XmlQuerySelectAll(document.GetRecord(), std::string_view("/r/a/b"), all), 1);
    EXPECT_EQ(XmlQuerySelectFirst(document.GetRecord(), std::string_view("/r/a[1]/b")), all.front());
    EXPECT_EQ(XmlQuerySelectFirst(nullptr, std::u16string_view(u"/r")), nullptr);
}

// The value of last() comes from all children of the parent, not from those that pass the name
// test. Here r has three children, so last() is position 2, while the two i elements are at 0 and
// 1 and neither matches. With node() the comment is a candidate too, takes position 2 and is
// selected.
TEST(Query, LastCountsEveryChildOfTheParent)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseText("<r><i/><i/><!--c--></r>"));
    std::vector<XmlNodeRecord*> found;
    EXPECT_EQ(XmlQuerySelectAll(document.GetRecord(), std::string_view("/r/i[last()]"), found), 0);
    EXPECT_EQ(XmlQuerySelectAll(document.GetRecord(), std::string_view("/r/node()[last()]"), found), 1);
    EXPECT_EQ(found.front()->type, XmlNodeType::Comment);
}

// A step counts each parent's children once, not once per candidate: over 40,000 children
// last() costs about what a plain position costs, in either run.
TEST(Query, LastCostsWhatAPositionCosts)
{
    constexpr int kChildren = 40000;
    XmlDocument document;
    ASSERT_TRUE(document.New());
    XmlNodeRef root = document.GetDocumentNode().AppendElement("r");
    for (int i = 0; i < kChildren; ++i)
        root.AppendElement("i");
    // All children are i elements, so last() stands for 39,999, this very node. Taking the record
    // here keeps walking the handles out of the measured time.
    XmlNodeRecord* last = root.LastChild().GetRecord();
    // Times the full run and the first-match run together, so a slow count in either shows up. The
    // comparison of the found node comes after the clock is read.
    auto timed = [&](const char* query, XmlNodeRecord* expected) {
        std::vector<XmlNodeRecord*> found;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(XmlQuerySelectAll(document.GetRecord(), std::string_view(query), found), 1) << query;
        EXPECT_EQ(XmlQuerySelectFirst(document.GetRecord(), std::string_view(query)), expected) << query;
        const auto spent = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(found.empty() ? nullptr : found.front(), expected) << query;
        return spent;
    };
    // The plain position sets the yardstick, so the limit follows the speed of the machine. The
    // extra 100 ms in the check below keep a tiny baseline or a short stall from failing the test.
    const auto first = timed("/r/i[0]", root.FirstChild().GetRecord());
    const auto lastOne = timed("/r/i[last()]", last);
    // Counted per candidate this is 800 million steps; counted once, the same few milliseconds.
    EXPECT_LT(lastOne, 10 * first + std::chrono::milliseconds(100));
}

TEST(Query, CompilesStepsAsWritten)
{
    // Covers three ways a step can begin: a bare name takes the child axis, // the descendant
    // axis, and a written axis is used as named. Blanks around both operators test that operands
    // are stored without them.
    const XmlCompiledQuery compiled(u"a//b[@c >= '1']/ancestor::*[last() - 1]");
    const std::vector<XmlQueryStep>& steps = compiled.Steps();
    // Fatal on a wrong count, because the lines below index three steps.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].axis, XmlAxis::Child);
    // The checks are bit flags; a plain name asks for both an element type check and a name check.
    EXPECT_EQ(steps[0].checks, kXmlCheckType | kXmlCheckName);
    EXPECT_EQ(steps[1].axis, XmlAxis::Descendant);
    EXPECT_EQ(*steps[1].name, u"b");
    EXPECT_EQ(steps[1].predicate, kXmlPredicateAttribute);
    EXPECT_EQ(*steps[1].left, u"@c");
    // The quotes stay in the stored operand. They mark a text literal, which is why the comparison
    // is not numeric further down; a bare 1 would be a number.
    EXPECT_EQ(*steps[1].right, u"'1'");
    EXPECT_EQ(steps[1].op, kXmlOpGreaterEqual);
    EXPECT_FALSE(steps[1].numeric);
    EXPECT_EQ(steps[2].axis, XmlAxis::Ancestor);
    EXPECT_EQ(steps[2].nodeTest, kXmlTestAnyElement);
    // last() - 1 is a position, not a comparison, so the operator field holds the arithmetic
    // minus.
    EXPECT_EQ(steps[2].predicate, kXmlPredicatePosition);
    EXPECT_EQ(steps[2].op, kXmlOpMinus);
    EXPECT_TRUE(XmlCompiledQuery(u"").Steps().empty());
}

struct CompareCase {
    std::int32_t op;
    // True compares both sides as numbers with a tolerance, false compares them as text.
    bool numeric;
    const char16_t* left;
    const char16_t* right;
    // Expected outcome of the comparison with left on the left side.
    bool holds;
};

class CompareTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareTable, ComparesByOperatorAndMode)
{
    // The operator and the mode are all the comparison is given here; the other step fields keep
    // their defaults.
    XmlQueryStep step;
    step.op = GetParam().op;
    step.numeric = GetParam().numeric;
    EXPECT_EQ(XmlCompareValues(step, GetParam().left, GetParam().right), GetParam().holds);
}

// Numbers are read from the start of the text as far as they go: " 1e1x" is 10, and "abc" has no
// digits and reads as 0. A difference of 0.00000001 is still equal, 0.0000002 is not. An
// arithmetic operator such as plus never holds, even for equal sides. Text comparison respects
// case, so a and A differ.
INSTANTIATE_TEST_SUITE_P(
    Query, CompareTable,
    ::testing::Values(CompareCase{kXmlOpEqual, true, u"7", u"7.00000001", true},
                      CompareCase{kXmlOpEqual, true, u"7", u"7.0000002", false},
                      CompareCase{kXmlOpEqual, true, u" 1e1x", u"10", true},
                      CompareCase{kXmlOpEqual, true, u"abc", u"0", true},
                      CompareCase{kXmlOpLess, true, u"-2", u"-1.5", true},
                      CompareCase{kXmlOpGreaterEqual, true, u".5", u"0.5", true},
                      CompareCase{kXmlOpPlus, true, u"1", u"1", false},
                      CompareCase{kXmlOpEqual, false, u"a", u"a", true},
                      CompareCase{kXmlOpLess, false, u"a", u"b", true},
                      CompareCase{kXmlOpGreater, false, u"b", u"a", true},
                      CompareCase{kXmlOpNotEqual, false, u"a", u"A", true}));

// The arguments after the start node are element name, attribute name, attribute value and whether
// to stay among direct children. An empty string drops its condition. The tree has two b elements,
// one nested in a and one beside it, so the result tells which way the search went.
TEST(Query, FindElementConditions)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseText("<r><a x=\"1\"><b y=\"2\" z=\"3\"/></a><b/></r>"));
    XmlNodeRecord* root = document.GetDocumentElement().GetRecord();
    // The start element is no candidate itself: with no conditions at all the answer is a, not r.
    EXPECT_EQ(Label(XmlFindElement(root, u"", u"", u"", false)), "a");
    EXPECT_EQ(Label(XmlFindElement(root, u"*", u"", u"", false)), "a");
    EXPECT_EQ(XmlFindElement(root, u"b", u"y", u"", false), root->firstChild->firstChild);
    // Without the flag the nested b would come first, as it stands earlier in the document; with
    // it the search skips to the sibling of a.
    EXPECT_EQ(XmlFindElement(root, u"b", u"", u"", true), root->firstChild->nextSibling);
    // Name and value need not belong to the same attribute: y is present with 2, and the 3 is
    // found in z.
    EXPECT_EQ(XmlFindElement(root, u"b", u"y", u"3", false), root->firstChild->firstChild);  // two attributes
    // A star as attribute name accepts whatever attribute there is, here x.
    EXPECT_EQ(XmlFindElement(root, u"", u"*", u"", false), root->firstChild);
    EXPECT_EQ(XmlFindElement(root, u"c", u"", u"", false), nullptr);
    EXPECT_EQ(XmlFindAllElements(root, u"b", u"", u"", false).size(), 2u);
    // The star is a wildcard for XmlFindElement but not here, where it finds nothing.
    EXPECT_TRUE(XmlFindAllElements(root, u"*", u"", u"", false).empty());
}

}  // namespace
