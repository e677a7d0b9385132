/*
 * Checks the two ends of the launcher's life: the paths and checksums FillAppState derives from
 * the program folder, with the folder creation they need, and what ExitLauncher writes before it
 * ends the process. The exit tests read the saved files back from the test's own folder.
 */
#include "LauncherFixture.h"
#include "app/Folders.h"
#include "app/WideText.h"
#include "launcher/Crc32.h"
#include "launcher/StartUp.h"
#include "launcher/WindowCommands.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace {

using ::testing::ElementsAre;
using StartUp = LauncherFixture;

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test must come first: for a text shorter than the end, the subtraction would wrap
    // to a huge position and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(StartUp, FillsTheStateFromTheProgramAndItsFolder)
{
    FillAppState();
    const AppState& state = State();
    EXPECT_EQ(state.version, "1.2.4");
    EXPECT_EQ(state.programName, "Orvi");
    EXPECT_TRUE(EndsWith(state.programFolder, "\\"));
    EXPECT_EQ(state.programFolder, Globals().app.GetProgramFolderA() + "\\");
    EXPECT_EQ(state.backupFolder, state.programFolder + "bak\\");
    EXPECT_EQ(state.dataFilePath, state.programFolder + "JDB.json");
    // The literal stands for two backslashes before miniblink, so the doubled separator is part of
    // the expected value.
    EXPECT_TRUE(EndsWith(state.webDataFolder, "\\\\miniblink\\"));
    EXPECT_EQ(state.folderCrc, Crc32(state.programFolder));
    EXPECT_EQ(state.folderCrcHex, Crc32Hex(state.programFolder));
    EXPECT_EQ(state.uiLanguage, DetectSystemLanguage());
}

TEST_F(StartUp, EnsureDirectoryMakesEveryMissingFolder)
{
    // The doubled separator must not count as a folder with an empty name; the result is plain
    // a\b\c.
    EXPECT_TRUE(EnsureDirectory(folder + "a\\b\\\\c"));
    EXPECT_TRUE(std::filesystem::is_directory(ToWide(folder + "a\\b\\c")));
    // A folder that exists already is a success, also with a backslash at the end.
    EXPECT_TRUE(EnsureDirectory(folder + "a\\b\\c\\"));
    EXPECT_FALSE(EnsureDirectory(""));
}

TEST_F(StartUp, EnsureDirectoryFailsWhereAFileStands)
{
    WriteBytes(folder + "file", "x");
    EXPECT_FALSE(EnsureDirectory(folder + "file\\sub"));
}

class Exit : public LauncherFixture {
protected:
    // Prepares all that a save needs: the setting, a page to ask for its key, the cache folder and
    // one cached icon.
    Exit()
    {
        Config().MemoryCache = 1;
        EXPECT_TRUE(Globals().mainWebView.Create(host, false));
        CreateDirectoryW(ToWide(folder + "cache").c_str(), nullptr);
        TypedHashTable& cache = Globals().iconMemoryCache;
        cache.Create(ItemType::Text, ItemType::ByteArray);
        cache.Set(HashItemRef::Text("icon-1"), HashItemRef::Text("PNG"));
        mbtestSetScriptResult("getCacheKey()", mbtestMakeValue(kMbString, 0, L"{\"k\":1}"));
    }
    ~Exit() override
    {
        Globals().mainWebView.Destroy();
        DestroyWindow(host);
    }

    // Made by a member initializer, which runs before the constructor body, so the window exists
    // when the web view is created on it.
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
};

TEST_F(Exit, SavesTheMemoryCacheAndThePagesKeyThenEnds)
{
    // Old content lies in the way, so the save has to replace the file and not merely add to it.
    WriteBytes(folder + "cache\\MemoryCache.dat", "old content, longer than the new");
    ExitLauncher();
    // The fixture's system only records the call, so ExitLauncher returns and the test can look at
    // the files.
    EXPECT_THAT(system.Lines("EndProcess"), ElementsAre("EndProcess 0"));
    TypedHashTable loaded;
    const std::string blob = FileText(folder + "cache\\MemoryCache.dat");
    ASSERT_EQ(loaded.Load(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()), 1);
    EXPECT_EQ(loaded.ContainsKey(HashItemRef::Text("icon-1")), 1);
    EXPECT_EQ(FileText(folder + "cache\\MemoryCacheKey.json"), "{\"k\":1}");
    EXPECT_THAT(Engine("wkeRunJsByFrame"), ElementsAre("wkeRunJsByFrame getCacheKey() 0"));
    // Lists the whole folder to show that the save leaves no further file beside the two.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ToWide(folder + "cache")))
        names.push_back(FromWide(entry.path().filename().wstring()));
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("MemoryCache.dat", "MemoryCacheKey.json"));
}

TEST_F(Exit, WritesNothingWhenTheMemoryCacheIsOff)
{
    Config().MemoryCache = 0;
    ExitLauncher();
    EXPECT_THAT(system.Lines("EndProcess"), ElementsAre("EndProcess 0"));
    EXPECT_TRUE(std::filesystem::is_empty(ToWide(folder + "cache")));
    EXPECT_TRUE(Engine("wkeRunJsByFrame").empty());
}

}  // namespace
