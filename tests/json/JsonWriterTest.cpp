#include "json/JsonWriter.h"

#include "../core/AllocationLimit.h"
#include "../core/BestTimes.h"
#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

TEST(JsonWriter, CompactKeepsNumberTexts)
{
    JsonDocument doc = Doc("{'a':1.0, 'b':'x'}");
    EXPECT_EQ(doc.ToText(""), "{\"a\":1.0,\"b\":\"x\"}");
}

TEST(JsonWriter, PrettyIndentsObjectsOnly)
{
    JsonDocument doc = Doc("{'a':1,'b':{'c':2},'d':[1,{'e':3}]}");
    EXPECT_EQ(doc.ToText("", true),
              "{\r\n"
              "\t\"a\":1,\r\n"
              "\t\"b\":{\r\n"
              "\t\t\"c\":2\r\n"
              "\t},\r\n"
              "\t\"d\":[1,{\r\n"
              "\t\t\t\"e\":3\r\n"
              "\t\t}]\r\n"
              "}");
}

struct WriteCase {
    const char* name;
    const char* doc;
    bool pretty;
    bool escape;
    std::u16string written;
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c)
{
    return out << c.name;
}

class WriteTable : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTable, WritesExactly)
{
    const WriteCase& c = GetParam();
    JsonDocument doc = Doc(c.doc);
    EXPECT_EQ(U(doc.ToTextW(W(u""), c.pretty, c.escape)), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WriteTable,
    ::testing::Values(
        WriteCase{"empty_object", "{}", false, true, u"{}"},
        WriteCase{"empty_object_pretty", "{}", true, true, u"{\r\n}"},
        WriteCase{"nested_empty_pretty", "{'a':{}}", true, true, u"{\r\n\t\"a\":{\r\n\t}\r\n}"},
        WriteCase{"empty_array", "[]", false, true, u"[]"},
        WriteCase{"empty_array_pretty", "[]", true, true, u"[]"},
        WriteCase{"slash_in_string_and_key", "{'a/b':'c/d'}", false, true, u"{\"a\\/b\":\"c/d\"}"},
        WriteCase{"letter_escapes", "['\\\"\\\\\\b\\t\\r\\n\\f']", false, true, u"[\"\\\"\\\\\\b\\t\\r\\n\\f\"]"},
        WriteCase{"other_controls", "['\\u0001\\u001F',{'\\u0002':0}]", false, true,
                  u"[\"\\u0001\\u001f\",{\"\\u0002\":0}]"},
        WriteCase{"no_escaping", "{'\"/':'a\"b\\u0001'}", false, false, u"{\"\"/\":\"a\"b\u0001\"}"},
        WriteCase{"chinese_unchanged", "['\\u4E2D\\u6587']", false, true, u"[\"中文\"]"},
        WriteCase{"scalars", "[null,true,false,-0,1e5,'']", false, true, u"[null,true,false,-0,1e5,\"\"]"},
        WriteCase{"lenient_numbers_kept", "[+5,007,.5,1-2]", false, true, u"[+5,007,.5,1-2]"},
        WriteCase{"blank_in_number_written_from_value", "[1 2,{'a':3 .5}]", false, true, u"[1,{\"a\":3.0}]"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(JsonWriter, NumbersWithoutAJsonFormWriteNull)
{
    JsonDocument doc;
    doc.Load();
    doc.SetNumber("nan", std::nan(""));
    doc.SetNumber("inf", HUGE_VAL);
    doc.SetNumber("half", 0.5);
    EXPECT_EQ(doc.ToText(""), "{\"nan\":null,\"inf\":null,\"half\":0.5}");
}

TEST(JsonWriter, ClearedValuesWriteAsEmpty)
{
    JsonDocument doc = Doc("{'n':1.5,'a':[1],'o':{'x':1},'s':'t'}");
    for (const char* path : {"n", "a", "o", "s"})
        doc.Clear(path);
    EXPECT_EQ(doc.ToText(""), "{\"n\":0.0,\"a\":[],\"o\":{},\"s\":\"\"}");
}

TEST(JsonWriter, MissingPathGivesTheEmptyText)
{
    JsonDocument doc = Doc("{}");
    bool failed = true;
    EXPECT_EQ(doc.ToText("x", false, true, 1024, &failed), "");
    EXPECT_FALSE(failed);
    failed = true;
    EXPECT_EQ(doc.ToTextW(W(u"x"), false, true, 1024, &failed), W(u""));
    EXPECT_FALSE(failed);
    JsonDocument none;
    EXPECT_EQ(none.ToText(""), "");
}

TEST(JsonWriter, GrowsPastTheInitialSize)
{
    JsonDocument doc;
    doc.Load();
    std::string expected = "[";
    for (int i = 0; i < 500; ++i) {
        doc.SetText("[]", "\xD6\xD0\xCE\xC4");  // 中文 in code page 936
        expected += i ? ",\"\xD6\xD0\xCE\xC4\"" : "\"\xD6\xD0\xCE\xC4\"";
    }
    EXPECT_EQ(doc.ToText("", false, true, 1), expected + "]");
}

// Units held back in the run count as written: a long text after them grows the array for them
// too, however small it began.
TEST(JsonWriter, ALongTextAfterHeldBackUnitsGrowsTheArrayForBoth)
{
    JsonDocument doc;
    ASSERT_TRUE(doc.Load());
    std::u16string expected = u"{";
    for (int i = 0; i < 40; ++i) {
        const std::string name = "m" + std::to_string(i);
        ASSERT_TRUE(doc.SetText(name, "v"));
        expected += (i ? u",\"" : u"\"") + std::u16string(name.begin(), name.end()) + u"\":\"v\"";
    }
    ASSERT_TRUE(doc.SetText("long", std::string(700, 'x')));
    expected += u",\"long\":\"" + std::u16string(700, u'x') + u"\"}";
    for (int initialSize : {1, 16, 200}) {
        bool failed = true;
        EXPECT_EQ(U(doc.ToTextW(W(u""), false, true, initialSize, &failed)), expected) << initialSize;
        EXPECT_FALSE(failed) << initialSize;
    }
}

// A text that grows through many blocks: written whole.
TEST(JsonWriter, ATextOfManyMegabytesIsWrittenWhole)
{
    JsonDocument doc;
    ASSERT_TRUE(doc.Load());
    const std::size_t length = std::size_t{16} << 20;  // units
    ASSERT_TRUE(doc.SetText("a", std::string(length, 'x')));
    ASSERT_TRUE(doc.SetText("b", "\"end\""));
    std::u16string expected = u"{\"a\":\"" + std::u16string(length, u'x') + u"\",\"b\":\"\\\"end\\\"\"}";
    bool failed = true;
    ByteArray text = doc.ToTextW(W(u""), false, true, 1024, &failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(U(text) == expected);  // not EXPECT_EQ: a failure would print megabytes
}

// The escaped form, a unit at a time: names also escape "/".
std::u16string Escaped(std::u16string_view text, bool name)
{
    static const char16_t kHex[] = u"0123456789abcdef";
    std::u16string out;
    for (char16_t c : text) {
        char16_t letter = 0;
        switch (c) {
        case u'"': letter = u'"'; break;
        case u'\\': letter = u'\\'; break;
        case u'/': letter = name ? u'/' : 0; break;
        case u'\b': letter = u'b'; break;
        case u'\t': letter = u't'; break;
        case u'\n': letter = u'n'; break;
        case u'\r': letter = u'r'; break;
        case u'\f': letter = u'f'; break;
        default: break;
        }
        if (letter)
            out += {u'\\', letter};
        else if (c < 0x20)
            out += {u'\\', u'u', u'0', u'0', kHex[c >> 4], kHex[c & 0xF]};
        else
            out += c;
    }
    return out;
}

// `text` as a member name and as its value.
std::u16string WrittenMember(std::u16string_view text)
{
    JsonDocument doc;
    EXPECT_TRUE(doc.Load());
    JsonNode member = doc.AddNewMemberW(W(u""), W(text), JsonType::String);
    EXPECT_TRUE(member.SetTextW(W(u""), W(text)));
    return U(doc.ToTextW(W(u"")));
}

// Texts are escaped four units a step: every unit that takes an escape, at every place of
// texts of every length up to past three steps, among plain ASCII and among CJK units.
TEST(JsonWriter, EscapesAtEveryPlace)
{
    for (char16_t filler : {u'a', u'中'}) {
        for (char16_t c : {u'"', u'\\', u'/', u'\b', u'\t', u'\n', u'\r', u'\f', u'\x01', u'\x1F', u' ', u'\x7F'}) {
            for (std::size_t size = 1; size <= 13; ++size) {
                for (std::size_t at = 0; at < size; ++at) {
                    std::u16string text(size, filler);
                    text[at] = c;
                    std::u16string expected = u"{\"" + Escaped(text, true) + u"\":\"" + Escaped(text, false) + u"\"}";
                    ASSERT_EQ(WrittenMember(text), expected) << "unit " << int(c) << " at " << at << " of " << size;
                }
            }
        }
    }
}

// Long texts are escaped in pieces, and many short ones fill the held-back run many times:
// every length around a piece's and the run's, with escapes everywhere.
TEST(JsonWriter, LongAndManyTextsAreWrittenWhole)
{
    for (std::size_t size : {679u, 680u, 681u, 682u, 683u, 4095u, 4096u, 4097u, 20000u}) {
        std::u16string text;
        for (std::size_t i = 0; i < size; ++i)
            text += u"ab\"c\\/\n中"[i % 8];
        ASSERT_EQ(WrittenMember(text), u"{\"" + Escaped(text, true) + u"\":\"" + Escaped(text, false) + u"\"}")
            << size;
    }
    JsonDocument doc = Doc("[]");
    std::u16string expected = u"[";
    for (int i = 0; i < 3000; ++i) {
        std::u16string text = u"\\" + std::u16string(static_cast<std::size_t>(i % 11), u'x') + u"\"";
        ASSERT_TRUE(doc.AppendNewW(W(u""), JsonType::String).SetTextW(W(u""), W(text)));
        expected += (i ? u",\"" : u"\"") + Escaped(text, false) + u"\"";
    }
    EXPECT_EQ(U(doc.ToTextW(W(u""), false, true, 1)), expected + u"]");
}

// The room a write takes counts against the heap's maximum only while it writes.
TEST(JsonWriter, AWriteGivesItsRoomBack)
{
    JsonDocument doc(200 * 1024);
    ASSERT_TRUE(doc.Load());
    ASSERT_TRUE(doc.SetText("a", std::string(20000, 'x')));
    for (int i = 0; i < 20; ++i) {
        bool failed = true;
        EXPECT_EQ(doc.ToTextW(W(u""), false, true, 1024, &failed).size(), (20008u + 1) * 2);
        EXPECT_FALSE(failed);
    }
}

TEST(JsonWriter, AFailedGrowthFailsTheWrite)
{
    JsonDocument doc(200 * 1024);
    ASSERT_TRUE(doc.Load());
    ASSERT_TRUE(doc.SetText("a", std::string(20000, 'x')));
    EXPECT_EQ(doc.ToText("a").size(), 20002u);
    ASSERT_TRUE(doc.SetText("b", std::string(20000, 'y')));
    // A failed write is not the empty text that a missing path gives.
    bool failed = false;
    EXPECT_EQ(doc.ToText("", false, true, 1024, &failed), "");
    EXPECT_TRUE(failed);
    failed = false;
    EXPECT_TRUE(doc.ToTextW(W(u""), false, true, 1024, &failed).empty());
    EXPECT_TRUE(failed);
    EXPECT_EQ(doc.ToText("b", false, true, 1024, &failed).size(), 20002u);
    EXPECT_FALSE(failed);
}

// A text whose memory cannot be had is a failed write, as one past the heap's maximum is.
TEST(JsonWriter, RunningOutOfMemoryFailsTheWrite)
{
    JsonDocument doc;
    ASSERT_TRUE(doc.Load());
    ASSERT_TRUE(doc.SetText("a", std::string(1 << 20, 'x')));
    bool failed = false;
    {
        AllocationLimit limit(256 * 1024);
        EXPECT_TRUE(doc.ToTextW(W(u""), false, true, 1024, &failed).empty());
        EXPECT_TRUE(failed);
        failed = false;
        EXPECT_EQ(doc.ToText("", false, true, 1024, &failed), "");
        EXPECT_TRUE(failed);
    }
    EXPECT_EQ(doc.ToTextW(W(u""), false, true, 1024, &failed).size(), ((std::size_t{1} << 20) + 8 + 1) * 2);
    EXPECT_FALSE(failed);
}

// An object nested `depth` deep: {'a':{'a':...{}...}}.
std::string NestedObjects(int depth)
{
    std::string text;
    for (int i = 1; i < depth; ++i)
        text += "{'a':";
    text += "{}";
    return text + std::string(static_cast<std::size_t>(depth - 1), '}');
}

TEST(JsonWriter, IndentsDeeperThanOneRunOfTabs)
{
    JsonDocument doc = Doc(NestedObjects(70));
    std::u16string pretty = U(doc.ToTextW(W(u""), true));
    EXPECT_EQ(static_cast<std::uint64_t>(std::count(pretty.begin(), pretty.end(), u'\t')),
              JsonIndentUnits(doc.GetRoot()));
    EXPECT_NE(pretty.find(u"\r\n" + std::u16string(69, u'\t') + u"}"), std::u16string::npos);
    EXPECT_EQ(pretty.find(std::u16string(70, u'\t')), std::u16string::npos);
    JsonDocument back;
    ASSERT_TRUE(back.LoadW(W(pretty)));
    EXPECT_EQ(back.ToText(""), doc.ToText(""));
}

TEST(JsonWriter, AnIndentNoTextCanHoldFailsAtOnce)
{
    // 100,000 levels ask for about 10^10 TABs.
    JsonDocument doc = Doc(NestedObjects(100000));
    EXPECT_GT(JsonIndentUnits(doc.GetRoot()), JsonTextBuffer::kLongestText);
    bool failed = false;
    EXPECT_TRUE(doc.ToTextW(W(u""), true, true, 1024, &failed).empty());
    EXPECT_TRUE(failed);
    // The compact form stays as long as the document.
    EXPECT_EQ(doc.ToText("", false, true, 1024, &failed).size(), 100000u * 6 - 4);
    EXPECT_FALSE(failed);
    // At once: the refusal costs no more than the compact form of the same document, timed on
    // the same machine in turns; a write that went ahead would fill gigabytes first.
    auto [refused, compact] = BestSecondsOfEach([&doc] { bool f = false; doc.ToTextW(W(u""), true, true, 1024, &f); },
                                                [&doc] { bool f = false; doc.ToText("", false, true, 1024, &f); });
    EXPECT_LT(refused, 3 * compact + 0.1) << refused << " s against " << compact << " s";
}

}  // namespace
