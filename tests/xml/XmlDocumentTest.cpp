/*
 * Checks how XML document handles share, take over and release one counted record, and what
 * parsing, node creation and code page changes leave in its tree. A handle has no record before
 * New, Attach or a copy gives it one, and until then its operations fail or answer empty. Trees
 * are compared as the short text Dump writes, such as r(xml) for an element xml inside r. The last
 * tests strain the arena that trees are built in, where reused blocks, or texts beside records,
 * could overwrite each other.
 */
#include "xml/XmlDocument.h"

#include "XmlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using xmltest::Dump;
using xmltest::W;

TEST(Document, NewIsEmpty)
{
    XmlDocument document;
    EXPECT_EQ(document.GetRecord(), nullptr);
    ASSERT_TRUE(document.New());
    XmlDocumentRecord* record = document.GetRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->type, XmlNodeType::Document);
    EXPECT_EQ(record->firstChild, nullptr);
    EXPECT_EQ(document.GetCodePage(), 0);
    EXPECT_EQ(document.GetDocumentElement().GetRecord(), nullptr);
    EXPECT_EQ(document.GetDocumentNode().GetRecord(), record);
}

TEST(Document, CopiesShareTheRecord)
{
    // On the heap, so that the first handle can be destroyed while the copy lives; the count then
    // drops from 2 to 1 and the tree stays.
    auto* first = new XmlDocument();
    ASSERT_TRUE(first->New());
    first->GetDocumentNode().AppendElement("r");
    XmlDocumentRecord* record = first->GetRecord();
    XmlDocument copy(*first);
    EXPECT_EQ(copy.GetRecord(), record);
    EXPECT_EQ(record->RefCount(), 2);
    delete first;
    EXPECT_EQ(record->RefCount(), 1);
    EXPECT_EQ(Dump(copy.GetRecord()), "r");
    // The count must stay at 1 and the record alive. Releasing the held record before counting the
    // new one would free it here, as both are the same.
    copy.AttachShared(record);  // the record it holds already
    EXPECT_EQ(record->RefCount(), 1);
    XmlDocument assigned;
    assigned = copy;
    EXPECT_EQ(record->RefCount(), 2);
    assigned.Clear();
    EXPECT_EQ(assigned.GetRecord(), nullptr);
    EXPECT_EQ(record->RefCount(), 1);
}

TEST(Document, AttachTakesOverTheReference)
{
    XmlDocument document;
    EXPECT_FALSE(document.Attach(nullptr));
    XmlDocumentRecord* record = XmlNewDocumentRecord();
    EXPECT_TRUE(document.Attach(record));
    EXPECT_EQ(record->RefCount(), 1);
    XmlDocumentRecord* other = XmlNewDocumentRecord();
    // This second reference is the test's own. The 2 counted below is this one plus the reference
    // from creation, which the document took over; Release gives back the first and the document's
    // destructor the other.
    other->AddRef();
    document.Replace(other);  // releases `record`, holds `other` without a reference of its own
    EXPECT_EQ(other->RefCount(), 2);
    other->Release();
}

TEST(Document, NothingWorksBeforeNew)
{
    XmlDocument document;
    EXPECT_FALSE(document.ParseText("<r/>"));
    EXPECT_FALSE(document.ParseTextW(W("<r/>")));
    EXPECT_FALSE(document.LoadFile("any.xml"));
    EXPECT_FALSE(document.SetCodePage(65001));
    EXPECT_EQ(document.ToText(false), "");
    EXPECT_TRUE(document.ToTextW(false).empty());
    EXPECT_EQ(document.CreateNode(XmlNodeType::Element).GetRecord(), nullptr);
    EXPECT_EQ(document.GetDocumentNode().GetRecord(), nullptr);
}

TEST(Document, ParseTextWEdges)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseTextW(W("<r/>")));
    // An empty array holds no text at all, so it is refused and the tree stays. A lone zero unit
    // is an empty text, which parses and empties the tree. An empty 8-bit string is accepted too.
    EXPECT_FALSE(document.ParseTextW(ByteArray{}));
    EXPECT_EQ(Dump(document.GetRecord()), "r");
    EXPECT_TRUE(document.ParseTextW(ByteArray{0, 0}));
    EXPECT_EQ(Dump(document.GetRecord()), "");
    EXPECT_EQ(document.GetCodePage(), 1200);
    XmlDocument eight;
    ASSERT_TRUE(eight.New());
    EXPECT_TRUE(eight.ParseText(""));
    EXPECT_EQ(eight.GetRecord()->firstChild, nullptr);
}

TEST(Document, DocumentElementSkipsOtherNodes)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseText("<?xml version=\"1.0\"?><!--c-->text<root/>"));
    EXPECT_EQ(document.GetDocumentElement().GetName(), "root");
    ASSERT_TRUE(document.ParseText("<?xml version=\"1.0\"?><!--only-->"));
    EXPECT_EQ(document.GetDocumentElement().GetRecord(), nullptr);
}

struct CreateCase {
    std::int32_t type;
    bool made;
};

class CreateNodeTable : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateNodeTable, MakesFreeNodesOfTheFiveKinds)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    XmlNodeRef node = document.CreateNode(static_cast<XmlNodeType>(GetParam().type));
    ASSERT_EQ(node.GetRecord() != nullptr, GetParam().made);
    if (!GetParam().made)
        return;
    EXPECT_EQ(node.GetType(), GetParam().type);
    EXPECT_EQ(node.Parent().GetRecord(), nullptr);
    EXPECT_EQ(node.GetName(), "");
    EXPECT_FALSE(node.GetRecord()->value.has_value());
    // The new node hangs neither under a parent nor in the document's tree, so it is destroyed by
    // hand; that also clears the handle.
    EXPECT_EQ(document.GetRecord()->firstChild, nullptr);
    node.DestroyNode();
    EXPECT_EQ(node.GetRecord(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Document, CreateNodeTable,
                         ::testing::Values(CreateCase{0, false}, CreateCase{-1, false}, CreateCase{6, false},
                                           CreateCase{1, true}, CreateCase{2, true}, CreateCase{3, true},
                                           CreateCase{4, true}, CreateCase{5, true}));

struct CodePageCase {
    const char* name;
    const char* before;
    std::int32_t codePage;
    const char* after;
};

class SetCodePageTable : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(SetCodePageTable, NamesTheCodePageInTheDeclaration)
{
    const CodePageCase& c = GetParam();
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseText(c.before));
    EXPECT_TRUE(document.SetCodePage(c.codePage));
    EXPECT_EQ(document.GetCodePage(), c.codePage);
    EXPECT_EQ(Dump(document.GetRecord()), c.after);
}

// An existing encoding value is changed in place and its neighbours stay. The attribute name is
// matched exactly, so Encoding is left alone and a second attribute is added. Without a
// declaration one is put first, and an element that happens to be called xml is not taken for it.
// A code page without a name of its own is written as cp and its number.
INSTANTIATE_TEST_SUITE_P(
    Document, SetCodePageTable,
    ::testing::Values(
        CodePageCase{"emptyDocument", "", 65001, "?xml[version=1.0 encoding=utf-8]"},
        CodePageCase{"declarationGoesFirst", "<r/>", 65001, "?xml[version=1.0 encoding=utf-8] r"},
        CodePageCase{"valueChangesInPlace", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><r/>", 936,
                     "?xml[version=1.0 encoding=gb2312 standalone=yes] r"},
        CodePageCase{"otherCaseGetsASecond", "<?xml version=\"1.0\" Encoding=\"utf-8\"?><r/>", 54936,
                     "?xml[version=1.0 Encoding=utf-8 encoding=gb18030] r"},
        CodePageCase{"unnamedCodePageIsNamedByNumber", "<r/>", 437, "?xml[version=1.0 encoding=cp437] r"},
        CodePageCase{"elementHoldingXmlIsLeftAlone", "<r><xml/></r>", 1201,
                     "?xml[version=1.0 encoding=unicodeFFFE] r(xml)"},
        CodePageCase{"declarationAfterAMarkText", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>", 28591,
                     "\"\xEF\xBB\xBF\" ?xml[version=1.0 encoding=ISO-8859-1] r"}),
    [](const ::testing::TestParamInfo<CodePageCase>& info) { return std::string(info.param.name); });

TEST(Document, DeepTreeIsFreedWithoutRecursion)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    XmlNodeRef at = document.GetDocumentNode();
    // Each step goes down into the element just made, so the tree is one chain 300000 levels deep.
    // Freeing it with one call per level would run out of stack.
    for (int i = 0; i < 300000; ++i) {
        at = at.AppendElement("a", "t");
        at.AddAttribute("k", "v");
    }
    document.Clear();  // ASan reports any leak or stack overflow
}

// A text of many elements, so that its tree takes many of the largest arena blocks.
std::string ManyElements(char letter)
{
    // Each element adds over 1200 characters, so the text comes to more than 3.7 million. The
    // letter tells the three texts apart, so a block that served two trees would show up in a
    // dump.
    std::string text = "<r>";
    for (int i = 0; i < 3000; ++i)
        text += "<e k=\"" + std::string(40, letter) + "\">" + std::to_string(i) + std::string(1200, letter) + "</e>";
    return text + "</r>";
}

// Blocks freed with one tree serve the trees parsed after it; none is handed out twice.
TEST(Document, FreedBlocksServeLaterTreesOnce)
{
    const std::string a = ManyElements('a'), b = ManyElements('b'), c = ManyElements('c');
    std::string expectedB, expectedC;
    for (const auto& [text, expected] : {std::pair{&b, &expectedB}, std::pair{&c, &expectedC}}) {
        XmlDocument fresh;
        ASSERT_TRUE(fresh.New());
        ASSERT_TRUE(fresh.ParseText(*text));
        *expected = Dump(fresh.GetRecord());
    }
    {
        XmlDocument first;
        ASSERT_TRUE(first.New());
        ASSERT_TRUE(first.ParseText(a));
    }
    // Both documents live at the same time, after the first tree gave its blocks back: a block
    // handed to both would damage one of them. The third must also outlast the freeing of the
    // second and the release of the spare blocks.
    XmlDocument second, third;
    ASSERT_TRUE(second.New() && third.New());
    ASSERT_TRUE(second.ParseText(b));
    ASSERT_TRUE(third.ParseText(c));
    EXPECT_EQ(Dump(second.GetRecord()), expectedB);
    second.Clear();
    XmlArena::ReleaseSpareBlocks();
    EXPECT_EQ(Dump(third.GetRecord()), expectedC);
}

// Records are taken from the top of a block and texts from its bottom: every record stays
// aligned beside texts of any length, also after a first text of a block of its own was
// shortened, and nothing handed out overlaps anything else.
TEST(Arena, RecordsAndTextsOfAnyLengthStayApartAndAligned)
{
    XmlArena* arena = XmlArena::Create();
    ASSERT_NE(arena, nullptr);
    char16_t* first = arena->AllocateUnits(401);
    ASSERT_NE(first, nullptr);
    // The text keeps 3 of its 401 units and returns the other 398, so the next text starts after
    // an odd number of units, where a record would not be aligned.
    arena->GiveBack(first + 3, 398 * sizeof(char16_t));
    std::vector<std::pair<unsigned char*, std::size_t>> taken;
    for (std::size_t k = 0; k < 5000; ++k) {
        const std::size_t bytes = k % 3 ? sizeof(XmlNodeRecord) : sizeof(XmlAttributeRecord);
        auto* record = static_cast<unsigned char*>(arena->Allocate(bytes));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record) % alignof(XmlNodeRecord), 0u);
        taken.emplace_back(record, bytes);
        // Lengths run from 1 to 7 units, which keeps shifting the end of the texts against the
        // alignment of the records. Where k is a multiple of 35 the length is 1, and the call
        // below gives back zero bytes.
        const std::size_t units = k % 7 + 1;
        char16_t* text = arena->AllocateUnits(units);
        ASSERT_NE(text, nullptr);
        if (k % 5 == 0)
            arena->GiveBack(text + 1, (units - 1) * sizeof(char16_t));
        // After giving back its tail a text owns one unit, 2 bytes. Writing more would spill into
        // space the arena may hand out next.
        taken.emplace_back(reinterpret_cast<unsigned char*>(text), k % 5 == 0 ? 2 : units * 2);
        // Piece t is filled with the low byte of t + 1. In the first round the record is piece 0
        // and gets 1, and the text is piece 1 and gets 2; the size is already 2 by then, hence the
        // minus 1 for the record.
        for (std::size_t b = 0; b < taken.back().second; ++b)
            taken.back().first[b] = static_cast<unsigned char>(taken.size());
        std::fill_n(record, bytes, static_cast<unsigned char>(taken.size() - 1));
    }
    // Checked after the last write, so that a later piece written over an earlier one is seen.
    for (std::size_t t = 0; t < taken.size(); ++t)
        for (std::size_t b = 0; b < taken[t].second; ++b)
            ASSERT_EQ(taken[t].first[b], static_cast<unsigned char>(t + 1)) << "piece " << t << " byte " << b;
    arena->Release();
}

}  // namespace
