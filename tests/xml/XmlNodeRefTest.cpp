/*
 * Exercises node handles on small trees: linking and moving nodes, lifetime across documents,
 * values, names, attributes, searching and visiting. Most tests load a text, act through handles,
 * then compare a one-line dump of the whole tree, so a change in the wrong place shows as clearly
 * as a missing one. In a dump, children stand in parentheses and attributes in square brackets;
 * texts are quoted, with ! before a comment, # before CDATA and ? before an instruction. The
 * lifetime tests make their own documents, because they destroy or reparse them midway.
 */
#include "xml/XmlNodeRef.h"

#include "XmlTestSupport.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using xmltest::Dump;
using xmltest::FromW;
using xmltest::W;

// Gives a test one document and a handle to its root element. Load has to run before root_, Child
// or Tree is of use.
class Nodes : public ::testing::Test {
protected:
    // New comes before ParseText, and root_ is read last because it points into the parsed tree. A
    // failed ASSERT leaves only this function: the test body goes on, with root_ still empty.
    void Load(const char* text)
    {
        ASSERT_TRUE(document_.New());
        ASSERT_TRUE(document_.ParseText(text));
        root_ = document_.GetDocumentElement();
    }

    // Queries start at the root element, so "b" means a direct child of it and "a/b" goes one
    // level down.
    XmlNodeRef Child(const char* query) const { return root_.SelectNode(query); }
    // Dumps from the document's record, so the root's own name and attributes are compared too.
    std::string Tree() const { return Dump(document_.GetRecord()); }

    XmlDocument document_;
    XmlNodeRef root_;
};

// The last child's next sibling is the first child again, so a walk over siblings has to stop when
// it is back at its starting record; waiting for an empty handle would never end.
TEST_F(Nodes, SiblingsFormARing)
{
    Load("<r><a/><b/><c/></r>");
    XmlNodeRef a = root_.FirstChild();
    XmlNodeRef c = root_.LastChild();
    EXPECT_EQ(c.GetName(), "c");
    EXPECT_EQ(c.NextSibling().GetRecord(), a.GetRecord());
    EXPECT_EQ(a.PreviousSibling().GetRecord(), c.GetRecord());
    EXPECT_EQ(a.Parent().GetRecord(), root_.GetRecord());
    EXPECT_EQ(c.GetRoot().GetRecord(), document_.GetRecord());
    EXPECT_EQ(c.GetDocumentElement().GetRecord(), root_.GetRecord());
    // Made for the document but linked nowhere: a ring of one, and its own root.
    XmlNodeRef free = document_.CreateNode(XmlNodeType::Element);
    EXPECT_EQ(free.NextSibling().GetRecord(), free.GetRecord());
    EXPECT_EQ(free.PreviousSibling().GetRecord(), free.GetRecord());
    EXPECT_EQ(free.GetRoot().GetRecord(), free.GetRecord());
    // A node in no tree does not go with the document, so it is destroyed by hand.
    free.DestroyNode();
    // An empty handle answers with another empty handle, and with -1 for the type, so calls can be
    // chained without a check after every step.
    EXPECT_EQ(XmlNodeRef().FirstChild().GetRecord(), nullptr);
    EXPECT_EQ(XmlNodeRef().GetType(), -1);
}

struct MoveCase {
    const char* name;
    const char* target;     // query from the root for the node that receives
    const char* moved;      // query from the root for the node moved
    const char* reference;  // query for the reference; "" for an empty handle
    int how;                // 0 append, 1 insert before, 2 insert after
    bool moves;
    // Dump of the whole document after the call; for a refused move it equals the loaded tree.
    const char* tree;
};

// Takes the parameter through WithParamInterface because Nodes already derives from Test;
// TestWithParam would bring in a second Test base.
class MoveTable : public Nodes, public ::testing::WithParamInterface<MoveCase> {};

// Checks the answer and the tree together, so a refusal that had already unlinked the node would
// be caught.
TEST_P(MoveTable, MovesOrLeavesTheNodeWhereItWas)
{
    const MoveCase& c = GetParam();
    Load("<r><a><a1/><a2/></a><b>t</b><c/></r>");
    // An empty target query means the root itself, while an empty reference query means no
    // reference at all.
    XmlNodeRef target = *c.target ? Child(c.target) : root_;
    XmlNodeRef moved = Child(c.moved);
    XmlNodeRef reference = *c.reference ? Child(c.reference) : XmlNodeRef();
    // A mistyped query would give an empty handle, and the refused cases would then pass for the
    // wrong reason.
    ASSERT_NE(moved.GetRecord(), nullptr);
    bool done = c.how == 0 ? target.AppendNode(moved)
              : c.how == 1 ? target.InsertBefore(moved, reference)
                           : target.InsertAfter(moved, reference);
    EXPECT_EQ(done, c.moves);
    EXPECT_EQ(Tree(), c.tree);
}

// Without a reference, "before" puts the node first and "after" puts it last. A node may be moved
// within its own parent: a placed after b turns a b c into b a c, and b placed after a succeeds
// with nothing changed. Refused are a move into the node itself or its own descendant, which would
// close a loop, a move into a text, a reference that is the moved node, and one that is not a
// child of the target, such as a1 for the root.
INSTANTIATE_TEST_SUITE_P(
    NodeRef, MoveTable,
    ::testing::Values(
        MoveCase{"appendFromAnotherPlace", "", "a/a1", "", 0, true, "r(a(a2) b(\"t\") c a1)"},
        MoveCase{"appendOwnChildMovesItLast", "", "a", "", 0, true, "r(b(\"t\") c a(a1 a2))"},
        MoveCase{"appendOwnParentRefused", "a/a1", "a", "", 0, false, "r(a(a1 a2) b(\"t\") c)"},
        MoveCase{"appendSelfRefused", "a", "a", "", 0, false, "r(a(a1 a2) b(\"t\") c)"},
        MoveCase{"intoTextRefusedInPlace", "b/text()", "c", "", 0, false, "r(a(a1 a2) b(\"t\") c)"},
        MoveCase{"beforeReference", "", "c", "b", 1, true, "r(a(a1 a2) c b(\"t\"))"},
        MoveCase{"beforeFirstWhenNoReference", "", "c", "", 1, true, "r(c a(a1 a2) b(\"t\"))"},
        MoveCase{"afterReference", "", "a", "b", 2, true, "r(b(\"t\") a(a1 a2) c)"},
        MoveCase{"afterNextNeighbour", "", "b", "a", 2, true, "r(a(a1 a2) b(\"t\") c)"},
        MoveCase{"afterLastWhenNoReference", "", "a/a2", "", 2, true, "r(a(a1) b(\"t\") c a2)"},
        MoveCase{"intoChildlessNode", "c", "a", "", 2, true, "r(b(\"t\") c(a(a1 a2)))"},
        MoveCase{"referenceItselfRefused", "", "b", "b", 1, false, "r(a(a1 a2) b(\"t\") c)"},
        MoveCase{"referenceElsewhereRefused", "", "c", "a/a1", 2, false, "r(a(a1 a2) b(\"t\") c)"}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// A document node cannot become a child, and an empty handle is refused on either side of the
// call.
TEST_F(Nodes, MovesRefuseDocumentsAndEmptyHandles)
{
    Load("<r><a/></r>");
    EXPECT_FALSE(root_.AppendNode(document_.GetDocumentNode()));
    EXPECT_FALSE(root_.AppendNode(XmlNodeRef()));
    EXPECT_FALSE(XmlNodeRef().AppendNode(root_.FirstChild()));
    XmlDocument other;
    ASSERT_TRUE(other.New());
    EXPECT_TRUE(other.GetDocumentNode().AppendNode(root_.FirstChild()));  // into another document
    // The node was moved and not copied: it is gone from the first tree.
    EXPECT_EQ(Tree(), "r");
    EXPECT_EQ(Dump(other.GetRecord()), "a");
}


// A node's life follows where it stands now, never the document it was parsed in: a moved node
// keeps its handle and its texts after the first document is gone, and so does a free one.
TEST(NodeLifetime, MovedNodeOutlivesTheDocumentItCameFrom)
{
    // Declared outside the block so that it outlives the source.
    XmlDocument target;
    ASSERT_TRUE(target.New());
    XmlNodeRef moved;
    {
        XmlDocument source;
        ASSERT_TRUE(source.New());
        ASSERT_TRUE(source.ParseText("<r><a k=\"v\">t<c/></a></r>"));
        moved = source.GetDocumentElement().FirstChild();
        ASSERT_TRUE(target.GetDocumentNode().AppendNode(moved));
    }
    // The same record now stands in the target, so the handle taken before the move is still good.
    EXPECT_EQ(target.GetDocumentElement().GetRecord(), moved.GetRecord());
    // Writing has to work as well as reading once the source is gone: a changed value, then a new
    // child with a text.
    EXPECT_TRUE(moved.SetAttribute("k", "w"));
    EXPECT_EQ(moved.AppendElement("b", "u").GetName(), "b");
    EXPECT_EQ(Dump(target.GetRecord()), "a[k=w](\"t\" c b(\"u\"))");
}

// Detach leaves the node in no tree, with the handle as the way back to it. Appending it to the
// target makes it part of a tree again, so no DestroyNode is needed at the end.
TEST(NodeLifetime, FreeNodeOutlivesItsDocumentUntilDestroyed)
{
    XmlNodeRef detached;
    {
        XmlDocument source;
        ASSERT_TRUE(source.New());
        ASSERT_TRUE(source.ParseText("<r><a k=\"v\">t</a></r>"));
        detached = source.GetDocumentElement().FirstChild();
        ASSERT_TRUE(detached.Detach());
    }
    EXPECT_EQ(Dump(detached.GetRecord()), "a[k=v](\"t\")");
    XmlDocument target;
    ASSERT_TRUE(target.New());
    ASSERT_TRUE(target.GetDocumentNode().AppendNode(detached));
    EXPECT_EQ(Dump(target.GetRecord()), "a[k=v](\"t\")");
}

// Nodes traded both ways between two documents: either may go first, the other keeps its
// whole tree, and nothing is left behind when both are gone.
class NodeTrade : public ::testing::TestWithParam<bool> {};

// Starts from r(a b) and s(c d). Appending a to s gives r(b) and s(c d a); then s's first child,
// c, goes to r, which leaves r(b c) and s(d a).
TEST_P(NodeTrade, EitherDocumentMayGoFirst)
{
    // Held by pointer so that the test picks which is destroyed first; plain locals would go in
    // one fixed order.
    auto first = std::make_unique<XmlDocument>();
    auto second = std::make_unique<XmlDocument>();
    ASSERT_TRUE(first->New() && first->ParseText("<r><a>1</a><b/></r>"));
    ASSERT_TRUE(second->New() && second->ParseText("<s><c>2</c><d/></s>"));
    XmlNodeRef r = first->GetDocumentElement();
    XmlNodeRef s = second->GetDocumentElement();
    ASSERT_TRUE(s.AppendNode(r.FirstChild()));
    ASSERT_TRUE(r.AppendNode(s.FirstChild()));
    const bool firstGoesFirst = GetParam();
    (firstGoesFirst ? first : second).reset();
    // From here on the tree is reached through the kept document, since one of r and s refers to a
    // destroyed tree.
    XmlDocument& kept = firstGoesFirst ? *second : *first;
    EXPECT_EQ(Dump(kept.GetRecord()), firstGoesFirst ? "s(d a(\"1\"))" : "r(b c(\"2\"))");
    // In both orders the last child is the one that came from the destroyed document, so this
    // writes to a traded node.
    EXPECT_TRUE(kept.GetDocumentElement().LastChild().SetValue("3"));
    EXPECT_EQ(Dump(kept.GetRecord()), firstGoesFirst ? "s(d a(\"3\"))" : "r(b c(\"3\"))");
}

// True destroys the first document first, false the second.
INSTANTIATE_TEST_SUITE_P(Orders, NodeTrade, ::testing::Bool());

// A parse gives the document new memory; what was taken out of the old content before, a
// detached node or one made for the document, lives on and can come back.
TEST(NodeLifetime, FreeNodesOutliveANewParseOfTheirDocument)
{
    XmlDocument document;
    ASSERT_TRUE(document.New() && document.ParseText("<r><a k=\"v\">t</a></r>"));
    XmlNodeRef detached = document.GetDocumentElement().FirstChild();
    ASSERT_TRUE(detached.Detach());
    XmlNodeRef made = document.CreateNode(XmlNodeType::Comment);
    ASSERT_TRUE(made.SetValue("c"));
    // Parsed twice, so the free nodes have to last through more than one replacement of the
    // content.
    ASSERT_TRUE(document.ParseText("<s/>"));
    ASSERT_TRUE(document.ParseText("<u/>"));
    // Read after the last parse, because a parse replaces the tree and an earlier root handle
    // would point at old content.
    XmlNodeRef root = document.GetDocumentElement();
    ASSERT_TRUE(root.AppendNode(detached));
    ASSERT_TRUE(root.AppendNode(made));
    EXPECT_EQ(Dump(document.GetRecord()), "u(a[k=v](\"t\") !\"c\")");
}
// With an empty reference, InsertNewAfter adds at the end and InsertNewBefore at the front, which
// is why the dump begins with the empty comment. Calls that cannot be carried out answer with an
// empty handle and leave the tree alone.
TEST_F(Nodes, CreatesAndLinksNewNodes)
{
    Load("<r><a/></r>");
    XmlNodeRef text = root_.InsertNewAfter(XmlNodeType::Text, XmlNodeRef());
    ASSERT_NE(text.GetRecord(), nullptr);
    EXPECT_EQ(root_.LastChild().GetRecord(), text.GetRecord());
    EXPECT_EQ(text.InsertNewAfter(XmlNodeType::Text, XmlNodeRef()).GetRecord(), nullptr);  // a text takes none
    EXPECT_EQ(root_.InsertNewBefore(XmlNodeType::Comment, XmlNodeRef()).GetType(), 3);
    EXPECT_EQ(root_.AppendChild(XmlNodeType::Document).GetRecord(), nullptr);
    // The reference is the document node, which is not a child of root_.
    EXPECT_EQ(root_.InsertNewBefore(XmlNodeType::Element, root_.GetRoot()).GetRecord(), nullptr);
    // The spaces around the name are dropped, and the text is read as name and value pairs.
    XmlNodeRef pi = root_.AppendProcessingInstruction(" xml ", "version=\"1.0\" encoding=\"gbk\"");
    EXPECT_EQ(Dump(pi.GetRecord()), "?xml[version=1.0 encoding=gbk]");
    // An empty value gives e no text child, while the wide call below gives f an empty one: e
    // against f("") in the dump.
    root_.AppendElement("e", "");
    root_.AppendElementW(W("f"), W(""));
    root_.AppendElement("g", "v");
    root_.AppendCData("<x>");
    root_.AppendComment("n");
    EXPECT_EQ(Tree(), "r(!\"\" a \"\" ?xml[version=1.0 encoding=gbk] e f(\"\") g(\"v\") #\"<x>\" !\"n\")");
    EXPECT_EQ(XmlNodeRef().AppendElement("x").GetRecord(), nullptr);
}

// DestroyNode acts on a free node only, and then empties the handle. On a linked node or a
// document it changes nothing, so the handle's record tells whether the node was destroyed.
TEST_F(Nodes, FreeNodesAreDestroyedOnlyWhenFree)
{
    Load("<r><a/></r>");
    XmlNodeRef a = root_.FirstChild();
    a.DestroyNode();  // still has a parent
    EXPECT_EQ(a.GetRecord(), root_.FirstChild().GetRecord());
    XmlNodeRef doc = document_.GetDocumentNode();
    doc.DestroyNode();
    EXPECT_NE(doc.GetRecord(), nullptr);
    EXPECT_TRUE(a.Detach());
    EXPECT_EQ(Tree(), "r");
    a.DestroyNode();
    EXPECT_EQ(a.GetRecord(), nullptr);
    // NewNode returns a bare record that is in no tree; wrapping it in a handle is how it is
    // released here.
    XmlNodeRecord* made = root_.NewNode(XmlNodeType::CData);
    ASSERT_NE(made, nullptr);
    XmlNodeRef(made).DestroyNode();
    EXPECT_EQ(root_.NewNode(XmlNodeType::Document), nullptr);
    EXPECT_EQ(XmlNodeRef().NewNode(XmlNodeType::Element), nullptr);
}

// An element's value is read from its first child, even if that is a comment, but it is written to
// a text. Setting c therefore puts a new text in front of the comment and x, which makes three
// children, while t's existing text is replaced.
TEST_F(Nodes, ValuesByNodeType)
{
    Load("<r><c><!--note--><x/></c><e/><t>old</t><?p a=\"1\"?></r>");
    XmlNodeRef c = Child("c");
    EXPECT_EQ(c.GetValue(), "note");
    EXPECT_EQ(Child("e").GetValue(), "");
    EXPECT_TRUE(c.SetValue("new"));
    EXPECT_EQ(c.GetChildCount(), 3);
    EXPECT_EQ(c.GetValue(), "new");
    EXPECT_TRUE(Child("e").SetValue("<&>"));
    EXPECT_TRUE(Child("t").SetValueW(W("\xE4\xB8\xAD")));
    XmlNodeRef pi = Child("pi()");
    // Setting an instruction drops its old pairs and reads new ones; double and single quotes both
    // work.
    EXPECT_TRUE(pi.SetValue("b=\"2\" c='3'"));
    EXPECT_TRUE(Child("c/comment()").SetValue("changed"));
    EXPECT_EQ(Tree(), "r(c(\"new\" !\"changed\" x) e(\"<&>\") t(\"\xE4\xB8\xAD\") ?p[b=2 c=3])");
    // The value is stored as given and escaped only when written.
    EXPECT_EQ(FromW(Child("e").ToTextW(false)), "<e>&lt;&amp;&gt;</e>");
    // The narrow getter uses another encoding than W and the dump: the character that takes three
    // bytes there comes back as two.
    EXPECT_EQ(Child("t").GetValue(), "\xD6\xD0");
    EXPECT_FALSE(XmlNodeRef().SetValue("x"));
}

struct SetValueCase {
    const char* name;
    const char* node;  // query from the root
    const char* text;
    bool set;
    const char* tree;
};

// Shows that a false answer does not mean an unchanged node, so the tree is compared in the
// refused cases too.
class SetValueTable : public Nodes, public ::testing::WithParamInterface<SetValueCase> {};

TEST_P(SetValueTable, AnswersWhetherTheValueWasSet)
{
    const SetValueCase& c = GetParam();
    Load("<r><?p a=\"1\"?>t</r>");
    EXPECT_EQ(Child(c.node).SetValue(c.text), c.set);
    EXPECT_EQ(Tree(), c.tree);
}

// An instruction loses its old pairs before the new text is read, and what was read before an
// error stays: b="2" "3" answers false but leaves b=2, and b=2 without quotes leaves b with no
// value. A name alone, such as c, is accepted. The root's first child is the instruction, so its
// value becomes a new text in front and the later "t" is not touched.
INSTANTIATE_TEST_SUITE_P(
    Nodes, SetValueTable,
    ::testing::Values(SetValueCase{"instructionPairs", "pi()", "b=\"2\" c", true, "r(?p[b=2 c] \"t\")"},
                      SetValueCase{"instructionNamelessValue", "pi()", "=\"2\"", false, "r(?p \"t\")"},
                      SetValueCase{"instructionValueOfNoName", "pi()", "b=\"2\" \"3\"", false, "r(?p[b=2] \"t\")"},
                      SetValueCase{"instructionUnquotedValue", "pi()", "b=2", false, "r(?p[b] \"t\")"},
                      SetValueCase{"instructionUnclosedValue", "pi()", "b=\"2", false, "r(?p[b] \"t\")"},
                      SetValueCase{"text", "text()", "u", true, "r(?p[a=1] \"u\")"},
                      SetValueCase{"elementBeforeItsFirstChild", "self::node()", "v", true, "r(\"v\" ?p[a=1] \"t\")"}),
    [](const ::testing::TestParamInfo<SetValueCase>& info) { return std::string(info.param.name); });

// An empty name is refused, and so is naming a text, whose own name reads as empty.
TEST_F(Nodes, NamesOfElementsAndInstructionsOnly)
{
    Load("<r>t<?p?></r>");
    EXPECT_TRUE(root_.SetName("root"));
    EXPECT_FALSE(root_.SetName(""));
    EXPECT_FALSE(root_.FirstChild().SetName("x"));
    EXPECT_TRUE(root_.LastChild().SetNameW(W("q")));
    EXPECT_EQ(Tree(), "root(\"t\" ?q)");
    EXPECT_EQ(FromW(root_.FirstChild().GetNameW()), "");
}

// Texts and CDATA are joined in document order through all levels: a, b, c, d, e. A comment adds
// nothing, even when it is the node asked.
TEST_F(Nodes, InnerTextJoinsTheSubtreeWithoutComments)
{
    Load("<r>a<!--skip--><![CDATA[b]]><s>c<t>d</t></s>e</r>");
    EXPECT_EQ(root_.GetInnerText(), "abcde");
    EXPECT_EQ(Child("comment()").GetInnerText(), "");
    EXPECT_EQ(Child("cdata()").GetInnerText(), "b");
    EXPECT_EQ(FromW(Child("s").GetInnerTextW()), "cd");
    EXPECT_EQ(document_.GetDocumentNode().GetInnerText(), "abcde");
}

// The parsed nodes take the place of the old children, and the leading instruction is not among
// them.
TEST_F(Nodes, ParsesTextAsChildren)
{
    Load("<r><old/></r>");
    EXPECT_TRUE(root_.ParseChildren("<?p?><a>1</a>", true));
    EXPECT_EQ(Tree(), "r(a(\"1\"))");
    EXPECT_FALSE(root_.ParseChildrenW(W("<a></b>"), false));
    // The old children are gone after a failed parse as well: the node is left empty, not
    // restored.
    EXPECT_EQ(Tree(), "r");
    EXPECT_FALSE(XmlNodeRef().ParseChildren("<a/>", false));
}

TEST_F(Nodes, WritesTheSubtree)
{
    Load("<r><a x=\"1\"><b/></a></r>");
    // Indentation counts from the node written, so a starts at column zero although it stands
    // inside r, and no line break follows its end tag.
    EXPECT_EQ(Child("a").ToText(true), "<a x=\"1\">\r\n  <b/>\r\n</a>");
    EXPECT_EQ(FromW(Child("a").ToTextW(false)), "<a x=\"1\"><b/></a>");
    EXPECT_TRUE(XmlNodeRef().ToTextW(false).empty());
}

// With an empty attribute handle, "after" means last and "before" means first. From a b c the
// calls give a b c d, then z in front, then p and q on either side of b.
TEST_F(Nodes, InsertsAttributesBeforeAndAfter)
{
    Load("<r a=\"1\" b=\"2\" c=\"3\"/>");
    XmlAttribute b = root_.FirstAttribute().Next();
    EXPECT_EQ(root_.InsertAttributeAfter("d", "4", XmlAttribute()).GetName(), "d");
    EXPECT_EQ(root_.InsertAttributeBefore("z", "0", XmlAttribute()).GetName(), "z");
    root_.InsertAttributeBefore("p", "", b);
    root_.InsertAttributeAfterW(W("q"), ByteArray{}, b);
    // An empty string gives p an empty value, shown as p=, while an empty byte array gives q no
    // value at all.
    EXPECT_EQ(Tree(), "r[z=0 a=1 p= b=2 q c=3 d=4]");
    EXPECT_EQ(root_.GetAttributeCount(), 7);
    // Refused for the empty name; the call with other's attribute is refused because its reference
    // belongs to another element.
    EXPECT_EQ(root_.InsertAttributeBefore("", "x", b).GetRecord(), nullptr);
    XmlDocument other;
    ASSERT_TRUE(other.New());
    ASSERT_TRUE(other.ParseText("<o k=\"v\"/>"));
    EXPECT_EQ(root_.InsertAttributeAfter("w", "x", other.GetDocumentElement().FirstAttribute()).GetRecord(), nullptr);
    EXPECT_EQ(root_.FirstChild().GetRecord(), nullptr);
    XmlNodeRef text = root_.AppendText("t");
    EXPECT_EQ(text.AddAttribute("a", "1").GetRecord(), nullptr);
    EXPECT_EQ(text.InsertAttributeBefore("a", "1", XmlAttribute()).GetRecord(), nullptr);
    XmlNodeRef empty = root_.AppendElement("e");
    EXPECT_EQ(empty.InsertAttributeAfter("only", "1", XmlAttribute()).GetName(), "only");
}

// Getting, setting and removing by name ignore case, but HasAttribute compares exactly: "id" reads
// the value of ID and yet is not reported as present.
TEST_F(Nodes, AttributesByNameAndIndex)
{
    Load("<r ID=\"7\" Name=\"n\" v=\"x\"/>");
    EXPECT_EQ(root_.GetAttribute("id"), "7");
    EXPECT_FALSE(root_.HasAttribute("id"));
    EXPECT_TRUE(root_.HasAttribute("ID"));
    EXPECT_TRUE(root_.HasAttributeW(W("Name")));
    EXPECT_TRUE(root_.SetAttribute("name", "m"));
    // SetAttribute changes an existing attribute and does not add a missing one.
    EXPECT_FALSE(root_.SetAttribute("missing", "m"));
    EXPECT_TRUE(root_.SetAttributeW(W("V"), ByteArray{}));
    EXPECT_EQ(root_.GetAttributeValueAt(1), "m");
    EXPECT_EQ(FromW(root_.GetAttributeNameAtW(2)), "v");
    // Valid indexes run from 0 to the count less one; outside that, getters answer empty and
    // changes answer false.
    EXPECT_EQ(root_.GetAttributeNameAt(3), "");
    EXPECT_EQ(root_.GetAttributeValueAt(-1), "");
    EXPECT_TRUE(root_.SetAttributeValueAt(0, "8"));
    EXPECT_FALSE(root_.SetAttributeValueAt(3, "8"));
    EXPECT_EQ(Tree(), "r[ID=8 Name=m v=]");
    EXPECT_TRUE(root_.RemoveAttribute("id"));  // the first: the next becomes first
    EXPECT_EQ(root_.FirstAttribute().GetName(), "Name");
    // With ID gone the rest move down, so index 1 is now v; the same call again finds nothing
    // there.
    EXPECT_TRUE(root_.RemoveAttributeAt(1));
    EXPECT_FALSE(root_.RemoveAttributeAt(1));
    EXPECT_FALSE(root_.RemoveAttributeW(W("v")));
    EXPECT_EQ(Tree(), "r[Name=m]");
    EXPECT_TRUE(root_.RemoveAttributeW(W("NAME")));
    EXPECT_EQ(root_.FirstAttribute().GetRecord(), nullptr);
    // Adding does not look for an existing name, so two attributes called a result.
    root_.AddAttribute("a", "1");
    root_.AddAttributeW(W("a"), W("2"));
    EXPECT_EQ(root_.GetAttributeCount(), 2);
    EXPECT_TRUE(root_.RemoveAllAttributes());
    EXPECT_EQ(root_.GetAttributeCount(), 0);
    EXPECT_FALSE(XmlNodeRef().RemoveAllAttributes());
}

TEST_F(Nodes, FindsElements)
{
    Load("<r><a k=\"1\"><b/></a><b k=\"2\"/></r>");
    EXPECT_EQ(root_.FindElement("*", "", "", false).GetName(), "a");
    // The search goes down into a before it reaches the root's second child, so the nested b is
    // found first.
    EXPECT_EQ(root_.FindElement("b", "", "", false).GetRecord(), Child("a/b").GetRecord());
    // The empty value does not ask for an empty k: the element found has k="2".
    EXPECT_EQ(root_.FindElementW(W("b"), W("k"), W(""), true).GetRecord(), Child("b").GetRecord());
    // Starts with three empty handles to show that the results replace the contents instead of
    // being added.
    std::vector<XmlNodeRef> found(3);
    EXPECT_EQ(root_.FindElements(found, "b", "", "", false), 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].GetRecord(), Child("a/b").GetRecord());
    // Here "*" is not a wildcard, unlike in FindElement above.
    EXPECT_EQ(root_.FindElements(found, "*", "", "", false), 0);
    EXPECT_TRUE(found.empty());
    found.resize(1);
    // Called on an empty handle the list is left as it was, whereas a search that finds nothing
    // clears it.
    EXPECT_EQ(XmlNodeRef().FindElementsW(found, W("b"), W(""), W(""), false), 0);
    EXPECT_EQ(found.size(), 1u);
}

// As with FindElements, an empty handle leaves the list alone and a search without a match empties
// it.
TEST_F(Nodes, SelectsNodes)
{
    Load("<r><i/><i/></r>");
    std::vector<XmlNodeRef> found(5);
    EXPECT_EQ(XmlNodeRef().SelectNodes("i", found), 0);
    EXPECT_EQ(found.size(), 5u);
    EXPECT_EQ(root_.SelectNodes("i", found), 2);
    EXPECT_EQ(root_.SelectNodesW(W("x"), found), 0);
    EXPECT_TRUE(found.empty());
    // Positions in a query count from zero, so i[1] is the second i.
    EXPECT_EQ(root_.SelectNodeW(W("i[1]")).GetRecord(), root_.LastChild().GetRecord());
    EXPECT_EQ(root_.SelectNode("nothing").GetRecord(), nullptr);
}

// What the callback carries between calls: names seen, each followed by a space, and the name to
// stop at. An empty stopAt matches none of the elements loaded here.
struct Visit {
    std::string seen;
    std::string stopAt;
};

// The user pointer must be a Visit. The name is recorded before the comparison, so the node that
// stops the walk is in the list too; returning true asks for the stop.
bool Record(XmlNodeRecord* node, void* user)
{
    auto* visit = static_cast<Visit*>(user);
    std::string name = xmltest::Utf8(node->name);
    visit->seen += name + " ";
    return name == visit->stopAt;
}

// The last argument true keeps to direct children; false visits the whole subtree, a parent before
// its children.
TEST_F(Nodes, VisitsChildrenInDocumentOrder)
{
    Load("<r><a><a1/><a2/></a><b><b1/></b></r>");
    Visit all;
    root_.VisitChildren(Record, &all, false);
    EXPECT_EQ(all.seen, "a a1 a2 b b1 ");
    Visit direct;
    root_.VisitChildren(Record, &direct, true);
    EXPECT_EQ(direct.seen, "a b ");
    Visit stopped{"", "a1"};
    root_.VisitChildren(Record, &stopped, false);
    EXPECT_EQ(stopped.seen, "a a1 b b1 ");  // the stop ends a's list only
    // Stopping at a ends the root's own list, so b is skipped, and so are a's children, which
    // would have come next.
    Visit top{"", "a"};
    root_.VisitChildren(Record, &top, false);
    EXPECT_EQ(top.seen, "a ");
}

}  // namespace
