/*
 * Checks the exchange of the program's folder and drive in a text for the placeholders %qd% and
 * %qv%, and the way back. One table of cases drives two tests: the first compares the encoded
 * text, the second expands it again and compares it with the input. Separate tests cover
 * double-byte characters and placeholders in mixed letter case.
 */
#include "app/GbkText.h"
#include "app/PathMacros.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

const PathMacros kMacros{1, "D:\\Apps\\L", "D:"};

struct EncodeCase {
    const char* name;
    std::string text;
    std::string portable;
};

// GoogleTest calls this overload to describe a case in its messages; without it the struct would
// be shown as raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* out)
{
    *out << c.text;
}

class Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, PutsThePlaceholderWhereverTheFolderOrAPathOnTheDriveIs)
{
    EXPECT_EQ(EncodeWithPathMacros(GetParam().text, kMacros), GetParam().portable);
}

TEST_P(Encode, ExpandsBackToTheSamePath)
{
    // The comparison ignores case because a placeholder expands to the spelling in kMacros:
    // "d:\APPS\l\a.exe" comes back as "D:\Apps\L\a.exe".
    EXPECT_TRUE(GbkEqualsNoCase(ReplacePathMacros(EncodeWithPathMacros(GetParam().text, kMacros), kMacros),
                                GetParam().text));
}

// The folder counts only when a separator, a quote or the end of the text follows it, as in these
// cases; the drive needs a slash or backslash after the colon and no letter or digit before it.
// Where the folder does not match, the drive still may, so "D:\Apps\L2\x.exe" becomes
// "%qv%\Apps\L2\x.exe".
INSTANTIATE_TEST_SUITE_P(
    Paths, Encode,
    ::testing::Values(EncodeCase{"InTheFolder", "D:\\Apps\\L\\tools\\a.exe", "%qd%\\tools\\a.exe"},
                      EncodeCase{"TheFolderItself", "D:\\Apps\\L", "%qd%"},
                      EncodeCase{"ForwardSlash", "D:\\Apps\\L/a.exe", "%qd%/a.exe"},
                      EncodeCase{"AnyLetterCase", "d:\\APPS\\l\\a.exe", "%qd%\\a.exe"},
                      EncodeCase{"OnTheDrive", "D:\\Other\\b.exe", "%qv%\\Other\\b.exe"},
                      EncodeCase{"TheDriveInSmallLetters", "d:\\x", "%qv%\\x"},
                      // A longer folder name is not the folder.
                      EncodeCase{"ALongerFolderName", "D:\\Apps\\L2\\x.exe", "%qv%\\Apps\\L2\\x.exe"},
                      EncodeCase{"ALongerFolderNameInParameters", "-c D:\\Apps\\L2\\x.ini",
                                 "-c %qv%\\Apps\\L2\\x.ini"},
                      EncodeCase{"DriveRelative", "D:x.exe", "D:x.exe"},
                      EncodeCase{"TheDriveAlone", "x=D:", "x=D:"},
                      EncodeCase{"AnotherDrive", "C:\\Apps\\L\\a.exe", "C:\\Apps\\L\\a.exe"},
                      EncodeCase{"TheFolderInParameters", "-c D:\\Apps\\L\\a.ini", "-c %qd%\\a.ini"},
                      EncodeCase{"TheDriveInParameters", "/out:d:\\log", "/out:%qv%\\log"},
                      EncodeCase{"EveryOccurrence", "D:\\Apps\\L\\a.exe D:\\Apps\\L\\b.ini d:\\c",
                                 "%qd%\\a.exe %qd%\\b.ini %qv%\\c"},
                      EncodeCase{"TheFolderInQuotes", "\"D:\\Apps\\L\" -x", "\"%qd%\" -x"},
                      EncodeCase{"AWebItemsIcon", "URL:|D:\\Apps\\L\\web.ico,0", "URL:|%qd%\\web.ico,0"},
                      EncodeCase{"WebAddress", "URL:http://host/?p=D:\\Apps\\L", "URL:http://host/?p=%qd%"},
                      // The end of a longer word is no drive.
                      EncodeCase{"AfterALetter", "cmd:\\x cmd:/c", "cmd:\\x cmd:/c"},
                      EncodeCase{"AfterADigit", "1d:\\x", "1d:\\x"},
                      EncodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathMacros, TwoByteCharactersAreNotLettersToFold)
{
    // 0x81 0x61 and 0x81 0x41 are two different characters whose trail bytes are "a" and "A".
    const PathMacros macros{1, "D:\\\x81\x61", "D:"};
    EXPECT_EQ(EncodeWithPathMacros("D:\\\x81\x61\\x", macros), "%qd%\\x");
    // Folding the trail byte 0x41 to 0x61 would take this for the folder and give %qd%. Only the
    // drive in front matches.
    EXPECT_EQ(EncodeWithPathMacros("D:\\\x81\x41\\x", macros), "%qv%\\\x81\x41\\x");
    // 0x81 0x44 is a character whose trail byte is "D": no drive starts inside it.
    EXPECT_EQ(EncodeWithPathMacros("\x81\x44:\\x", macros), "\x81\x44:\\x");
}

TEST(PathMacros, ReplacesEveryPlaceholderInAnyLetterCase)
{
    EXPECT_EQ(ReplacePathMacros("%QD%\\x.exe", kMacros), "D:\\Apps\\L\\x.exe");
    EXPECT_EQ(ReplacePathMacros("%qv%\\a -o %Qd%\\log", kMacros), "D:\\a -o D:\\Apps\\L\\log");
    // An unknown name between percent signs stays as it is.
    EXPECT_EQ(ReplacePathMacros("%qx%\\a", kMacros), "%qx%\\a");
}

}  // namespace
