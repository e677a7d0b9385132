/*
 * Checks how an item's path is made absolute: environment variables are replaced first, then %qd%
 * and %qv%, and a relative path is taken from the program folder. The folder and drive behind the
 * placeholders are worked out from State().programFolder on first use and then kept in Globals(),
 * so the fixture sets that folder before any path is handled. Encoding a path shares the same kept
 * values.
 */
#include "DesktopFixture.h"
#include "desktop/PathPlaceholders.h"

#include <gtest/gtest.h>

namespace {

class PathPlaceholders : public DesktopFixture {
protected:
    PathPlaceholders()
    {
        State().programFolder = "C:\\Apps\\L\\";
        SetEnvironmentVariableW(L"ORVA_TEST_VALUE", L"E:\\v");
    }
    // The environment belongs to the whole process, so a variable left behind would reach later
    // tests.
    ~PathPlaceholders() override { SetEnvironmentVariableW(L"ORVA_TEST_VALUE", nullptr); }
};

struct ExpandCase {
    const char* name;
    std::string text;
    std::string expanded;
};

class Expand : public PathPlaceholders, public ::testing::WithParamInterface<ExpandCase> {};

TEST_P(Expand, GivesTheAbsoluteForm)
{
    EXPECT_EQ(ExpandItemPath(GetParam().text), GetParam().expanded);
}

// With the program in C:\Apps\L, "..\a.exe" climbs to C:\Apps, and a leading backslash means the
// root of the program's drive. A variable that is not defined keeps its percent signs.
INSTANTIATE_TEST_SUITE_P(
    Texts, Expand,
    ::testing::Values(ExpandCase{"ProgramFolder", "%QD%\\x.exe", "C:\\Apps\\L\\x.exe"},
                      ExpandCase{"Drive", "%qv%\\Other\\b.exe", "C:\\Other\\b.exe"},
                      ExpandCase{"Relative", ".\\tools\\a.exe", "C:\\Apps\\L\\tools\\a.exe"},
                      ExpandCase{"Parent", "..\\a.exe", "C:\\Apps\\a.exe"},
                      ExpandCase{"DriveRoot", "\\tools\\a.exe", "C:\\tools\\a.exe"},
                      ExpandCase{"EnvironmentFirst", "%ORVA_TEST_VALUE%\\a", "E:\\v\\a"},
                      ExpandCase{"UndefinedVariableKept", "%ORVA_NOT_DEFINED%\\a", "%ORVA_NOT_DEFINED%\\a"},
                      ExpandCase{"EveryPlaceholder", "-in %qd%\\a -out %QD%\\b", "-in C:\\Apps\\L\\a -out C:\\Apps\\L\\b"},
                      ExpandCase{"Absolute", "D:\\x.exe", "D:\\x.exe"},
                      ExpandCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PathPlaceholders, AVariableNamedQdWins)
{
    // By the time placeholders are looked for, the variable has already replaced the text.
    SetEnvironmentVariableW(L"qd", L"F:\\env");
    EXPECT_EQ(ExpandItemPath("%qd%\\x"), "F:\\env\\x");
    SetEnvironmentVariableW(L"qd", nullptr);
}

TEST_F(PathPlaceholders, TheMacrosAreTheFolderWithoutBackslashAndItsDrive)
{
    EXPECT_EQ(EncodePortablePath("C:\\Apps\\L\\x.exe"), "%qd%\\x.exe");
    EXPECT_EQ(Globals().pathMacros.ready, 1);
    EXPECT_EQ(Globals().pathMacros.folder, "C:\\Apps\\L");
    EXPECT_EQ(Globals().pathMacros.drive, "C:");
    // Worked out once.
    State().programFolder = "D:\\Else\\";
    // The kept drive is still C:, so this path matches it although the program folder now says D:.
    // L2 is not the folder L, which leaves %qv%.
    EXPECT_EQ(EncodePortablePath("C:\\Apps\\L2\\x.exe"), "%qv%\\Apps\\L2\\x.exe");
}

}  // namespace
