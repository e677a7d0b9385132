/*
 * Checks the text rules around icons and shell calls: splitting an icon spec, finding extensions,
 * choosing the child process by size, quoting arguments and wording shell failures. Most of them
 * are tables of input and expected output, run through parameterised tests. Many inputs hold
 * double-byte characters whose second byte equals "\" or "|", because a search byte by byte would
 * cut them in half. Quoting is checked twice, against fixed texts and by reading the quoted text
 * back with ReadArguments, a small command line parser kept here.
 */
#include "core/CodePage.h"
#include "desktop/IconSpec.h"
#include "desktop/ShellRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// The name becomes part of the test's name through the lambda at the end of the table, so it must
// be unique and hold only letters and digits.
struct SplitCase {
    const char* name;
    std::string spec;
    std::string path;
    std::string iconFile;
    int index;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, GivesPathIconFileAndIndex)
{
    const IconSpecParts parts = SplitIconSpec(GetParam().spec);
    EXPECT_EQ(parts.path, GetParam().path);
    EXPECT_EQ(parts.iconFile, GetParam().iconFile);
    EXPECT_EQ(parts.index, GetParam().index);
}

// Too many separators void just the part they stand in. "C:\x,y\a.exe,3" has two commas in the
// path part, so nothing is set. "a|b,1,2" has them after the bar, so the path "a" stays while icon
// file and index are empty and 0. The index is read up to the first character that is no digit,
// after leading blanks: " 12x" gives 12.
INSTANTIATE_TEST_SUITE_P(
    Specs, Split,
    ::testing::Values(SplitCase{"Path", "C:\\x\\a.exe", "C:\\x\\a.exe", "", 0},
                      SplitCase{"PathAndIndex", "C:\\x\\a.exe,3", "C:\\x\\a.exe", "", 3},
                      SplitCase{"TwoCommasSetNothing", "C:\\x,y\\a.exe,3", "", "", 0},
                      SplitCase{"PathAndBar", "C:\\x\\a.exe|", "C:\\x\\a.exe", "", 0},
                      SplitCase{"IconFile", "C:\\x\\a.lnk|C:\\x\\b.ico", "C:\\x\\a.lnk", "C:\\x\\b.ico", 0},
                      SplitCase{"IconFileAndIndex", "C:\\x\\a.lnk|C:\\x\\b.dll,3", "C:\\x\\a.lnk", "C:\\x\\b.dll", 3},
                      SplitCase{"IconFileWithTwoCommas", "a|b,1,2", "a", "", 0},
                      SplitCase{"WebItem", "URL:|C:/i/w.ico,0", "URL:", "C:\\i\\w.ico", 0},
                      SplitCase{"ThreeBarsSetNothing", "a|b|c", "", "", 0},
                      SplitCase{"ForwardSlashes", "C:/x/a.exe", "C:\\x\\a.exe", "", 0},
                      // A two-byte character whose trail byte is "|" is no bar.
                      SplitCase{"TrailByteIsNoBar", "C:\\\x81\x7C.exe", "C:\\\x81\x7C.exe", "", 0},
                      SplitCase{"IndexReadLikeANumber", "a.dll, 12x", "a.dll", "", 12}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExtensionCase {
    const char* path;  // program text
    const char* extension;
};

class Extension : public ::testing::TestWithParam<ExtensionCase> {};

// In program text and in UTF-16 alike.
TEST_P(Extension, AsTheShellFindsIt)
{
    EXPECT_EQ(PathExtension(GetParam().path), GetParam().extension);
    // The UTF-16 form must agree with the code page form, so both path and expected extension are
    // converted from the same row.
    EXPECT_EQ(PathExtension(codepage::ToUtf16(GetParam().path)), codepage::ToUtf16(GetParam().extension));
}

// A dot counts only after the last separator, so "C:\x.y\a" has no extension. A blank after the
// dot voids it too: "a.b c" gives an empty text. With several dots the last one decides, and the
// letters keep their case.
INSTANTIATE_TEST_SUITE_P(IconSpec, Extension,
                         ::testing::Values(ExtensionCase{"C:\\x\\a.PNG", ".PNG"}, ExtensionCase{"C:\\x\\a.tar.gz", ".gz"},
                                           ExtensionCase{"C:\\x.y\\a", ""}, ExtensionCase{"C:\\x\\a.b c", ""},
                                           ExtensionCase{"", ""},
                                           // A two-byte character whose trail byte is "\" is no separator.
                                           ExtensionCase{"C:\\x.\x95\x5C", ".\x95\x5C"}));

TEST(IconSpec, PicturesAndShellIconFiles)
{
    for (const char* picture : {".png", ".JPG", ".jpeg", ".Bmp"})
        EXPECT_TRUE(IsPictureExtension(picture)) << picture;
    // The dot is part of the extension, so "png" without it is refused.
    for (const char* other : {".gif", ".ico", "png", ""})
        EXPECT_FALSE(IsPictureExtension(other)) << other;
    // A program qualifies at index 0 but not at index 1, while the .ico file qualifies even at
    // index 2. A .dll is refused at index 0.
    EXPECT_TRUE(UsesIconFileShellIcon("x|C:\\a.EXE,0", ".EXE"));
    EXPECT_TRUE(UsesIconFileShellIcon("x|C:\\a.ico,2", ".ico"));
    EXPECT_FALSE(UsesIconFileShellIcon("x|C:\\a.exe,1", ".exe"));
    EXPECT_FALSE(UsesIconFileShellIcon("x|C:\\a.dll,0", ".dll"));
    EXPECT_TRUE(IsBareWebIconSpec("URL:|"));
    EXPECT_TRUE(IsBareWebIconSpec("url:|"));
    EXPECT_FALSE(IsBareWebIconSpec("URL:|a.ico,0"));
}

TEST(IconSpec, SourcesOverFiftyMebibytesGoToTheChild)
{
    // The 64-bit type makes the products below 64-bit as well: 5000 MiB is 5242880000 bytes, more
    // than 32 bits can hold.
    constexpr std::uint64_t kMiB = 1048576;
    EXPECT_FALSE(NeedsIconChild(0));
    // The limit itself still counts as small: 52428800 bytes give false and 52428801 give true.
    EXPECT_FALSE(NeedsIconChild(50 * kMiB));
    EXPECT_TRUE(NeedsIconChild(50 * kMiB + 1));
    EXPECT_TRUE(NeedsIconChild(51 * kMiB));
    EXPECT_TRUE(NeedsIconChild(5000 * kMiB));
}

TEST(IconSpec, ItemIdsAreDigitsOnly)
{
    EXPECT_TRUE(IsItemId("1001"));
    EXPECT_TRUE(IsItemId("0"));
    // Ids become file names, so path steps, signs, blanks, dots and the empty text must all be
    // refused.
    for (const char* id : {"", "10a", "..\\1001", "-1", " 1", "1.png", "undefined"})
        EXPECT_FALSE(IsItemId(id)) << id;
}

TEST(IconSpec, ArgumentsAreQuotedSoTheyReadBackWhole)
{
    EXPECT_EQ(QuoteArgument("createCacheIcon"), u"\"createCacheIcon\"");
    EXPECT_EQ(QuoteArgument("C:\\a b\\x.exe|"), u"\"C:\\a b\\x.exe|\"");
    // The last backslash is doubled, since a single one before the closing quote would turn that
    // quote into text.
    EXPECT_EQ(QuoteArgument("C:\\dir\\"), u"\"C:\\dir\\\\\"");
    EXPECT_EQ(QuoteArgument("a\"b"), u"\"a\\\"b\"");
    // One backslash before a quote becomes three: two that read back as the one, and a third that
    // keeps the quote as text.
    EXPECT_EQ(QuoteArgument("a\\\"b"), u"\"a\\\\\\\"b\"");
    // A trail byte 0x5C at the end is part of its character, not a backslash.
    EXPECT_EQ(QuoteArgument("C:\\\x95\x5C"), u"\"C:\\\u661E\"");
}

// The arguments a program reads from a command line, by the system's rules for those after
// the program's name: blanks part them outside quotes; 2n backslashes before a quote give n
// and the quote opens or closes, 2n+1 give n and the quote itself; other backslashes stay.
std::vector<std::u16string> ReadArguments(std::u16string_view line)
{
    std::vector<std::u16string> arguments;
    std::u16string current;
    bool quoted = false;
    bool started = false;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t backslashes = 0;
        // Backslashes are counted as a run first, because their meaning depends on whether a quote
        // follows.
        while (at < line.size() && line[at] == u'\\') {
            ++backslashes;
            ++at;
        }
        const bool quote = at < line.size() && line[at] == u'"';
        // Before a quote, halving rounds down: three backslashes give one, and the odd one left
        // over is spent on the quote.
        current.append(quote ? backslashes / 2 : backslashes, u'\\');
        started = started || backslashes > 0;
        if (at == line.size())
            break;
        const char16_t unit = line[at++];
        if (quote && backslashes % 2 == 0) {
            quoted = !quoted;
            // An opening quote starts an argument even if nothing follows in it, so "" reads back
            // as one empty argument instead of none.
            started = true;
        } else if (!quote && unit == u' ' && !quoted) {
            if (started)
                arguments.push_back(std::move(current));
            current.clear();
            started = false;
        } else {
            // Ordinary characters, blanks inside quotes and quotes after an odd run of backslashes
            // all end up here as text.
            current += unit;
            started = true;
        }
    }
    // The last argument has no blank after it, so it is added here. An unclosed quote does not
    // lose it either: its text then differs from what the test expects.
    if (started)
        arguments.push_back(std::move(current));
    return arguments;
}

class QuotedArgument : public ::testing::TestWithParam<std::string> {};

TEST_P(QuotedArgument, ReadsBackAsOneArgumentHoldingTheConvertedText)
{
    // ElementsAre with one element also fails when a bad quote splits the text in two, as could
    // happen to "x\x81\"/y z" with its blank.
    EXPECT_THAT(ReadArguments(QuoteArgument(GetParam())), ElementsAre(codepage::ToUtf16(GetParam())));
}

// Lead bytes (0x81 to 0xFE) before bytes that cannot follow them: the conversion does not join
// them, so the quote after one is a quote.
INSTANTIATE_TEST_SUITE_P(Texts, QuotedArgument,
                         ::testing::Values("createCacheIcon", "C:\\a b\\x.exe|", "C:\\dir\\", "a\"b", "a\\\"b",
                                           "C:\\\x95\x5C", "", " ", "x\x81\"/y z", "\x81\"", "a\x81\\\" b",
                                           "\xFE\" \"", "x\x81", "\x81\\"));

TEST(ShellRules, ShellFoldersByExactName)
{
    EXPECT_EQ(ShellFolderCsidl("$computer"), 0x11);
    EXPECT_EQ(ShellFolderCsidl("$recycle"), 0x0A);
    EXPECT_EQ(ShellFolderCsidl("$controls"), 0x03);
    EXPECT_EQ(ShellFolderCsidl("$connections"), 0x31);
    EXPECT_EQ(ShellFolderCsidl("$network"), 0x12);
    EXPECT_EQ(ShellFolderCsidl("$printers"), 0x04);
    EXPECT_EQ(ShellFolderCsidl("$startup"), 0x07);
    EXPECT_EQ(ShellFolderCsidl("$altstartup"), 0x1E);
    // Case matters here, unlike in the extension rules: "$Recycle" is as unknown as "$unknown",
    // and both give 0.
    EXPECT_EQ(ShellFolderCsidl("$Recycle"), 0x00);
    EXPECT_EQ(ShellFolderCsidl("$unknown"), 0x00);
}

TEST(ShellRules, FailureKeysAndText)
{
    EXPECT_EQ(ShellFailureKey(2), "tips.errFNF");
    EXPECT_EQ(ShellFailureKey(3), "tips.errPNF");
    EXPECT_EQ(ShellFailureKey(5), "tips.errACCESSDENIED");
    EXPECT_EQ(ShellFailureKey(8), "tips.errOOM");
    EXPECT_EQ(ShellFailureKey(26), "tips.errSHARE");
    EXPECT_EQ(ShellFailureKey(31), "tips.errNOASSOC");
    EXPECT_EQ(ShellFailureKey(32), "tips.errDLLNOTFOUND");
    // Codes without a text of their own give an empty key, among them 0 and 33 just outside the
    // known ones.
    EXPECT_EQ(ShellFailureKey(0), "");
    EXPECT_EQ(ShellFailureKey(7), "");
    EXPECT_EQ(ShellFailureKey(33), "");
    // The literals are split after \xBA because a hex escape takes in all hex digits that follow:
    // both "2" and the "C" of "C:" would be swallowed. The "w" of "why" is no hex digit and needs
    // no split.
    EXPECT_EQ(ShellFailureText(2, "why", "C:\\a.exe"), "Code\xA3\xBA" "2\r\nInfo\xA3\xBAwhy\r\nPath\xA3\xBA" "C:\\a.exe");
    EXPECT_EQ(ShellFailureText(2, "why", "C:\\windows/System32/calc.exe"),
              "Code\xA3\xBA" "2\r\nInfo\xA3\xBAwhy\r\nPath\xA3\xBA" "C:\\windows\\System32\\calc.exe");
}

struct SeparatorCase {
    const char* path;
    const char* shown;
};

class SystemSeparators : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(SystemSeparators, AreWrittenInPathsOnDrivesAndSharesOnly)
{
    EXPECT_EQ(WithSystemSeparators(GetParam().path), GetParam().shown) << GetParam().path;
}

// Slashes change after a drive letter with a colon or after two leading separators. "1:/x" has a
// digit for a drive and "/x/y" a single leading slash, so both stay as they are, like web
// addresses and relative paths.
INSTANTIATE_TEST_SUITE_P(
    Paths, SystemSeparators,
    ::testing::Values(SeparatorCase{"C:\\windows/System32/calc.exe", "C:\\windows\\System32\\calc.exe"},
                      SeparatorCase{"d:/a b/x.exe", "d:\\a b\\x.exe"}, SeparatorCase{"C:\\a\\b.exe", "C:\\a\\b.exe"},
                      SeparatorCase{"//server/share/x.exe", "\\\\server\\share\\x.exe"},
                      SeparatorCase{"\\\\server/share", "\\\\server\\share"},
                      // Double-byte names: their trail bytes stay, "\x5C" among them.
                      SeparatorCase{"C:/\xD6\xD0\xCE\xC4/\x95\x5C.exe", "C:\\\xD6\xD0\xCE\xC4\\\x95\x5C.exe"},
                      SeparatorCase{"https://example.org/a/b", "https://example.org/a/b"},
                      SeparatorCase{"mailto:a/b", "mailto:a/b"}, SeparatorCase{"tools/x.exe", "tools/x.exe"},
                      SeparatorCase{"/x/y", "/x/y"}, SeparatorCase{"1:/x", "1:/x"}, SeparatorCase{"C:", "C:"},
                      SeparatorCase{"", ""}));

}  // namespace
