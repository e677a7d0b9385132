/*
 * Checks the change between absolute paths and portable ones, in which %qd% stands for the program
 * folder and %qv% for its drive. Encoding looks only at the start of the text and tries the folder
 * before the drive, since a path in the folder is on the drive too. Expanding replaces
 * placeholders wherever they stand.
 */
#include "desktop/GbkText.h"
#include "desktop/PathMacros.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Ready flag, folder, drive. The folder has no closing backslash, so the separator stays in the
// text: "D:\Apps\L\tools" becomes "%qd%" followed by "\tools".
const PathMacros kMacros{1, "D:\\Apps\\L", "D:"};

struct EncodeCase {
    const char* name;
    std::string text;
    std::string portable;
};

class Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Encode, PutsThePlaceholderOnlyWhereAPathStartsWithTheFolderOrDrive)
{
    EXPECT_EQ(EncodeWithPathMacros(GetParam().text, kMacros), GetParam().portable);
}

TEST_P(Encode, ExpandsBackToTheSamePath)
{
    // Letter case is not restored: "d:\APPS\l\a.exe" comes back as "D:\Apps\L\a.exe", which names
    // the same file on Windows.
    EXPECT_TRUE(GbkEqualsNoCase(ReplacePathMacros(EncodeWithPathMacros(GetParam().text, kMacros), kMacros),
                                GetParam().text));
}

// "D:x.exe" is relative to the drive's current folder and so must not be taken for a path from its
// root. In the parameter and the web address the path stands further in, where it is left alone.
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
                      EncodeCase{"DriveRelative", "D:x.exe", "D:x.exe"},
                      EncodeCase{"AnotherDrive", "C:\\Apps\\L\\a.exe", "C:\\Apps\\L\\a.exe"},
                      EncodeCase{"Parameters", "/out:d:\\log", "/out:d:\\log"},
                      EncodeCase{"WebAddress", "URL:http://host/?p=D:\\Apps\\L", "URL:http://host/?p=D:\\Apps\\L"},
                      EncodeCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathMacros, TwoByteCharactersAreNotLettersToFold)
{
    // 0x81 0x61 and 0x81 0x41 are two different characters whose trail bytes are "a" and "A".
    const PathMacros macros{1, "D:\\\x81\x61", "D:"};
    EXPECT_EQ(EncodeWithPathMacros("D:\\\x81\x61\\x", macros), "%qd%\\x");
    // Folding the trail byte would take this for the folder; only the drive may match.
    EXPECT_EQ(EncodeWithPathMacros("D:\\\x81\x41\\x", macros), "%qv%\\\x81\x41\\x");
}

TEST(PathMacros, ReplacesEveryPlaceholderInAnyLetterCase)
{
    EXPECT_EQ(ReplacePathMacros("%QD%\\x.exe", kMacros), "D:\\Apps\\L\\x.exe");
    EXPECT_EQ(ReplacePathMacros("%qv%\\a -o %Qd%\\log", kMacros), "D:\\a -o D:\\Apps\\L\\log");
    // An unknown name between percent signs stays as written.
    EXPECT_EQ(ReplacePathMacros("%qx%\\a", kMacros), "%qx%\\a");
}

}  // namespace
