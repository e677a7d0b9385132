/*
 * Checks how settings are stored in cfg.ini and what loading them sets in motion. ReadCfg and
 * WriteCfg are the launcher's own way to the file, while the fixture's SetCfg and StoredCfg deal
 * with the stored form, so a test can tell a value from its encoding. LoadConfig then reads the
 * file into Config() and applies it through the system interface, whose log shows the calls and
 * their order. The encoding tests compare the file byte for byte, because a save must change one
 * value and leave the rest as it was.
 */
#include "../app/TestText.h"
#include "../core/UnicodeFile.h"
#include "LauncherFixture.h"
#include "app/Languages.h"
#include "app/SystemApiWin.h"
#include "app/WideText.h"
#include "launcher/Settings.h"
#include "window/AppObject.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using Settings = LauncherFixture;

// One line of the file holds one value, so a line feed inside it is stored as #br#: "a\nb\nc"
// becomes a#br#b#br#c and comes back unchanged.
TEST_F(Settings, AStoredMarkerReadsBackAsALineFeedAndLineFeedsAreStoredAsMarkers)
{
    SetCfg("soList", "one#br#two");
    EXPECT_EQ(ReadCfg("soList", ""), "one\ntwo");
    ASSERT_TRUE(WriteCfg("soList", "a\nb\nc"));
    EXPECT_EQ(StoredCfg("soList"), "a#br#b#br#c");
    EXPECT_EQ(ReadCfg("soList", ""), "a\nb\nc");
}

// The first read happens before any cfg.ini exists, the second after the key has been written; the
// default is used only in the first case.
TEST_F(Settings, AMissingKeyOrFileGivesTheDefault)
{
    EXPECT_EQ(ReadCfg("theme", "default.less"), "default.less");
    SetCfg("theme", "dark.less");
    EXPECT_EQ(ReadCfg("theme", "default.less"), "dark.less");
}

// A carriage return would end the line for the system's reader and let the rest of the value pass
// as a section or key. Both the lone \r and the \r\n become one line feed, so the text reads back
// with \n at both places and HotKey does not exist as a key of its own.
TEST_F(Settings, ACarriageReturnInAValueAddsNoLineToTheFile)
{
    ASSERT_TRUE(WriteCfg("soList", "x\r[evil]\r\nHotKey=Ctrl+A"));
    EXPECT_EQ(ReadCfg("soList", ""), "x\n[evil]\nHotKey=Ctrl+A");
    EXPECT_EQ(StoredCfg("HotKey"), "<missing>");
    EXPECT_EQ(FileText(folder + "cfg.ini").find("\n[evil]"), std::string::npos);
}

// "null" and "undefined" are what a script's missing values turn into; the others are empty, hold
// a blank or could break the file's structure. A refused key must not even create the file, which
// is checked before the one valid write.
TEST_F(Settings, KeysThatAreNotPlainWordsWriteNothing)
{
    for (const char* key : {"", "null", "undefined", "a=b", "[cfg]", "a\nb", "x y"})
        EXPECT_FALSE(WriteCfg(key, "1")) << key;
    EXPECT_FALSE(FileExists(folder + "cfg.ini"));
    EXPECT_TRUE(WriteCfg("zoomLevel", "150"));
    EXPECT_EQ(StoredCfg("zoomLevel"), "150");
}

// The program holds its texts in code page 936, so the literal goes through Gbk before it is
// written and compared.
TEST_F(Settings, ChineseValuesSurviveTheFile)
{
    ASSERT_TRUE(WriteCfg("winName", Gbk("我的面板")));
    EXPECT_EQ(ReadCfg("winName", ""), Gbk("我的面板"));
}

// A file written the 8-bit way, by an earlier start or by hand.
TEST_F(Settings, AFileInTheProgramsCodePageReadsAsWritten)
{
    // The marker is plain ASCII and must be found between two-byte characters too.
    WriteBytes(folder + "cfg.ini", "[cfg]\r\nwinName=" + Gbk("我的面板") + "\r\nsoList=" + Gbk("一#br#二") + "\r\n");
    EXPECT_EQ(ReadCfg("winName", ""), Gbk("我的面板"));
    EXPECT_EQ(ReadCfg("soList", ""), Gbk("一\n二"));
}

// An editor's UTF-8 without its mark, on every code page: Chinese names beside a lone accented
// letter, Hebrew and Vietnamese are read in UTF-8 as a whole, and a save rewrites its own line.
TEST_F(Settings, AnEditorsUtf8WithoutAMarkLoadsAsWritten)
{
    const std::string before = "[cfg]\r\nwinName=我的面板\r\nsoList=百度|百度一下|false|ico|https://www.baidu.com/s?wd=#br#"
                               "À propos|שלום|false|ico|https://example.com/?q=\r\nwinTop=0\r\ntheme=Tiếng Việt.less\r\n";
    WriteBytes(folder + "cfg.ini", before);
    LoadConfig();
    EXPECT_EQ(Config().winName, Gbk("我的面板"));
    // The comparison stops before the second entry, whose Hebrew name has no characters in code
    // page 936.
    EXPECT_EQ(Config().soList.substr(0, Gbk("百度|百度一下|").size()), Gbk("百度|百度一下|"));
    ASSERT_TRUE(WriteCfg("winTop", "1"));
    std::string after = before;
    // Old and new text have the same length, 8 characters, and the file is then compared as a
    // whole, so a change to any other byte fails the test.
    after.replace(after.find("winTop=0"), 8, "winTop=1");
    EXPECT_EQ(FileText(folder + "cfg.ini"), after);
}

// One read of the file serves a whole settings load.
TEST_F(Settings, ASnapshotReaderReadsTheFileOnce)
{
    // The reader keeps what the file held when it was made: it still gives "first" after the
    // rewrite and does not see soList, added later. A new reader sees both changes and turns
    // markers into line feeds just as ReadCfg does.
    SetCfg("winName", "first");
    const CfgReader read = CfgSnapshotReader();
    SetCfg("winName", "second");
    SetCfg("soList", "a#br#b");
    EXPECT_EQ(read("winName", ""), "first");
    EXPECT_EQ(read("soList", "none"), "none");
    EXPECT_EQ(CfgSnapshotReader()("soList", ""), "a\nb");
}

// The parameter is the file's byte order mark, and UnicodeFile builds the matching file from it.
class SettingsUnicodeFile : public LauncherFixture, public ::testing::WithParamInterface<const char*> {};

// Read whole on every code page; a setting the page changes rewrites its own value only, and
// the reload after it writes nothing: every other value keeps its bytes, those 936 lacks too.
TEST_P(SettingsUnicodeFile, ReadsWholeAndASaveLeavesEveryOtherValueAsItWas)
{
    const std::string before = "[cfg]\r\nwinName=我的面板\r\nsoList=百度|百度一下|false|ico|https://www.baidu.com/s?wd=#br#"
                               "谷歌|Google™|false|ico|https://www.google.com/search?q=\r\nwinTop=0\r\n"
                               "theme=深色.less\r\nnote=한국어 Ελληνικά\r\n";
    WriteBytes(folder + "cfg.ini", UnicodeFile(GetParam(), before));
    EXPECT_EQ(ReadCfg("winName", ""), Gbk("我的面板"));
    EXPECT_EQ(ReadCfg("theme", ""), Gbk("深色.less"));
    ASSERT_TRUE(WriteCfg("winTop", "1"));
    // The reload runs before the file is compared, so anything it wrote back would show as a
    // difference.
    LoadConfig();
    std::string after = before;
    after.replace(after.find("winTop=0"), 8, "winTop=1");
    EXPECT_EQ(FileText(folder + "cfg.ini"), UnicodeFile(GetParam(), after));
    EXPECT_EQ(Config().winName, Gbk("我的面板"));
}

INSTANTIATE_TEST_SUITE_P(Marks, SettingsUnicodeFile, ::testing::Values("\xEF\xBB\xBF", "\xFF\xFE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold letters and digits only, so the name comes from
                             // the index and not from the mark's bytes.
                             return std::string(info.index == 0 ? "Utf8" : "Utf16");
                         });

// One value with its expected fate; what becomes the name of the test.
struct RoundTrip {
    const char* what;
    std::string value;
    bool stored;  // false: refused, the file keeps what it held
};

// Makes a failure print the short name, as the values hold control characters and even a NUL.
void PrintTo(const RoundTrip& c, std::ostream* out)
{
    *out << c.what;
}

class SettingsRoundTrip : public LauncherFixture, public ::testing::WithParamInterface<RoundTrip> {};

// What the system's reader would trim or strip goes inside one more pair of quotes; what the
// file cannot hold is refused.
TEST_P(SettingsRoundTrip, AValueReadsBackAsWrittenOrIsRefused)
{
    // A known value goes in first, so a refused write can be told from one that emptied or damaged
    // the entry.
    ASSERT_TRUE(WriteCfg("winName", "before"));
    const std::string file = FileText(folder + "cfg.ini");
    EXPECT_EQ(WriteCfg("winName", GetParam().value), GetParam().stored);
    if (GetParam().stored) {
        EXPECT_EQ(ReadCfg("winName", "<missing>"), GetParam().value);
    } else {
        // A refusal must leave the whole file alone, not just this key.
        EXPECT_EQ(FileText(folder + "cfg.ini"), file);
        EXPECT_EQ(ReadCfg("winName", "<missing>"), "before");
    }
}

// The system's reader trims outer blanks and removes one pair of matching quotes, so "quoted" with
// its own quotes survives only inside a second pair. A value containing #br# is refused because it
// would read back as a line feed. So is "#br" before a line feed: stored as #br#br#, it would read
// back as a line feed followed by br#. The NUL case gives its length, 3, since the literal would
// otherwise end after the a.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsRoundTrip,
    ::testing::Values(RoundTrip{"LeadingBlank", " lead", true}, RoundTrip{"TrailingBlank", "trail ", true},
                      RoundTrip{"DoubleQuoted", "\"quoted\"", true}, RoundTrip{"SingleQuoted", "'single'", true},
                      RoundTrip{"TabsAndBlanks", "\t tab \t", true}, RoundTrip{"DosEndOfFile", "\x1Ax\x1A", true},
                      RoundTrip{"VerticalTabAndFormFeed", "\vx\f", true}, RoundTrip{"OneQuote", "\"", true},
                      RoundTrip{"TwoQuotes", "\"\"", true}, RoundTrip{"Apostrophe", "'", true},
                      RoundTrip{"MixedQuotes", "'x\"", true}, RoundTrip{"QuoteAtTheEnd", "x\"", true},
                      RoundTrip{"QuotedWithBlanks", "\" a \"", true}, RoundTrip{"Blank", " ", true},
                      RoundTrip{"Empty", "", true}, RoundTrip{"Semicolons", ";a;b", true},
                      RoundTrip{"LineFeedAtBothEnds", "\na\n", true}, RoundTrip{"MarkerWithoutItsEnd", "#br", true},
                      RoundTrip{"Chinese", Gbk("　我的 面板　"), true},
                      RoundTrip{"TrailByteA0", Gbk("仩"), true},
                      RoundTrip{"Marker", "a#br#b", false}, RoundTrip{"MarkerBeforeALineFeed", "#br\n", false},
                      RoundTrip{"NulByte", std::string("a\0b", 3), false}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return info.param.what; });

// Builds the shortcut's path and the log line expected for its creation. The name carries the hash
// of the program's folder, so copies in different folders have shortcuts of their own.
class AutoStart : public LauncherFixture {
protected:
    std::string Link() const { return folder + "Startup\\Orvi_" + State().folderCrcHex + ".lnk"; }
    std::string CreateLine() const
    {
        return "CreateShellLink [" + Utf8(Link()) + "] [" + Utf8(folder + Globals().app.GetProgramFileNameA()) +
               "] [-AutoStart] [Orvi]";
    }
};

// Each load acts on the setting it finds: on, off and on again must give two creations with the
// same arguments and one removal between them.
TEST_F(AutoStart, SwitchingItOffDeletesTheShortcutAndOnAgainRecreatesIt)
{
    SetCfg("autoStart", "1");
    LoadConfig();
    SetCfg("autoStart", "0");
    LoadConfig();
    SetCfg("autoStart", "1");
    LoadConfig();
    EXPECT_THAT(system.Lines("CreateShellLink"), ElementsAre(CreateLine(), CreateLine()));
    EXPECT_THAT(system.Lines("RemoveFile"), ElementsAre("RemoveFile [" + Utf8(Link()) + "]"));
}

// The file put there is empty, so its mere existence is what keeps the load from creating a
// shortcut. The setting is left at its default, which is on.
TEST_F(AutoStart, AnExistingShortcutIsLeftAlone)
{
    CreateDirectoryW(ToWide(folder + "Startup").c_str(), nullptr);
    CloseHandle(CreateFileW(ToWide(Link()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    LoadConfig();
    EXPECT_TRUE(system.Lines("CreateShellLink").empty());
    EXPECT_TRUE(system.Lines("RemoveFile").empty());
}

// A failed creation leaves no file behind, so the next load tries again and reports again: two
// loads, two boxes.
TEST_F(AutoStart, AFailedCreationIsReportedOnEveryLoad)
{
    system.shellLinkAnswer = false;
    LoadConfig();
    LoadConfig();
    const std::string box = "MessageBox none [开机启动，设置失败] [ ] 0x40000";
    EXPECT_THAT(system.Lines("MessageBox"), ElementsAre(box, box));
}

// Uses the product's system class in place of the fixture's, but writes into the test's folder and
// not the real startup folder. A shell link starts with its header size, 0x4C, as a four-byte
// number; the expected string is given its length because three of those bytes are NUL.
TEST_F(AutoStart, TheProductsShortcutIsARealLinkFileAndIsRemovedAgain)
{
    SystemApiWin product;
    const std::string link = folder + "Orvi_test.lnk";
    ASSERT_TRUE(product.CreateShellLink(link, folder + "OrvaLauncher.exe", "-AutoStart", "Orvi"));
    const std::string bytes = FileText(link);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x4C\0\0\0", 4));
    EXPECT_TRUE(product.RemoveFile(link));
    EXPECT_FALSE(FileExists(link));
}

using LoadConfigTrace = LauncherFixture;

// The order is part of the contract. The old hotkey is unregistered before the new one is
// registered because both use id 1. The values 0x1 and 0x20 are MOD_ALT and VK_SPACE, the default
// Alt+Space. The window shows as "none" since no panel was created, and with winTop off it is not
// brought to the front.
TEST_F(LoadConfigTrace, AppliesTheSettingsInOrder)
{
    SetCfg("winTop", "0");
    LoadConfig();
    EXPECT_THAT(system.log, ElementsAre("StartupFolder", ::testing::StartsWith("CreateShellLink"),
                                        "SetWindowTopmost none 0", "UnregisterHotKey none 1",
                                        "RegisterHotKey none 1 0x1 0x20",
                                        ::testing::StartsWith("NotifyIcon add none 0 0x400 ")));
}

// With autoStart off, a removal takes the place of the creation. winTop is on by default, which
// adds SetForegroundWindow ahead of the topmost call.
TEST_F(LoadConfigTrace, ATopmostPanelComesToTheFrontFirst)
{
    SetCfg("autoStart", "0");
    LoadConfig();
    EXPECT_THAT(system.log, ElementsAre("StartupFolder", ::testing::StartsWith("RemoveFile"),
                                        "SetForegroundWindow none", "SetWindowTopmost none 1",
                                        "UnregisterHotKey none 1", "RegisterHotKey none 1 0x1 0x20",
                                        ::testing::StartsWith("NotifyIcon add none 0 0x400 ")));
}

// Corner showing wins over edge hiding in the loaded settings alone. The stored 1 stays, so the
// user's choice is back once corner showing is switched off.
TEST_F(LoadConfigTrace, CornerShowingKeepsThePanelFromDockingButNotTheFile)
{
    SetCfg("deskCornerShow", "1");
    SetCfg("edgeHide", "1");
    LoadConfig();
    EXPECT_EQ(Config().edgeHide, 0);
    EXPECT_EQ(Config().deskCornerShow, 1);
    EXPECT_EQ(StoredCfg("edgeHide"), "1");
}

// The delays are brought into range on loading, 900 down to 500 and -5 up to 0. MemoryCache stays
// 0 in Config() although the file now says 1, because it is taken at the start and a reload does
// not touch it.
TEST_F(LoadConfigTrace, TheDelaysAreClampedAndMemoryCacheIsNotReread)
{
    SetCfg("edgeShowDelay", "900");
    SetCfg("mouseNotifyIconShowDelay", "-5");
    SetCfg("MemoryCache", "1");
    LoadConfig();
    EXPECT_EQ(Config().edgeShowDelay, 500);
    EXPECT_EQ(Config().mouseNotifyIconShowDelay, 0);
    EXPECT_EQ(Config().MemoryCache, 0);
}

// Loading the settings also loads the language's texts, so the same key gives the Simplified text
// by default and the Traditional one for "2", without a restart.
TEST_F(LoadConfigTrace, TheLanguageFollowsTheSettingAtOnce)
{
    LoadConfig();
    EXPECT_EQ(Utf8(LangText("menu.exit")), "退出");
    SetCfg("language", "2");
    LoadConfig();
    EXPECT_EQ(Utf8(LangText("menu.exit")), "結束");
}

}  // namespace
