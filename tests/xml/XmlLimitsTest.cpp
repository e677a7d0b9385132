// Sizes near the largest text: every byte count is checked before it is computed, so nothing
// wraps with a 32-bit size_t, and what does not fit is refused instead of written short.
#include "xml/XmlLimits.h"

#include "../core/BestTimes.h"
#include "XmlTestSupport.h"
#include "xml/XmlDocument.h"
#include "xml/XmlTextBuffer.h"
#include "xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using xmltest::FromW;
using xmltest::W;

struct ReserveCase {
    const char* name;
    std::size_t units;
    bool fits;
};

class ReserveTable : public ::testing::TestWithParam<ReserveCase> {};

TEST_P(ReserveTable, RefusesWhatDoesNotFitWithoutAllocating)
{
    XmlTextBuffer buffer;
    EXPECT_EQ(buffer.Reserve(GetParam().units), GetParam().fits);
    EXPECT_EQ(buffer.Failed(), !GetParam().fits);
    EXPECT_EQ(buffer.Append(u"x"), GetParam().fits);
    EXPECT_EQ(buffer.TakeWideBytes().empty(), !GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(
    TextBuffer, ReserveTable,
    ::testing::Values(ReserveCase{"small", 16, true},
                      ReserveCase{"twoGiB", 0x40000000, false},            // 2 GiB of units: past the limit
                      ReserveCase{"wrapsIn32Bits", 0x80000001, false},     // twice it is 2 in 32 bits
                      ReserveCase{"largest", SIZE_MAX, false},             // one more for the NUL is 0
                      ReserveCase{"oneUnitTooMany", kXmlMaxTextUnits + 1, false}),
    [](const ::testing::TestParamInfo<ReserveCase>& info) { return std::string(info.param.name); });

struct GrowthCase {
    const char* name;
    std::size_t capacity;
    std::size_t needed;
    std::size_t grown;
};

class GrowthTable : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(GrowthTable, DoublesUpToTheLimitAndNeverWraps)
{
    EXPECT_EQ(XmlTextBuffer::GrownCapacity(GetParam().capacity, GetParam().needed), GetParam().grown);
}

INSTANTIATE_TEST_SUITE_P(
    TextBuffer, GrowthTable,
    ::testing::Values(GrowthCase{"first", 0, 2, 1024}, GrowthCase{"doubles", 1024, 1026, 3072},
                      GrowthCase{"takesWhatIsNeeded", 1024, 10000, 10000}, GrowthCase{"fitsAlready", 4096, 4000, 4096},
                      // 2 x 0x7FFFFE00 + 1024 is 0 in 32 bits
                      GrowthCase{"nearTheLimit", 0x7FFFFE00, 0x7FFFFF00, kXmlMaxTextBytes},
                      GrowthCase{"doubleWouldPassTheLimit", 0x40000000, 0x40000002, kXmlMaxTextBytes},
                      GrowthCase{"pastTheLimit", 0x7FFFFE00, std::size_t{0x80000000}, 0}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

// A text one unit longer than the limit, never read: every constructor refuses it by its size.
std::u16string_view TooLong()
{
    static const char16_t unit = u'x';
    return std::u16string_view(&unit, kXmlMaxTextUnits + 1);
}

// Each makes a record holding the text and answers whether it was made.
bool MakesText(std::u16string_view text)
{
    XmlNodeRecord* node = XmlNewText(nullptr, text);
    XmlReleaseNode(node);
    return node;
}

bool MakesCData(std::u16string_view text)
{
    XmlNodeRecord* node = XmlNewCData(nullptr, text);
    XmlReleaseNode(node);
    return node;
}

bool MakesComment(std::u16string_view text)
{
    XmlNodeRecord* node = XmlNewComment(nullptr, text);
    XmlReleaseNode(node);
    return node;
}

bool MakesElementName(std::u16string_view name)
{
    XmlNodeRecord* node = XmlNewElement(nullptr, name);
    XmlReleaseNode(node);
    return node;
}

bool MakesElementText(std::u16string_view text)
{
    XmlNodeRecord* node = XmlNewElement(nullptr, u"e", text);
    XmlReleaseNode(node);
    return node;
}

bool MakesAttributeValue(std::u16string_view value)
{
    XmlNodeRecord* element = XmlNewElement(nullptr, u"e");
    XmlAttributeRecord* attribute = XmlNewAttribute(element, u"a", value);
    XmlReleaseNode(element);
    return attribute;
}

// A refused text leaves the field as it was.
bool StoresIntoAField(std::u16string_view text)
{
    XmlNodeRecord* node = XmlNewText(nullptr, u"kept");
    bool stored = XmlStoreText(node->arena, node->value, text);
    EXPECT_EQ(*node->value, stored ? text : std::u16string_view(u"kept"));
    XmlReleaseNode(node);
    return stored;
}

struct NodeTextCase {
    const char* name;
    bool (*makes)(std::u16string_view text);
};

class NodeTextTable : public ::testing::TestWithParam<NodeTextCase> {};

TEST_P(NodeTextTable, RefusesATextPastTheLimit)
{
    EXPECT_TRUE(GetParam().makes(u"fits"));
    EXPECT_FALSE(GetParam().makes(TooLong()));
}

INSTANTIATE_TEST_SUITE_P(
    NodeTexts, NodeTextTable,
    ::testing::Values(NodeTextCase{"text", MakesText}, NodeTextCase{"cdata", MakesCData},
                      NodeTextCase{"comment", MakesComment}, NodeTextCase{"elementName", MakesElementName},
                      NodeTextCase{"elementText", MakesElementText},
                      NodeTextCase{"attributeValue", MakesAttributeValue},
                      NodeTextCase{"storedValue", StoresIntoAField}),
    [](const ::testing::TestParamInfo<NodeTextCase>& info) { return std::string(info.param.name); });

// A chain of `depth` nested elements "a".
void BuildDeep(XmlDocument& document, int depth)
{
    ASSERT_TRUE(document.New());
    XmlNodeRef at = document.GetDocumentNode();
    for (int i = 0; i < depth; ++i)
        at = at.AppendElement("a");
}

TEST(IndentedWriting, WritesTwoSpacesALevelInOneRunPerLine)
{
    constexpr std::size_t kDepth = 300;
    XmlDocument document;
    BuildDeep(document, kDepth);
    std::string expected;
    for (std::size_t d = 0; d + 1 < kDepth; ++d)
        expected += std::string(2 * d, ' ') + "<a>\r\n";
    expected += std::string(2 * (kDepth - 1), ' ') + "<a/>";
    for (std::size_t d = kDepth - 1; d-- > 0;)
        expected += "\r\n" + std::string(2 * d, ' ') + "</a>";
    expected += "\r\n";
    EXPECT_EQ(FromW(document.ToTextW(true)), expected);
}

struct DeepCase {
    const char* name;
    int depth;
};

class DeepTable : public ::testing::TestWithParam<DeepCase> {};

// The indented text of these documents is past the limit (2 d spaces on each of 2 d lines):
// the write is refused after one walk that counts, before anything is allocated, and every
// form of it says so.
TEST_P(DeepTable, IndentedWriteThatDoesNotFitFailsAtOnceAndVisibly)
{
    XmlDocument document;
    BuildDeep(document, GetParam().depth);

    EXPECT_TRUE(document.ToTextW(true).empty());  // not even the NUL of an empty text
    std::string text = "x";
    EXPECT_FALSE(document.ToText(true, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(document.GetDocumentElement().ToText(true, text));
    EXPECT_TRUE(document.GetDocumentElement().ToTextW(true).empty());
    {
        std::ofstream("deep.xml", std::ios::binary | std::ios::trunc) << "old";
    }
    EXPECT_FALSE(document.SaveFile("deep.xml", true));
    std::ifstream in("deep.xml", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");

    EXPECT_FALSE(document.ToTextW(false).empty());  // flat, the same tree writes
    EXPECT_TRUE(document.ToText(false, text));
    // At once: the refusals cost no more than the flat writes of the same tree, timed on the
    // same machine in turns.
    const auto writes = [&document](bool indented) {
        return [&document, indented] {
            std::string out;
            document.ToTextW(indented);
            document.ToText(indented, out);
            document.GetDocumentElement().ToText(indented, out);
        };
    };
    auto [refused, flat] = BestSecondsOfEach(writes(true), writes(false));
    EXPECT_LT(refused, 3 * flat + 0.1) << refused << " s against " << flat << " s";
}

INSTANTIATE_TEST_SUITE_P(IndentedWriting, DeepTable,
                         ::testing::Values(DeepCase{"pastTheLimit", 40000},        // 3.2 G units
                                           DeepCase{"countPast32Bits", 100000}),   // 20 G units
                         [](const ::testing::TestParamInfo<DeepCase>& info) { return std::string(info.param.name); });

TEST(IndentedWriting, AnEmptyTextIsNoFailure)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    std::string text = "x";
    EXPECT_TRUE(document.ToText(true, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(document.ToTextW(true), W(""));
    EXPECT_FALSE(XmlDocument().ToText(true, text));
}

}  // namespace
