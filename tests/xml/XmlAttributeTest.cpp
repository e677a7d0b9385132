/*
 * Tests attributes through the XmlAttribute wrapper and through functions that look them up by
 * name. The fixture parses a small document afresh for each test and keeps the record of its first
 * element, from which tests reach the attributes and the sibling nodes. A wrapper without a record
 * must answer with null, empty or false.
 */
#include "xml/XmlAttribute.h"

#include "XmlTestSupport.h"
#include "xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace {

using xmltest::Dump;
using xmltest::FromW;
using xmltest::W;

class Attributes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(document_.New());
        ASSERT_TRUE(document_.ParseText("<e a=\"1\" b=\"2\" c=\"3\"/><f only=\"x\"/><!--c-->"));
        e_ = document_.GetDocumentElement().GetRecord();
    }

    XmlDocument document_;
    XmlNodeRecord* e_ = nullptr;
};

TEST_F(Attributes, RingIsCircular)
{
    XmlAttribute a(e_->firstAttribute);
    EXPECT_EQ(a.GetName(), "a");
    EXPECT_EQ(a.Next().GetValue(), "2");
    // Three steps from a pass b and c and return to a, so a loop over the ring must stop at its
    // starting record, not at null.
    EXPECT_EQ(a.Next().Next().Next().GetRecord(), a.GetRecord());
    EXPECT_EQ(a.Previous().GetName(), "c");
    XmlAttribute only(e_->nextSibling->firstAttribute);
    EXPECT_EQ(only.Next().GetRecord(), only.GetRecord());
    EXPECT_EQ(only.Previous().GetRecord(), only.GetRecord());
    EXPECT_EQ(XmlAttribute().Next().GetRecord(), nullptr);
}

TEST_F(Attributes, NamesAreNeverEmptied)
{
    XmlAttribute a(e_->firstAttribute);
    EXPECT_FALSE(a.SetName(""));
    // An array without bytes and one holding only the terminator both count as an empty name.
    EXPECT_FALSE(a.SetNameW(ByteArray{}));
    EXPECT_FALSE(a.SetNameW(W("")));
    EXPECT_EQ(a.GetName(), "a");
    EXPECT_TRUE(a.SetName("\xD6\xD0"));  // code page 936
    EXPECT_EQ(FromW(a.GetNameW()), "\xE4\xB8\xAD");
    EXPECT_FALSE(XmlAttribute().SetName("x"));
}

TEST_F(Attributes, ValuesCanBeEmptiedOrCleared)
{
    XmlAttribute b(e_->firstAttribute->next);
    EXPECT_TRUE(b.SetValue(""));
    EXPECT_TRUE(b.GetRecord()->value.has_value());
    EXPECT_EQ(*b.GetRecord()->value, u"");
    // An array without bytes removes the value, while an empty string stores an empty one. Both
    // read back as empty, and the cleared value is written as b="".
    EXPECT_TRUE(b.SetValueW(ByteArray{}));
    EXPECT_FALSE(b.GetRecord()->value.has_value());
    EXPECT_EQ(b.GetValueW(), W(""));
    EXPECT_EQ(FromW(document_.GetDocumentElement().ToTextW(false)), "<e a=\"1\" b=\"\" c=\"3\"/>");
    EXPECT_TRUE(b.SetValueW(W("\xE4\xB8\xAD")));
    EXPECT_EQ(b.GetValue(), "\xD6\xD0");
    EXPECT_FALSE(XmlAttribute().SetValue("x"));
    EXPECT_EQ(XmlAttribute().GetValueW(), W(""));
}

TEST_F(Attributes, ByNameOperations)
{
    XmlDocument document;
    ASSERT_TRUE(document.New());
    ASSERT_TRUE(document.ParseText("<?xml Encoding=\"utf-8\"?>"));
    XmlNodeRecord* pi = document.GetRecord()->firstChild;
    EXPECT_FALSE(XmlHasAttribute(pi, "encoding"));
    // Setting finds "Encoding" although the case differs, which XmlHasAttribute does not, and the
    // stored name stays as it was.
    EXPECT_TRUE(XmlSetAttributeValue(pi, "encoding", "gbk"));
    EXPECT_EQ(Dump(pi), "?xml[Encoding=gbk]");
    // Setting does not create a missing attribute.
    EXPECT_FALSE(XmlSetAttributeValue(pi, "version", "1"));
    // Adding does not look for an existing name, so the node now has two attributes called
    // "Encoding".
    EXPECT_TRUE(XmlAddAttribute(pi, "Encoding", "x"));
    EXPECT_EQ(Dump(pi), "?xml[Encoding=gbk Encoding=x]");
    EXPECT_FALSE(XmlAddAttribute(e_->nextSibling->nextSibling, "a", "1"));  // a comment takes none
    EXPECT_FALSE(XmlAddAttribute(pi, "", "1"));
    EXPECT_FALSE(XmlHasAttribute(nullptr, "a"));
    EXPECT_FALSE(XmlSetAttributeValue(nullptr, "a", "b"));
    EXPECT_FALSE(XmlAddAttribute(nullptr, "a", "b"));
}

}  // namespace
