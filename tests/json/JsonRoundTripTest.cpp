/*
 * Random trees are built through the node setters, written compact and indented, parsed back and
 * compared as typed dumps, so the writer and the parser are checked against each other without a
 * table of expected texts. TreeMaker takes all its choices from one seeded generator, so the seed
 * in a failure message is enough to build the same tree again. The second test covers the line
 * feed that the random strings leave out.
 */
#include "json/JsonDocument.h"

#include "JsonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

// Random trees built through the setters: every kind of value, member names and strings of
// any UTF-16 unit but NUL (and no LF, which reads back as CR LF), nested up to a few levels.
class TreeMaker {
public:
    explicit TreeMaker(std::uint32_t seed) : random_(seed) {}

    // Containers nest by recursion, and past depth 3 the choice narrows to the scalar cases, so
    // the deepest call has depth 4.
    void Fill(JsonNode node, int depth)
    {
        int members = Pick(6);
        bool array = Pick(2) == 0;
        if (array)
            node.MakeArrayW(W(u""));
        for (int i = 0; i < members; ++i) {
            // A drawn key may be empty or repeat an earlier one; that is fine because the tree is
            // compared with its own reading, not with a list of what was set.
            ByteArray path = array ? W(u"[]") : W(EscapePath(Text()));
            switch (Pick(depth > 3 ? 6 : 8)) {
            case 0: node.SetNullW(path); break;
            case 1: node.SetBoolW(path, Pick(2) == 1); break;
            // The product is formed before the shift: a 32-bit draw shifted by at most 29 stays
            // below 2^61 and so fits 64 bits.
            case 2: node.SetLongW(path, static_cast<std::int64_t>(random_()) * (Pick(2) ? -1 : 1) << Pick(30)); break;
            case 3: node.SetNumberW(path, std::ldexp(static_cast<double>(random_()) / 7.0, Pick(80) - 40)); break;
            case 4:
            case 5: node.SetTextW(path, W(Text())); break;
            case 6: Fill(node.AppendNewW(array ? W(u"") : path, JsonType::Object), depth + 1); break;
            default: {
                // For an object this first child is only a placeholder, replaced once the array
                // exists at the path.
                JsonNode child = array ? node.AppendNewW(W(u"")) : node.GetNodeW(W(u""));
                if (!array) {
                    node.MakeArrayW(path);
                    child = node.GetNodeW(path);
                }
                Fill(child, depth + 1);
                break;
            }
            }
        }
    }

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }

    std::u16string Text()
    {
        std::u16string text;
        for (int n = Pick(8); n > 0; --n) {
            switch (Pick(4)) {
            case 0: text += static_cast<char16_t>(1 + Pick(0x7F)); break;
            // Gives U+4E00 to U+9DFF; the default case below can also give unpaired surrogates.
            case 1: text += static_cast<char16_t>(0x4E00 + Pick(0x5000)); break;
            case 2: text += u"\"\\/'\r\t\b\f{}[],:"[Pick(14)]; break;
            default: text += static_cast<char16_t>(1 + Pick(0xFFFF)); break;
            }
            if (text.back() == u'\n')
                text.back() = u'\r';
        }
        return text;
    }

    // Escapes the path syntax so that a key stays one name: a.b[0] becomes a\.b\[0\].
    static std::u16string EscapePath(const std::u16string& key)
    {
        std::u16string path;
        for (char16_t c : key) {
            if (c == u'.' || c == u'[' || c == u']' || c == u'\\')
                path += u'\\';
            path += c;
        }
        return path;
    }

    std::mt19937 random_;
};

TEST(JsonRoundTrip, ParsingWhatTheWriterWroteGivesTheSameTree)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        JsonDocument doc;
        doc.Load();
        TreeMaker(seed).Fill(doc, 0);
        for (bool pretty : {false, true}) {
            ByteArray text = doc.ToTextW(W(u""), pretty);
            JsonDocument back;
            JsonParseResult result = JsonParseResult::Success;
            std::int32_t stop = 0;
            ASSERT_TRUE(back.LoadW(text, kJsonDefaultParseOptions, &result, &stop))
                << "seed " << seed << " result " << static_cast<int>(result) << " at " << stop << ": " << Show(U(text));
            ASSERT_EQ(Dump(back), Dump(doc)) << "seed " << seed << (pretty ? " pretty" : "");
        }
    }
}

TEST(JsonRoundTrip, ALoneLineFeedReadsBackAsCrLf)
{
    JsonDocument doc;
    doc.Load();
    doc.SetTextW(W(u"t"), W(u"a\nb\r\nc"));
    JsonDocument back;
    ASSERT_TRUE(back.LoadW(doc.ToTextW(W(u""))));
    EXPECT_EQ(U(back.GetTextW(W(u"t"))), u"a\r\nb\r\nc");
}

}  // namespace
