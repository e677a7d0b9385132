/*
 * Runs the file actions for items against a folder made for the test, with system calls recorded
 * instead of carried out. Shell links are the exception: WritingLinks records them and then writes
 * them for real, so that ShortcutFileReader can read them back. The ItemFiles fixture points the
 * recorder's desktop at the test folder, and the tests compare the recorded lines and the names
 * found there. The last test stands apart and checks that a text thread works on its own copy.
 */
#include "../app/RecordingSystemApi.h"
#include "../launcher/TestFolder.h"
#include "app/SystemApiWin.h"
#include "app/WideText.h"
#include "desktop/ItemFiles.h"
#include "desktop/ShortcutReader.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// The recorder, but shell links are really written.
class WritingLinks : public RecordingSystemApi {
public:
    bool CreateShellLink(const std::string& linkPath, const std::string& target, const std::string& arguments,
                         const std::string& description, int showCommand = SW_SHOWNORMAL) override
    {
        // The recorder's own answer is dropped; success or failure comes from the real call below.
        RecordingSystemApi::CreateShellLink(linkPath, target, arguments, description, showCommand);
        return SystemApiWin().CreateShellLink(linkPath, target, arguments, description, showCommand);
    }
};

class ItemFiles : public ::testing::Test {
protected:
    ItemFiles()
    {
        desktop = FreshTestFolder("desktop");
        // File names are appended directly to this folder, so it has to end with a backslash.
        system.desktopFolder = FromWide(desktop.wstring()) + "\\";
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(desktop))
            names.push_back(FromWide(entry.path().filename().wstring()));
        return names;
    }

    ScopedGlobals globals;
    WritingLinks system;
    fs::path desktop;
};

TEST_F(ItemFiles, ALinkIsWrittenUnderTheCleanNameAndReadsBack)
{
    const std::string target = FromWide((desktop / "tool.exe").wstring());
    // The stream is a temporary and closes at the end of the statement, so the target exists and
    // is not held open when the link is made.
    std::ofstream(desktop / "tool.exe") << "MZ";
    ASSERT_TRUE(CreateDesktopShortcut(ShortcutKind::Lnk, "a:b?", target, "made here", "-x 1"));
    EXPECT_THAT(Names(), testing::UnorderedElementsAre("a_b_.lnk", "tool.exe"));
    EXPECT_THAT(system.Lines("CreateShellLink"),
                ElementsAre("CreateShellLink [" + system.desktopFolder + "a_b_.lnk] [" + target +
                            "] [-x 1] [made here] show 5"));
    ShortcutInfo info;
    ShortcutFileReader(system.desktopFolder + "a_b_.lnk", info);
    EXPECT_EQ(info.arguments, "-x 1");
    EXPECT_EQ(info.description, "made here");
    // The target goes in and comes out in the same text form, so this also checks the conversion
    // to UTF-16 and back.
    EXPECT_EQ(info.targetPath, target);
}

TEST_F(ItemFiles, AnExistingNameGetsARandomSuffixAndIsNeverReplaced)
{
    std::ofstream(desktop / "a_b_.lnk") << "mine";
    ASSERT_TRUE(CreateDesktopShortcut(ShortcutKind::Lnk, "a:b?", "C:\\windows\\notepad.exe"));
    const std::vector<std::string> lines = system.Lines("CreateShellLink");
    ASSERT_EQ(lines.size(), 1u);
    // Ten times \w stands for the random suffix, since the framework's simple regular expressions
    // on Windows have no repeat counts such as {10}.
    EXPECT_THAT(lines[0], MatchesRegex(".*\\\\a_b_-\\w\\w\\w\\w\\w\\w\\w\\w\\w\\w\\.lnk\\] .*"));
    std::ifstream kept(desktop / "a_b_.lnk");
    std::string text;
    kept >> text;
    // The old file still holds its text, which shows that the new link did not go through the
    // taken name.
    EXPECT_EQ(text, "mine");
}

TEST_F(ItemFiles, AWebItemBecomesAnInternetShortcut)
{
    ASSERT_TRUE(CreateDesktopShortcut(ShortcutKind::Url, "site", "https://example.org/"));
    EXPECT_THAT(system.Lines("CreateUrlShortcut"),
                ElementsAre("CreateUrlShortcut [" + system.desktopFolder + "site.url] [https://example.org/] [] []"));
}

TEST_F(ItemFiles, AFailedWriteLeavesNoFile)
{
    // The recorder now reports failure for internet shortcuts, and the caller has to pass that on
    // as false.
    system.urlShortcutAnswer = false;
    EXPECT_FALSE(CreateDesktopShortcut(ShortcutKind::Url, "site", "https://example.org/"));
    EXPECT_THAT(Names(), IsEmpty());
}

TEST_F(ItemFiles, UrlShortcutsGetTheirExtension)
{
    CreateUrlShortcut(system.desktopFolder + "x", "https://a/");
    // The existing ending is recognised in capitals too and kept as written, so no second ".url"
    // is added.
    CreateUrlShortcut(system.desktopFolder + "y.URL", "https://b/");
    EXPECT_THAT(system.Lines("CreateUrlShortcut"),
                ElementsAre("CreateUrlShortcut [" + system.desktopFolder + "x.url] [https://a/] [] []",
                            "CreateUrlShortcut [" + system.desktopFolder + "y.URL] [https://b/] [] []"));
}

TEST_F(ItemFiles, AFileLocationIsExpandedBeforeItIsLookedFor)
{
    std::ofstream(desktop / "item.txt") << "x";
    SetEnvironmentVariableW(L"ITEM_FILES_TEST", desktop.wstring().c_str());
    OpenFileLocation("%ITEM_FILES_TEST%\\item.txt");
    // The missing file must leave no trace in the log: the single line expected below belongs to
    // item.txt.
    OpenFileLocation("%ITEM_FILES_TEST%\\missing.txt");
    EXPECT_THAT(system.Lines("OpenFolderAndSelect"),
                ElementsAre("OpenFolderAndSelect [" + system.desktopFolder + "item.txt]"));
}

std::promise<std::string>& Handed()
{
    // The lambda given to the thread captures nothing, so it reaches the promise through this
    // function.
    static std::promise<std::string> handed;
    return handed;
}

TEST(TextThread, GetsItsOwnCopyOfTheText)
{
    // A promise gives one future and takes one value, so a fresh one is needed each time the test
    // runs.
    Handed() = {};
    std::future<std::string> result = Handed().get_future();
    {
        std::string text = "C:\\a b\\c.txt";
        StartTextThread([](const std::string& copy) { Handed().set_value(copy); }, text);
        // The caller's text is overwritten and then destroyed at the end of the block. A thread
        // still using it would not deliver the path expected below.
        text.assign(20, 'x');
    }
    // Waiting with a limit comes first, because get alone would block forever if the thread never
    // delivered.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), "C:\\a b\\c.txt");
}

}  // namespace
