/*
 * Feeds texts to JsonParse and checks its result, the stop offset it reports and the tree left in
 * the target. A table covers the grammar, including what is accepted beyond strict JSON, and
 * single tests cover text bounds, deep nesting, number conversion and refused sizes. Growth in
 * time is tested by running two related texts through BestSecondsOfEach and comparing them with
 * each other, so the limits do not depend on the speed of the machine alone. The last tests call
 * JsonDecodeEscapes directly, since its output depends on where an escape stands.
 */
#include "json/JsonParser.h"

#include "../core/BestTimes.h"
#include "JsonTestSupport.h"
#include "json/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

struct ParseCase {
    const char* name;
    std::u16string text;
    int options;
    JsonParseResult result;
    // Counted in units. Success gives 0, but so do some failures, such as {,}. A container left
    // open gives one more than the length: [1 has two units and stops at 3.
    std::int32_t stop;
    const char* tree;  // the target afterwards (Dump); it starts as an empty object
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c)
{
    return out << c.name;
}

class ParserTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserTable, GivesResultStopAndTree)
{
    const ParseCase& c = GetParam();
    JsonDocument doc;
    ASSERT_TRUE(doc.Load());
    // No case expects -99, so a parser that never wrote the offset would be noticed.
    std::int32_t stop = -99;
    EXPECT_EQ(JsonParse(doc.GetRoot(), W(c.text), c.options, &stop), c.result);
    EXPECT_EQ(stop, c.stop);
    // A failed parse can still have changed the target: [1} turns the empty object into an array
    // and drops the element, which leaves [].
    EXPECT_EQ(Dump(doc), c.tree);
}

using R = JsonParseResult;
constexpr int kDefault = kJsonDefaultParseOptions;
// Text outside an object or array is passed over with this option: {'a':1} x fails under kDefault
// but gives {a:1} here. A bare 123 x succeeds and leaves the target as it was.
constexpr int kSkip = kJsonDecodeUnicode | kJsonSkipOutside;

// Some rules behind the rows: a comma may be left out after a closed container, as in [[1] 5], but
// not before an opening bracket. A repeated name keeps its first place and takes the last value. A
// second top-level object adds to the first, while an array after it replaces it. A sign past the
// first character makes a token a D number, so 1-2 is D and a lone minus is L.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParserTable,
    ::testing::Values(
        ParseCase{"only_nul", u"", kDefault, R::Success, 0, "{}"},
        ParseCase{"only_blanks", u" \t\r\n ", kDefault, R::Success, 0, "{}"},
        ParseCase{"nested", u"{\"a\":[1,{\"b\":null}],'c':true,\"d\":1.50}", kDefault, R::Success, 0,
                  "{a:[L1,{b:null}],c:true,d:D1.50}"},
        ParseCase{"trailing_comma_object", u"{'a':1,}", kDefault, R::Success, 0, "{a:L1}"},
        ParseCase{"trailing_comma_array", u"[1,]", kDefault, R::Success, 0, "[L1]"},
        ParseCase{"empty_element_skipped", u"[1,,2]", kDefault, R::Success, 0, "[L1,L2]"},
        ParseCase{"member_without_name_or_value", u"{,}", kDefault, R::Unexpected, 0, "{}"},
        ParseCase{"unquoted_name", u"{a:1}", kDefault, R::Success, 0, "{a:L1}"},
        ParseCase{"single_quotes", u"{'a':'x'}", kDefault, R::Success, 0, "{a:\"x\"}"},
        ParseCase{"other_quote_inside", u"{\"it's\":'say \"hi\"'}", kDefault, R::Success, 0,
                  "{it's:\"say \"hi\"\"}"},
        ParseCase{"empty_name", u"{'':1}", kDefault, R::BadName, 3, "{}"},
        ParseCase{"text_after_quoted_name", u"{'a'b:1}", kDefault, R::BadName, 4, "{}"},
        ParseCase{"quote_after_unquoted_name", u"{ab'c':1}", kDefault, R::BadName, 3, "{}"},
        ParseCase{"name_without_value", u"{'a'}", kDefault, R::Unexpected, 0, "{}"},
        ParseCase{"colon_without_value", u"{'a':}", kDefault, R::Unexpected, 5, "{}"},
        ParseCase{"value_after_closed_array", u"[[1] 5]", kDefault, R::Success, 0, "[[L1],L5]"},
        ParseCase{"member_after_closed_object", u"{'a':{} 'b':2}", kDefault, R::Success, 0, "{a:{},b:L2}"},
        ParseCase{"two_arrays_without_comma", u"[[1] [2]]", kDefault, R::BadName, 5, "[]"},
        ParseCase{"container_in_name_place", u"{{}}", kDefault, R::BadName, 1, "{}"},
        ParseCase{"token_before_bracket", u"[1 [2]]", kDefault, R::Unexpected, 1, "[]"},
        ParseCase{"blank_inside_token", u"[1 2]", kDefault, R::Success, 0, "[L1 ]"},
        ParseCase{"brace_in_array", u"[1}", kDefault, R::Unexpected, 1, "[]"},
        ParseCase{"bracket_in_object", u"{'a':1]", kDefault, R::Unexpected, 5, "{}"},
        ParseCase{"open_quote_in_array", u"['ab", kDefault, R::OpenQuote, 1, "[]"},
        ParseCase{"open_quote_in_member", u"{'a':'x", kDefault, R::OpenQuote, 2, "{}"},
        ParseCase{"open_containers", u"[1", kDefault, R::OpenContainers, 3, "[]"},
        ParseCase{"sign_inside_is_number", u"[1-2]", kDefault, R::Success, 0, "[D1-2]"},
        ParseCase{"lone_minus_is_long", u"[-]", kDefault, R::Success, 0, "[L-]"},
        ParseCase{"leading_dot", u"[.5,+5,007]", kDefault, R::Success, 0, "[D.5,L+5,L007]"},
        ParseCase{"two_dots", u"[1.2.3]", kDefault, R::Unexpected, 1, "[]"},
        ParseCase{"two_exponents", u"[1e2e3]", kDefault, R::Unexpected, 1, "[]"},
        ParseCase{"capital_true", u"[True]", kDefault, R::Unexpected, 1, "[]"},
        ParseCase{"capital_null", u"[NULL]", kDefault, R::Unexpected, 1, "[]"},
        ParseCase{"exponent_first", u"[e5]", kDefault, R::Unexpected, 1, "[]"},
        ParseCase{"quoted_token_not_closed_by_its_quote", u"['a\"]", kDefault, R::OpenQuote, 1, "[]"},
        ParseCase{"bare_long", u"123", kDefault, R::Success, 0, "L123"},
        ParseCase{"bare_string", u"'x'", kDefault, R::Success, 0, "\"x\""},
        ParseCase{"bare_true", u"true", kDefault, R::Success, 0, "true"},
        ParseCase{"bare_null", u"null", kDefault, R::Success, 0, "null"},
        ParseCase{"bare_text_with_more", u"123 x", kDefault, R::Unexpected, 0, "{}"},
        ParseCase{"bare_text_skipped", u"123 x", kSkip, R::Success, 0, "{}"},
        ParseCase{"bare_string_holding_array", u"'[1]'", kDefault, R::Success, 0, "\"[1]\""},
        ParseCase{"object_then_text", u"{'a':1} x", kDefault, R::Unexpected, 0, "{}"},
        ParseCase{"object_then_skipped_text", u"{'a':1} x", kSkip, R::Success, 0, "{a:L1}"},
        ParseCase{"two_top_objects", u"{'a':1}{'b':2}", kDefault, R::Success, 0, "{a:L1,b:L2}"},
        ParseCase{"object_then_array", u"{'a':1}[2]", kDefault, R::Success, 0, "[L2]"},
        ParseCase{"repeated_name", u"{'a':1,'b':2,'a':3}", kDefault, R::Success, 0, "{a:L3,b:L2}"},
        ParseCase{"unicode_escape", u"['\\u4E2D']", kDefault, R::Success, 0, "[\"\\u4E2D\"]"},
        ParseCase{"unicode_escape_kept", u"['\\u4E2D']", 0, R::Success, 0, "[\"\\\\u4E2D\"]"},
        ParseCase{"unicode_nul_removed", u"['\\u0000x']", kDefault, R::Success, 0, "[\"x\"]"},
        ParseCase{"unicode_not_hex_kept", u"['\\u12G4']", kDefault, R::Success, 0, "[\"\\\\u12G4\"]"},
        ParseCase{"newline_escape_is_crlf", u"['a\\nb','\\r\\n']", kDefault, R::Success, 0, "[\"a\\r\\nb\",\"\\r\\n\"]"},
        ParseCase{"newline_first_in_name", u"{'\\n':1}", kDefault, R::Success, 0, "{\\n:L1}"},
        ParseCase{"simple_escapes", u"['\\\\\\/\\\"\\b\\t\\f\\'']", kDefault, R::Success, 0,
                  "[\"\\\\/\"\\u0008\\t\\u000C\\\\'\"]"},
        ParseCase{"byte_order_mark", u"\uFEFF{}", kDefault, R::Unexpected, 0, "{}"},
        ParseCase{"byte_order_mark_skipped", u"\uFEFF{'a':1}", kSkip, R::Success, 0, "{a:L1}"},
        ParseCase{"chinese_text", u"{'名称':'记事本'}", kDefault, R::Success, 0, "{\\u540D\\u79F0:\"\\u8BB0\\u4E8B\\u672C\"}"},
        ParseCase{"backslash_at_end", u"['a\\", kDefault, R::OpenQuote, 1, "[]"},
        // Members read in one step hand over to the general scan wherever it reads more.
        ParseCase{"blank_after_quoted_value", u"{\"a\":\"x\" }", kDefault, R::Success, 0, "{a:\"x\"}"},
        ParseCase{"text_after_quoted_value", u"{\"a\":\"x\"y}", kDefault, R::Unexpected, 5, "{}"},
        ParseCase{"colon_inside_value", u"{\"a\":1:2}", kDefault, R::Unexpected, 5, "{}"},
        ParseCase{"escaped_quote_in_value", u"{\"a\":1,\"b\":\"y\\\"z\"}", kDefault, R::Success, 0,
                  "{a:L1,b:\"y\"z\"}"},
        ParseCase{"member_after_nested_object", u"{\"a\":{\"b\":1},\"c\":{\"d\":2}}", kDefault, R::Success, 0,
                  "{a:{b:L1},c:{d:L2}}"},
        ParseCase{"value_at_the_end", u"{\"a\":1", kDefault, R::OpenContainers, 7, "{}"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(JsonParse, NoBytesAndNoTargetLeaveTheTargetAlone)
{
    JsonDocument doc = Doc("{'a':1}");
    std::int32_t stop = -1;
    // An array without bytes is NoText, unlike W(u""), which the table parses with Success. A null
    // target gives NoText too.
    EXPECT_EQ(JsonParse(doc.GetRoot(), ByteArray{}, kDefault, &stop), R::NoText);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(Dump(doc), "{a:L1}");
    EXPECT_EQ(JsonParse(nullptr, W(u"{}"), kDefault, &stop), R::NoText);
}

TEST(JsonParse, ReadsNoFurtherThanTheArray)
{
    // No NUL unit: the text ends with the array.
    JsonDocument doc;
    doc.Load();
    // Two units, low byte first. The stop of 3 is again the length plus one, although no NUL ends
    // this text.
    ByteArray text{'[', 0, '1', 0};
    std::int32_t stop = 0;
    EXPECT_EQ(JsonParse(doc.GetRoot(), text, kDefault, &stop), R::OpenContainers);
    EXPECT_EQ(stop, 3);
    // The third byte is half a unit and is left out, so the text reads as 7. The target is still
    // the array from the failed parse and has to become a long.
    ByteArray odd{'7', 0, '8'};
    EXPECT_EQ(JsonParse(doc.GetRoot(), odd, kDefault, &stop), R::Success);
    EXPECT_EQ(Dump(doc), "L7");
}

TEST(JsonParse, FailureKeepsTheTypeReached)
{
    JsonDocument doc = Doc("{'a':1}");
    // The root had become an array before the text ran out, so it keeps that type, without the 1
    // already read and without the old member a.
    EXPECT_EQ(JsonParse(doc.GetRoot(), W(u"[1,{"), kDefault), R::OpenContainers);
    EXPECT_EQ(doc.GetRoot()->type, JsonType::Array);
    EXPECT_EQ(JsonChildCount(doc.GetRoot()), 0);
}

TEST(JsonParse, NestsDeeperThanTheFirstStack)
{
    // The parser's stack has to grow on the way down with its open levels intact. Writing the tree
    // back and comparing it with the input checks all 5000 levels at once.
    constexpr int depth = 5000;
    std::u16string text(depth, u'[');
    text += u"1";
    text += std::u16string(depth, u']');
    JsonDocument doc;
    doc.Load();
    ASSERT_EQ(JsonParse(doc.GetRoot(), W(text), kDefault), R::Success);
    EXPECT_EQ(doc.ToTextW(W(u"")), W(text));
}

TEST(JsonParse, TopLevelScalarIsReadOnceOnALongText)
{
    // Each character of a bare text would classify the whole text again.
    std::u16string text = u"'" + std::u16string(400000, u'x') + u"'";
    JsonDocument doc;
    doc.Load();
    ASSERT_EQ(JsonParse(doc.GetRoot(), W(text), kDefault), R::Success);
    // The text has 400002 units; the two quotes are not part of the value.
    EXPECT_EQ(doc.GetRoot()->String().size(), 400000u);
}

TEST(JsonParse, NumbersReadAsTheLibraryReadsThem)
{
    JsonDocument doc = Doc("[1-2, -, .5, 1e400, 99999999999999999999, -12, 3.25e1]");
    // Conversion stops at the first character that cannot continue the number: 1-2 gives 1, and a
    // minus without digits gives 0.
    EXPECT_EQ(doc.GetNumber("[0]"), 1.0);
    EXPECT_EQ(doc.GetType("[1]"), JsonType::Long);
    EXPECT_EQ(doc.GetLong("[1]"), 0);
    EXPECT_EQ(doc.GetNumber("[2]"), 0.5);
    // 1e400 is beyond the range of a double and becomes infinity, whereas a long out of range is
    // held at the nearest limit, as the twenty nines show.
    EXPECT_TRUE(std::isinf(doc.GetNumber("[3]")));
    EXPECT_EQ(doc.GetLong("[4]"), INT64_MAX);
    EXPECT_EQ(doc.GetLong("[5]"), -12);
    EXPECT_EQ(doc.GetNumber("[6]"), 32.5);
}

#ifdef __linux__
// A view of `units` units without a NUL that takes address space, not memory: one block of
// 'x' units mapped again and again.
class RepeatedText {
public:
    // Whichever step fails, base_ ends up null, so callers must ask Made() before they use View().
    explicit RepeatedText(std::size_t units) : bytes_(units * sizeof(char16_t))
    {
        // One MiB is a multiple of the page size, which MAP_FIXED needs for each address it is
        // given.
        constexpr std::size_t kBlock = 1 << 20;
        int file = memfd_create("text", 0);
        if (file < 0 || ftruncate(file, kBlock) != 0)
            return;
        std::u16string block(kBlock / sizeof(char16_t), u'x');
        if (pwrite(file, block.data(), kBlock, 0) != static_cast<ssize_t>(kBlock))
            return;
        // Rounds up to whole blocks: 0x7FFFFFFC bytes become 0x80000000, which is 2048 blocks.
        mapped_ = (bytes_ + kBlock - 1) / kBlock * kBlock;
        // Reserves the whole range first, without access rights. The fixed mappings below then
        // replace only pages of this range and cannot land on memory that belongs to something
        // else.
        void* base = mmap(nullptr, mapped_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        base_ = base == MAP_FAILED ? nullptr : static_cast<char*>(base);
        for (std::size_t at = 0; base_ && at < mapped_; at += kBlock)
            if (mmap(base_ + at, kBlock, PROT_READ, MAP_SHARED | MAP_FIXED, file, 0) == MAP_FAILED)
                base_ = nullptr;
        // The mappings keep the memory file alive, so the descriptor is no longer needed.
        close(file);
    }
    // One munmap covers the range although it was filled by many mappings.
    ~RepeatedText()
    {
        if (base_)
            munmap(base_, mapped_);
    }
    bool Made() const { return base_ != nullptr; }
    // Uses the requested size, not the rounded one, so the filler at the end of the last block
    // stays out of the view.
    std::u16string_view View() const { return {reinterpret_cast<const char16_t*>(base_), bytes_ / sizeof(char16_t)}; }

private:
    std::size_t bytes_;
    std::size_t mapped_ = 0;
    char* base_ = nullptr;
};
#endif

TEST(JsonParse, RefusingAnOverlongTextGivesBackWhatItTook)
{
    if constexpr (sizeof(void*) == 4) {
        GTEST_SKIP() << "a 32-bit process cannot hold a text longer than a block";
    } else {
#ifdef __linux__
        // Two bytes a unit and four more do not fit a block.
        RepeatedText text(0x3FFFFFFE);
        // 0x3FFFFFFE units take 0x7FFFFFFC bytes, and four more make 0x80000000, one above
        // INT_MAX.
        if (!text.Made())
            GTEST_SKIP() << "no address space for the text";
        // A heap of its own makes BytesInUse count this test's blocks alone. The target must be
        // freed before the heap goes out of scope.
        JsonHeap heap;
        JsonValue* target = JsonNewLong(&heap, 7);
        // Taken after the target exists, so an equal figure later means the refused parse kept no
        // block. The target must also still read 7.
        std::size_t inUse = heap.BytesInUse();
        std::int32_t stop = -1;
        EXPECT_EQ(JsonParse(target, text.View(), kDefault, &stop), R::NoMemory);
        EXPECT_EQ(Dump(target), "L7");
        EXPECT_EQ(heap.BytesInUse(), inUse);
        JsonFreeNode(target);
#else
        GTEST_SKIP() << "the long text is made with memfd and mmap";
#endif
    }
}

// Large enough for a scan to stand out: finding each of 160000 names at an average depth of 80000
// would take about 12.8 billion steps.
constexpr int kMembers = 160000;

TEST(JsonParse, AMemberGivenAgainIsReplacedWithoutAScan)
{
    std::u16string once = u"{";
    std::u16string twice;
    for (int i = 0; i < kMembers; ++i) {
        std::string name = "\"k" + std::to_string(i) + "\":";
        // The names are plain ASCII, so widening them char by char gives the right units.
        std::u16string member(name.begin(), name.end());
        once += member + u"0,";
        twice += member + u"1,";
    }
    // The first half adds every name with value 0, the second gives the same names again with 1.
    // The trailing comma before the brace is accepted by the parser.
    twice = once + twice + u"}";
    once += u"}";
    auto parse = [](const std::u16string& text) {
        // The bytes are made once, when the closure is built, so the conversion is not part of the
        // measured time.
        return [bytes = W(text)] {
            JsonDocument doc;
            EXPECT_TRUE(doc.LoadW(bytes));
            // The same count for both texts shows that the second half replaced members and added
            // none.
            EXPECT_EQ(doc.GetCount(""), kMembers);
        };
    };
    // Double the text may take up to three times as long; the extra 0.1 s keeps short runs from
    // failing on noise.
    auto [single, doubled] = BestSecondsOfEach(parse(once), parse(twice));
    RecordProperty("once_ms", std::to_string(single * 1000));
    RecordProperty("twice_ms", std::to_string(doubled * 1000));
    // The text is twice as long; a scan of the member order per replacement takes minutes.
    EXPECT_LT(doubled, 3 * single + 0.1) << doubled << " s against " << single << " s";
}

// An object of `count` members with names of sixteen units, each `zero` or `one` by the bits
// of the member's number.
std::u16string MembersNamedBy(int count, char16_t zero, char16_t one)
{
    std::u16string text = u"{";
    // A member takes at most 21 units: comma, two quotes, sixteen for the name, colon and digit.
    // The spare unit leaves room for the braces.
    text.reserve(static_cast<std::size_t>(count) * 22);
    for (int i = 0; i < count; ++i) {
        text += i ? u",'" : u"'";
        // The lowest bit comes first, so member 5 is named one, zero, one and then thirteen times
        // zero. Sixteen bits keep names distinct up to 65536 members, which a larger count would
        // break.
        for (int b = 0; b < 16; ++b)
            text += (i >> b) & 1 ? one : zero;
        text += u"':1";
    }
    return text + u"}";
}

// Units that share JsonKeyHash (each adds hi x 31 + lo), beside units that do not, for the
// UTF-16 and the code page 936 entry points.
struct CollidingUnits {
    const char* name;
    // zero and one must hash alike and other differently. For U+003F the sum is 0 x 31 + 63, and
    // for U+0120 it is 1 x 31 + 32, both 63, while A gives 65.
    char16_t zero, one, other;
    bool codePage936;
};

class JsonParseCollidingNames : public testing::TestWithParam<std::tuple<CollidingUnits, int>> {};

TEST_P(JsonParseCollidingNames, ParseInNearlyTheTimeOfOrdinaryNames)
{
    const CollidingUnits units = std::get<0>(GetParam());
    const int count = std::get<1>(GetParam());
    // Guards the premise: if the hash changed and the two units no longer collided, the timing
    // below would prove nothing.
    ASSERT_EQ(JsonKeyHash(std::u16string(1, units.zero)), JsonKeyHash(std::u16string(1, units.one)));
    // Converts the text before the clock starts and picks the narrow or the wide loader. The
    // member count checks that colliding names are still told apart.
    auto parse = [&](const std::u16string& text) -> std::function<void()> {
        if (units.codePage936)
            return [narrow = JsonNarrow(text), count] {
                JsonDocument doc;
                EXPECT_TRUE(doc.Load(narrow));
                EXPECT_EQ(doc.GetCount(""), count);
            };
        return [wide = W(text), count] {
            JsonDocument doc;
            EXPECT_TRUE(doc.LoadW(wide));
            EXPECT_EQ(doc.GetCount(""), count);
        };
    };
    // The two texts have the same length and count and differ in one unit alone, so a gap in time
    // comes from how the names hash.
    auto [colliding, ordinary] = BestSecondsOfEach(parse(MembersNamedBy(count, units.zero, units.one)),
                                                   parse(MembersNamedBy(count, units.zero, units.other)));
    RecordProperty("colliding_ms", std::to_string(colliding * 1000));
    RecordProperty("ordinary_ms", std::to_string(ordinary * 1000));
    // One chain walked per name would take hundreds of times as long at these counts.
    EXPECT_LT(colliding, 4 * ordinary + 0.1) << colliding << " s against " << ordinary << " s";
}

// Three counts, each double the last, let the recorded times show how the cost grows. 64000 stays
// below the 65536 names that sixteen bits can tell apart.
INSTANTIATE_TEST_SUITE_P(
    Names, JsonParseCollidingNames,
    testing::Combine(testing::Values(CollidingUnits{"Utf16", u'?', u'\u0120', u'A', false},
                                     // 中 U+4E2D and 伎 U+4F0E
                                     CollidingUnits{"CodePage936", u'\u4E2D', u'\u4F0E', u'\u6587', true}),
                     testing::Values(16000, 32000, 64000)),
    [](const testing::TestParamInfo<std::tuple<CollidingUnits, int>>& info) {
        return std::string(std::get<0>(info.param).name) + std::to_string(std::get<1>(info.param));
    });

TEST(JsonParse, LongsAtTheDigitLimit)
{
    // Eighteen digits always fit 64 bits, while nineteen may or may not. The list has
    // nineteen-digit values that fit, both exact limits, and one step past each limit, which is
    // held at the limit.
    JsonDocument doc = Doc("[123456789012345678, -123456789012345678, 1234567890123456789, +9223372036854775807, "
                           "-9223372036854775808, -9223372036854775809, 9223372036854775808]");
    EXPECT_EQ(doc.GetLong("[0]"), 123456789012345678);
    EXPECT_EQ(doc.GetLong("[1]"), -123456789012345678);
    EXPECT_EQ(doc.GetLong("[2]"), 1234567890123456789);
    EXPECT_EQ(doc.GetLong("[3]"), INT64_MAX);
    EXPECT_EQ(doc.GetLong("[4]"), INT64_MIN);
    EXPECT_EQ(doc.GetLong("[5]"), INT64_MIN);
    EXPECT_EQ(doc.GetLong("[6]"), INT64_MAX);
}

TEST(JsonDecodeEscapes, FindsTheEscapeAtEveryPlace)
{
    // Units are copied a word at a time: an escape at each place of a word, and a run that ends
    // within one.
    char16_t out[32];
    // Head and tail always add up to nine units, so only the place of the first escape moves. With
    // four units in an eight-byte word, ten offsets pass over each place of a word at least twice.
    for (std::size_t before = 0; before < 10; ++before) {
        std::u16string head(before, u'x');
        std::u16string tail(9 - before, u'y');
        std::u16string in = head + u"\\t" + tail + u"\\\\";
        // The return value is the number of units written; the output is read by that length and
        // not up to a NUL.
        EXPECT_EQ(std::u16string(out, JsonDecodeEscapes(in, out, kDefault)), head + u"\t" + tail + u"\\")
            << before;
    }
}

TEST(JsonDecodeEscapes, HandlesTheEndOfTheText)
{
    char16_t out[16];
    auto decode = [&](std::u16string_view in, int options = kDefault) {
        return std::u16string(out, JsonDecodeEscapes(in, out, options));
    };
    EXPECT_EQ(decode(u"a\\"), u"a\\");
    EXPECT_EQ(decode(u"\\u12"), u"\\u12");
    EXPECT_EQ(decode(u"\\u0041\\u00e9"), u"A\u00e9");
    // A newline escape at the start of the output stays a single newline. Later in a text it
    // becomes CR LF, unless a CR was just written.
    EXPECT_EQ(decode(u"\\n"), u"\n");
    EXPECT_EQ(decode(u"\\r\\n"), u"\r\n");
    // The two backslashes are consumed as a pair, so the n after them is an ordinary letter.
    EXPECT_EQ(decode(u"\\\\n"), u"\\n");
    // The escaped NUL writes nothing, so the newline is still first in the output and gets no CR.
    EXPECT_EQ(decode(u"\\u0000\\n"), u"\n");
}

}  // namespace
