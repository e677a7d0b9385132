/*
 * Tests choosing an item's icon with the file and icon dialogs replaced by prepared answers. An
 * unset answer acts as a cancelled dialog, and each call is logged with its arguments, so a test
 * can check both what the user would have seen and what was written under cache\icon. EditItemIcon
 * reports success and fills a text, while PickItemIcon returns the choice as "file,index".
 */
#include "../app/RecordingSystemApi.h"
#include "../launcher/TestFolder.h"
#include "app/Languages.h"
#include "app/WideText.h"
#include "desktop/CustomIcons.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CustomIcons : public ::testing::Test {
protected:
    CustomIcons()
    {
        root = FreshTestFolder("customicons");
        fs::create_directories(root / "cache" / "icon");
        State().programFolder = FromWide(root.wstring()) + "\\";
        // The language is fixed before it is loaded because the expected dialog titles and filters
        // are its Chinese texts.
        State().uiLanguage = "zh-CN";
        LoadLanguage();
    }

    std::string Path(const char* name) const { return FromWide((root / name).wstring()); }
    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    ScopedGlobals globals;
    RecordingSystemApi system;
    fs::path root;
};

// The upper-case ending shows that the file type is matched without regard to case. The bytes are
// copied unconverted, so 42.png holds the JPEG bytes as they were.
TEST_F(CustomIcons, APictureRepliesWithItsFileAndIsCopiedOverTheCacheFile)
{
    std::ofstream(root / "face.JPG", std::ios::binary) << "\xFF\xD8jpeg";
    system.openFileAnswer = Path("face.JPG");
    std::string iconText;
    EXPECT_TRUE(EditItemIcon("42", "C:\\t.exe", iconText));
    EXPECT_EQ(iconText, Path("face.JPG") + ",0");
    EXPECT_EQ(Read(root / "cache" / "icon" / "42.png"), "\xFF\xD8jpeg");
    EXPECT_THAT(system.Lines("ChooseOpenFile"),
                ElementsAre("ChooseOpenFile none [图片(*.png;*.jpg;*.jpeg;*.bmp;*.ico)|*.png;*.jpg;*.jpeg;*.bmp;*.ico|"
                            "可执行文件(*.exe)|*.exe|所有文件(*.*)|*.*||] [] [打开文件]"));
}

// A program does not become the icon at once: the icon dialog opens on it at index 0. Cancelling
// there also clears the "old" text passed in, so a caller must not count on its earlier value.
TEST_F(CustomIcons, AProgramWhoseIconDialogIsCancelledRepliesEmptyAndWritesNothing)
{
    system.openFileAnswer = Path("tool.exe");
    std::string iconText = "old";
    EXPECT_FALSE(EditItemIcon("42", "C:\\t.exe", iconText));
    EXPECT_EQ(iconText, "");
    EXPECT_THAT(system.Lines("PickIcon"), ElementsAre("PickIcon none [" + Path("tool.exe") + "] 0"));
    EXPECT_TRUE(fs::is_empty(root / "cache" / "icon"));
}

// The first call opens the dialog and finds it cancelled. The second is refused before any dialog,
// so the count stays at one; the id becomes a file name, and "..\42" would lead out of the icon
// folder.
TEST_F(CustomIcons, ACancelledFileDialogOrAnIdNotAllDigitsDoNothing)
{
    std::string iconText;
    EXPECT_FALSE(EditItemIcon("42", "C:\\t.exe", iconText));
    system.openFileAnswer = Path("x.png");
    EXPECT_FALSE(EditItemIcon("..\\42", "C:\\t.exe", iconText));
    EXPECT_EQ(system.Lines("ChooseOpenFile").size(), 1u);
    EXPECT_TRUE(fs::is_empty(root / "cache" / "icon"));
}

// The part after the bar is split into file and index: "C:\x\y.dll,3" opens the dialog on y.dll at
// 3. Cancelling replies with an empty text, not with the old choice.
TEST_F(CustomIcons, TheIndexChoiceOpensOnTheIconPartAndRepliesFileAndIndex)
{
    EXPECT_EQ(PickItemIcon("C:\\t.exe|C:\\x\\y.dll,3"), "");
    system.pickIconAnswer = IconChoice{"C:\\x\\z.dll", 5};
    EXPECT_EQ(PickItemIcon("C:\\t.exe|C:\\x\\y.dll,3"), "C:\\x\\z.dll,5");
    EXPECT_THAT(system.Lines("PickIcon"),
                ElementsAre("PickIcon none [C:\\x\\y.dll] 3", "PickIcon none [C:\\x\\y.dll] 3"));
}

TEST_F(CustomIcons, TheOpenFileDialogDefaultsToEveryFile)
{
    EXPECT_EQ(ChooseOpenFile(nullptr, "C:\\start"), "");
    EXPECT_THAT(system.Lines("ChooseOpenFile"), ElementsAre("ChooseOpenFile none [所有文件(*.*)|*.*||] [C:\\start] [打开文件]"));
}

}  // namespace
