// The texts the rig writes into the browser's protocol by hand: a text as a JSON string, a body
// as quoted base64, and members given as JSON text after a message's own; and the texts of a
// parsed message, long ones read from the message's own text.
#include "engine/chromium/Base64.h"
#include "engine/chromium/ProtocolMessage.h"

#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The JSON side is spelled as UTF-8 bytes with its quotes, so a case compares the whole output and
// not just the text between them.
struct QuotedCase {
    std::u16string text;
    std::string json;
};

// Control units take the four-digit escape in lower-case hex, even newline and tab, for which JSON
// has shorter forms, while 0x7f and the slash go out as they are. The row of 0x80, 0x7ff, 0x800
// and 0xffff stands on the edges of the two-byte and three-byte UTF-8 forms. A surrogate pair
// becomes one four-byte sequence: 0xd83d 0xde00 is U+1F600, so f0 9f 98 80.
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
    // The counter is wider than char16_t, which could never reach the end value 0x10000. Lone
    // surrogates are skipped because UTF-8 has no form for them; whole pairs are added after the
    // loop.
    for (char32_t unit = 1; unit < 0x10000; ++unit) {
        if (unit < 0xD800 || unit > 0xDFFF)
            every += static_cast<char16_t>(unit);
    }
    every += u"\xd83d\xde00\xdbff\xdfff";
    const std::optional<rig::ProtocolMessage> parsed = rig::ProtocolMessage::Parse("{\"s\":" + rig::QuotedText(every) + "}");
    ASSERT_TRUE(parsed);
    // Text answers in UTF-8, so the UTF-16 original is converted before the two are compared.
    EXPECT_EQ(parsed->Text("s"), codepage::FromUtf16(every, codepage::kUtf8));
}

struct Base64Case {
    std::string bytes;
    std::string quoted;
};

// Lengths 0 to 6 pass through each remainder by three, and so through no padding, == and =. In the
// last row the bits of 00 ff fe fall into the groups 0, 15, 63 and 62, which are A, P, / and +;
// its length is given because the leading zero would end a plain literal.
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
        // The decoder gets bare base64, so the quote at each end is cut off first.
        const std::optional<ByteArray> back = rig::Base64Decode(quoted.substr(1, quoted.size() - 2));
        ASSERT_TRUE(back);
        EXPECT_EQ(std::string(back->begin(), back->end()), c.bytes);
    }
    std::string all;
    // As 7 is odd, each run of 256 steps meets every byte value once. 256 leaves 1 when divided by
    // three, so the three runs put a value at each place of a three-byte group, and the 769th byte
    // forces padding.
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
    // SetJson puts its value in as it stands, so the value must already be valid JSON; the
    // member's name is still escaped.
    message.SetJson("params", "{\"body\":\"QQ==\"}").SetJson("n\"ame", "[1,2]");
    EXPECT_EQ(message.ToJson(), "{\"requestId\":\"r\\\"1\",\"ok\":true,\"params\":{\"body\":\"QQ==\"},\"n\\\"ame\":[1,2]}");
    const std::optional<rig::ProtocolMessage> parsed = rig::ProtocolMessage::Parse(message.ToJson());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Text("requestId"), "r\"1");
    EXPECT_EQ(parsed->Text("params.body"), "QQ==");
    EXPECT_EQ(parsed->Count("n\"ame"), 2);
}

TEST(ProtocolText, AParsedMessagesTextsReadAsStandardJsonHasThemShortOrLong)
{
    const std::string escapes = "a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\\u00e9\\u8bb0\\ud83d\\ude00\\ud800x\\u000a\xe8\xae\xb0";
    const std::string meant = "a\"b\\c/d\b\f\n\r\t\xc3\xa9\xe8\xae\xb0\xf0\x9f\x98\x80\xef\xbf\xbdx\n\xe8\xae\xb0";
    std::string longEscapes, longMeant;
    while (longMeant.size() < 10000) {
        longEscapes += escapes;
        longMeant += meant;
    }
    const std::optional<rig::ProtocolMessage> parsed = rig::ProtocolMessage::Parse(
        "{\"id\": 3, \"params\": {\"short\": \"" + escapes + "\", \"args\": [{\"k\": \"s\", \"s\": \"" + longEscapes +
        "\"}, {\"k\": \"d\", \"s\": \"4\"}], \"long\": \"" + longEscapes + "\", \"ok\": true}, \"n\\\"ame\": [1, 2]}");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Text("params.short"), meant);
    EXPECT_EQ(parsed->Text("params.args[0].s"), longMeant);
    EXPECT_EQ(parsed->Text("params.long"), longMeant);
    EXPECT_EQ(parsed->Text("params.args[1].s"), "4");
    EXPECT_EQ(parsed->Text("params.args[1].k"), "d");
    EXPECT_TRUE(parsed->Has("params.long"));
    EXPECT_EQ(parsed->Count("params.args"), 2);
    EXPECT_EQ(parsed->Integer("id"), 3);
    EXPECT_TRUE(parsed->Bool("params.ok"));
    EXPECT_EQ(parsed->Count("n\"ame"), 2);
    EXPECT_EQ(parsed->Text("params.ok"), "");
    EXPECT_EQ(parsed->Text("params.missing"), "");

    // A text's end is found past every run of backslashes, at every place in the text.
    for (std::size_t before = 0; before < 140; before += 3) {
        for (int slashes = 0; slashes < 6; ++slashes) {
            // The quote follows 2 * slashes + 1 backslashes, an odd number, so it belongs to the
            // text: with slashes at 2, five backslashes and a quote read as two backslashes and a
            // quote. The steps of 3 in before reach every remainder by 32.
            const std::string text = std::string(before, 'x') + std::string(2 * slashes, '\\') + "\\\"y";
            const std::optional<rig::ProtocolMessage> one =
                rig::ProtocolMessage::Parse("{\"s\":\"" + text + "\",\"t\":\"z\",\"l\":\"" + text + longEscapes + text + "\"}");
            ASSERT_TRUE(one) << before << " " << slashes;
            const std::string meant = std::string(before, 'x') + std::string(slashes, '\\') + "\"y";
            EXPECT_EQ(one->Text("s"), meant) << before << " " << slashes;
            // If the end of s were found too early or too late, t would not read correctly.
            EXPECT_EQ(one->Text("t"), "z") << before << " " << slashes;
            EXPECT_EQ(one->Text("l"), meant + longMeant + meant) << before << " " << slashes;
        }
    }

    rig::ProtocolMessage changed = *rig::ProtocolMessage::Parse("{\"a\": {\"b\": \"" + longEscapes + "\"}, \"c\": \"x\"}");
    // A set value must win over the long text that came with the parsed message, and a number put
    // in place of a text no longer reads as text.
    changed.SetText("a.b", "new").SetNumber("c", 5);
    EXPECT_EQ(changed.Text("a.b"), "new");
    EXPECT_EQ(changed.Text("c"), "");
    EXPECT_EQ(changed.Number("c"), 5);
}

}  // namespace
