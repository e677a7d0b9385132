/*
 * Checks the rules that decide how an item is started, all of them functions from text to a result
 * that start nothing themselves. The mode text yields a ShellStart and a list of priority levels,
 * separate rules pick the working directory and cut the "URL:" prefix, and names beginning with
 * "$$" are looked up as system commands. Paths are in the program's code page, so separators must
 * be found by character and not by byte.
 */
#include "desktop/RunModes.h"

#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <utility>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShellStart and outside the unnamed one. Without it a failed comparison would print raw bytes.
void PrintTo(const ShellStart& start, std::ostream* out)
{
    *out << "[" << start.verb << "] [" << start.file << "] [" << start.parameters << "] [" << start.directory
         << "] " << start.show << (start.applyPriority ? " priority" : "");
}

namespace {

constexpr char kRundll32[] = "C:\\windows\\system32\\rundll32.exe";

struct ModeCase {
    const char* name;
    std::string mode;
    // Empty when the mode asks for no start of its own, as with "|pc-3", which still yields a
    // level.
    std::optional<ShellStart> start;
    std::vector<int> levels;
};

class Mode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(Mode, ChoosesTheShellStartAndThePriorities)
{
    // File, parameters and folder are the same in each case, so a difference in the result comes
    // from the mode alone.
    EXPECT_EQ(PlanShellStart(GetParam().mode, "C:\\t\\a.txt", "-x", "C:\\t\\", kRundll32), GetParam().start);
    EXPECT_EQ(PriorityLevelsInMode(GetParam().mode), GetParam().levels);
}

// "null" wins over "admin" even when written second. Levels come out rising and not in text order,
// so "null|pc-3|PC-1" gives 1, 3, and a suffix counts only behind its bar. For "free" the file
// becomes an argument of rundll32, the item's own "-x" is dropped and applyPriority is false. Show
// value 10 is the Windows default state, 2 is minimised.
INSTANTIATE_TEST_SUITE_P(
    Modes, Mode,
    ::testing::Values(
        ModeCase{"NullWithHighPriority", "NULL|PC-2", ShellStart{"", "C:\\t\\a.txt", "-x", "C:\\t\\", 10, true}, {2}},
        ModeCase{"AdminIdle", "admin|noHide|pc-5", ShellStart{"runas", "C:\\t\\a.txt", "-x", "C:\\t\\", 10, true}, {5}},
        ModeCase{"Minimised", "mini", ShellStart{"", "C:\\t\\a.txt", "-x", "C:\\t\\", 2, true}, {}},
        ModeCase{"OpenWith", "free|pc-1",
                 ShellStart{"", kRundll32, "shell32,OpenAs_RunDLL C:\\t\\a.txt", "C:\\t\\", 10, false}, {1}},
        ModeCase{"OnlyAPriority", "|pc-3", std::nullopt, {3}},
        ModeCase{"NullBeforeAdmin", "admin|null", ShellStart{"", "C:\\t\\a.txt", "-x", "C:\\t\\", 10, true}, {}},
        ModeCase{"EverySuffixInRisingOrder", "null|pc-3|PC-1", ShellStart{"", "C:\\t\\a.txt", "-x", "C:\\t\\", 10, true},
                 {1, 3}},
        ModeCase{"ASuffixWithoutItsBar", "null pc-2|pc-9", ShellStart{"", "C:\\t\\a.txt", "-x", "C:\\t\\", 10, true}, {}},
        ModeCase{"Empty", "", std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunModes, PriorityClassesByLevel)
{
    // These are the Windows priority classes: normal, above normal, high, real time, below normal
    // and idle for levels 0 to 5. Levels outside that range give 0. Both lists must stay equally
    // long, as one index walks through them.
    const std::vector<std::uint32_t> classes{0x20, 0x8000, 0x80, 0x100, 0x4000, 0x40, 0, 0};
    const std::vector<int> levels{0, 1, 2, 3, 4, 5, 6, -1};
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ(PriorityClassForLevel(levels[i]), classes[i]) << levels[i];
}

TEST(RunModes, UrlPrefixIsCutOnlyWhenWrittenExactly)
{
    EXPECT_EQ(StripUrlPrefix("URL:http://example.org/"), "http://example.org/");
    EXPECT_EQ(StripUrlPrefix("url:http://example.org/"), "url:http://example.org/");
    EXPECT_EQ(StripUrlPrefix("URL:"), "");
    EXPECT_EQ(StripUrlPrefix("URL"), "URL");
}

TEST(RunModes, CommandsAndShellPlacesRunOnTheCallingThreadAlsoBehindTheUrlPrefix)
{
    // The prefix is cut once and only in capitals, so "URL:URL:$$sleep" still begins with "URL:"
    // afterwards. A leading space also hides the marker.
    for (const char* path : {"@cmd", "$computer", "$$disableCloseScreen", "URL:$$enableCloseScreen", "URL:@cmd",
                             "URL:$recycle"})
        EXPECT_TRUE(RunsOnCallingThread(path)) << path;
    for (const char* path : {"", "URL:", "C:\\a.exe", "URL:http://example.org/", "url:$$disableCloseScreen",
                             " $$sleep", "URL:URL:$$sleep"})
        EXPECT_FALSE(RunsOnCallingThread(path)) << path;
}

TEST(RunModes, FindsTextWithoutCase)
{
    // Positions count from 1: "admin|" takes up six characters, so the match begins at 7. Not
    // found is -1, not 0.
    EXPECT_EQ(FindTextNoCase("admin|NOHIDE", "noHide"), 7);
    EXPECT_EQ(FindTextNoCase("admin", "noHide"), -1);
    EXPECT_EQ(FindTextNoCase("", "x"), -1);
}

struct DirectoryCase {
    const char* name;
    std::string directory;
    // Handed in by the caller, so the rule can be tested without touching the disk.
    bool exists;
    std::string target;
    std::string chosen;
};

class StartDirectory : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(StartDirectory, FollowsTheRules)
{
    EXPECT_EQ(ChooseStartDirectory(GetParam().directory, GetParam().exists, GetParam().target), GetParam().chosen);
}

// A directory that exists ends in a separator afterwards, while a missing one is passed on
// unchanged. Only an empty one falls back to the target's folder, and a web address has none
// despite its slashes. In the last case the final byte is 0x5C but belongs to a two-byte
// character, so a real backslash must still be added.
INSTANTIATE_TEST_SUITE_P(
    Directories, StartDirectory,
    ::testing::Values(DirectoryCase{"ExistingGetsABackslash", "C:\\Work", true, "C:\\Apps\\x.exe", "C:\\Work\\"},
                      DirectoryCase{"ExistingWithBackslash", "C:\\Work\\", true, "x.exe", "C:\\Work\\"},
                      DirectoryCase{"ExistingWithSlash", "C:/Work/", true, "x.exe", "C:/Work/"},
                      DirectoryCase{"Missing", "C:\\Nowhere", false, "C:\\Apps\\x.exe", "C:\\Nowhere"},
                      DirectoryCase{"EmptyTakesTheTargetsFolder", "", false, "C:\\Apps\\x.exe", "C:\\Apps\\"},
                      DirectoryCase{"EmptyWithABareName", "", false, "x.exe", ""},
                      DirectoryCase{"EmptyWithAWebAddress", "", false, "http://example.org/", ""},
                      // A two-byte character whose trail byte is "\" is no separator.
                      DirectoryCase{"TrailByteIsNoSeparator", "", false, "C:\\A\\\x95\x5C.exe", "C:\\A\\"},
                      DirectoryCase{"ExistingEndingInATrailByte", "C:\\\x95\x5C", true, "x", "C:\\\x95\x5C\\"}),
    [](const auto& info) { return std::string(info.param.name); });

// In program text and in UTF-16 alike.
TEST(RunModes, ParentDirectoryEndsAtTheLastSeparator)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Apps\\x.exe", "C:\\Apps\\"}, {"C:\\", "C:\\"}, {"x.exe", ""}, {"", ""},
        // A two-byte character whose trail byte is "\" is no separator.
        {"C:\\A\\\x95\x5C.exe", "C:\\A\\"},
    };
    for (const auto& [path, folder] : cases) {
        EXPECT_EQ(ParentDirectory(path), folder) << path;
        // In UTF-16 the two-byte character is a single unit, so this overload needs no such care
        // but has to agree on every case.
        EXPECT_EQ(ParentDirectory(codepage::ToUtf16(path)), codepage::ToUtf16(folder)) << path;
    }
}

TEST(RunModes, MissingPageValuesAreEmpty)
{
    // These are the words JavaScript produces when a missing value is turned into text. The match
    // is exact, so "Null" is kept as a real value.
    EXPECT_EQ(WithoutMissingValue("undefined"), "");
    EXPECT_EQ(WithoutMissingValue("null"), "");
    EXPECT_EQ(WithoutMissingValue("Null"), "Null");
    EXPECT_EQ(WithoutMissingValue("-x"), "-x");
}

TEST(RunModes, SystemCommandsByTheirExactNames)
{
    EXPECT_EQ(FindSystemCommand("$$shutdown").kind, SystemCommandKind::Shutdown);
    // The argument strings are switches of the Windows shutdown tool: power off at once, restart
    // at once, hibernate and log off.
    EXPECT_EQ(FindSystemCommand("$$shutdown").arguments, "-s -t 0");
    EXPECT_EQ(FindSystemCommand("$$reboot").arguments, "-r -t 0");
    EXPECT_EQ(FindSystemCommand("$$dormancy").arguments, "-h");
    EXPECT_EQ(FindSystemCommand("$$cancellation").arguments, "-l");
    EXPECT_EQ(FindSystemCommand("$$sleep").kind, SystemCommandKind::Sleep);
    EXPECT_EQ(FindSystemCommand("$$lockscreen").kind, SystemCommandKind::Lock);
    EXPECT_EQ(FindSystemCommand("$$closescreen").kind, SystemCommandKind::DisplayOff);
    EXPECT_EQ(FindSystemCommand("$$disableCloseScreen").kind, SystemCommandKind::KeepDisplayOn);
    EXPECT_EQ(FindSystemCommand("$$enableCloseScreen").kind, SystemCommandKind::AllowDisplayOff);
    // The numbers are the Windows virtual key codes of the volume and media keys.
    const std::vector<std::pair<const char*, int>> keys{{"$$volumeUp", 0xAF},  {"$$volumeDown", 0xAE},
                                                        {"$$volumeMute", 0xAD}, {"$$mediaLast", 0xB1},
                                                        {"$$mediaNext", 0xB0},  {"$$mediaPlay", 0xB3}};
    for (const auto& [name, key] : keys) {
        EXPECT_EQ(FindSystemCommand(name).kind, SystemCommandKind::Key) << name;
        EXPECT_EQ(FindSystemCommand(name).key, key) << name;
    }
    // Neither another letter case nor a trailing space is forgiven.
    EXPECT_EQ(FindSystemCommand("$$SHUTDOWN").kind, SystemCommandKind::None);
    EXPECT_EQ(FindSystemCommand("$$shutdown ").kind, SystemCommandKind::None);
}

}  // namespace
