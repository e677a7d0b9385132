// The texts the rig writes into the browser's protocol by hand: a text as a JSON string, a body
// as quoted base64, and members given as JSON text after a message's own.
#include "engine/chromium/Base64.h"
#include "engine/chromium/ProtocolMessage.h"

#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct QuotedCase {
    std::u16string text;
    std::string json;
};

const QuotedCase kQuotedCases[] = {
    {u"", "\"\""},
    {u"plain text", "\"plain text\""},
    {u"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
    {u"\n\t\x01\x1f\x7f", "\"\\u000a\\u0009\\u0001\\u001f\x7f\""},
    {u"\x80\x7ff\x800\xffff", "\"\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\""},
    {u"\x8bb0\x4e8b\x672c", "\"\xe8\xae\xb0\xe4\xba\x8b\xe6\x9c\xac\""},
    {u"\xd83d\xde00", "\"\xf0\x9f\x98\x80\""},
    {u"\xdbff\xdfff", "\"\xf4\x8f\xbf\xbf\""},
    // Lone halves of a pair keep their units, as escapes.
    {u"\xd800x", "\"\\ud800x\""},
    {u"x\xdc00", "\"x\\udc00\""},
    {u"\xdc00\xd800", "\"\\udc00\\ud800\""},
    {u"\xd83d", "\"\\ud83d\""},
};

TEST(ProtocolText, QuotedTextEscapesAndEncodesEachKindOfUnit)
{
    for (const QuotedCase& c : kQuotedCases)
        EXPECT_EQ(rig::QuotedText(c.text), c.json) << c.json;
}

TEST(ProtocolText, QuotedTextReadsBackAsTheTextThroughTheProtocolsParser)
{
    std::u16string every;
    for (char32_t unit = 1; unit < 0x10000; ++unit) {
        if (unit < 0xD800 || unit > 0xDFFF)
            every += static_cast<char16_t>(unit);
    }
    every += u"\xd83d\xde00\xdbff\xdfff";
    const std::optional<rig::ProtocolMessage> parsed = rig::ProtocolMessage::Parse("{\"s\":" + rig::QuotedText(every) + "}");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Text("s"), codepage::FromUtf16(every, codepage::kUtf8));
}

struct Base64Case {
    std::string bytes;
    std::string quoted;
};

const Base64Case kBase64Cases[] = {
    {"", "\"\""},
    {"f", "\"Zg==\""},
    {"fo", "\"Zm8=\""},
    {"foo", "\"Zm9v\""},
    {"foob", "\"Zm9vYg==\""},
    {"fooba", "\"Zm9vYmE=\""},
    {"foobar", "\"Zm9vYmFy\""},
    {std::string("\x00\xff\xfe", 3), "\"AP/+\""},
};

TEST(ProtocolText, Base64QuotedIsTheBase64InQuotesAndDecodesBack)
{
    for (const Base64Case& c : kBase64Cases) {
        const std::string quoted = rig::Base64Quoted(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(quoted, c.quoted);
        EXPECT_EQ(quoted, "\"" + rig::Base64Encode(c.bytes.data(), c.bytes.size()) + "\"");
        const std::optional<ByteArray> back = rig::Base64Decode(quoted.substr(1, quoted.size() - 2));
        ASSERT_TRUE(back);
        EXPECT_EQ(std::string(back->begin(), back->end()), c.bytes);
    }
    std::string all;
    for (int i = 0; i < 256 * 3 + 1; ++i)
        all += static_cast<char>(i * 7);
    const std::string quoted = rig::Base64Quoted(all.data(), all.size());
    const std::optional<ByteArray> back = rig::Base64Decode(quoted.substr(1, quoted.size() - 2));
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(back->begin(), back->end()), all);
}

TEST(ProtocolText, MembersGivenAsJsonFollowTheMessagesOwnAndReadBack)
{
    rig::ProtocolMessage empty;
    empty.SetJson("body", "\"xyz\"");
    EXPECT_EQ(empty.ToJson(), "{\"body\":\"xyz\"}");

    rig::ProtocolMessage message;
    message.SetText("requestId", "r\"1").SetBool("ok", true);
    message.SetJson("params", "{\"body\":\"QQ==\"}").SetJson("n\"ame", "[1,2]");
    EXPECT_EQ(message.ToJson(), "{\"requestId\":\"r\\\"1\",\"ok\":true,\"params\":{\"body\":\"QQ==\"},\"n\\\"ame\":[1,2]}");
    const std::optional<rig::ProtocolMessage> parsed = rig::ProtocolMessage::Parse(message.ToJson());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Text("requestId"), "r\"1");
    EXPECT_EQ(parsed->Text("params.body"), "QQ==");
    EXPECT_EQ(parsed->Count("n\"ame"), 2);
}

}  // namespace
