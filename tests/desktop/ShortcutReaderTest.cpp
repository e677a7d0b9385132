/*
 * Checks a reader of Windows shortcut files that works on the raw bytes. LinkFile builds a
 * well-formed file from a few fields, and LocalNotepad supplies the usual example. A test changes
 * a field before Build() or overwrites bytes after it, then looks at what ParseShortcut returns.
 * Nothing is reported as an error: what cannot be read comes back as an empty string or zero,
 * while parts read earlier keep their values. The last tests go through real files and the size
 * limit.
 */
#include "desktop/ShortcutReader.h"

#include "../core/SparseFile.h"
#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bits of the flags field in the header, which say what parts follow it. The strings are stored in
// the rising order of their bits, kName first and kIconLocation last.
enum : std::uint32_t {
    kIdList = 1u << 0,
    kLinkInfo = 1u << 1,
    kName = 1u << 2,
    kRelativePath = 1u << 3,
    kWorkingDir = 1u << 4,
    kArguments = 1u << 5,
    kIconLocation = 1u << 6,
    kUnicode = 1u << 7,
};

// Little-endian; sizes past eight bytes are zero-filled.
void Put(Bytes& bytes, std::uint64_t value, int size)
{
    // Shifting a 64-bit value by 64 or more is undefined, hence the test for i < 8. Put(bytes,
    // 0xAB, 18) appends 0xAB and seventeen zeros.
    for (int i = 0; i < size; ++i)
        bytes.push_back(i < 8 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
}

// Overwrites four bytes in place, lowest first, so everything behind them keeps its offset. All
// four must already exist, as nothing is appended or checked.
void PutAt(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The leading count is in UTF-16 units, not bytes, and no terminator follows: "-x" becomes 02 00
// 2D 00 78 00.
void PutString(Bytes& bytes, std::u16string_view text)
{
    Put(bytes, text.size(), 2);
    for (char16_t unit : text)
        Put(bytes, unit, 2);
}

// A link file made the way the format lays it out: the 76-byte header, an IDList, a LinkInfo
// and the strings in their order.
struct LinkFile {
    std::uint32_t flags = 0;
    std::int32_t iconIndex = 0;
    std::uint8_t show = 1;
    std::uint8_t key = 0;
    // Bit 1 is Shift, 2 is Ctrl and 4 is Alt, so Ctrl+Alt is 6.
    std::uint8_t modifiers = 0;
    std::uint32_t linkInfoFlags = 1;  // a volume and a local base path
    std::string localBasePath = "C:\\Windows\\notepad.exe";
    // Written out as they are, whatever the flags say. A test has to list them in bit order and
    // set the matching flags itself, or leave them at odds on purpose.
    std::vector<std::u16string> strings;

    // Offsets of the LinkInfo fields in the built bytes, for tests that break them.
    static constexpr std::size_t kLinkInfoAt = 78 + 20;  // behind a 20-byte IDList

    // The order of the calls is the file layout. The header adds up to 4 + 16 + 4 + 4 + 24 + 4 + 4
    // + 4 + 1 + 1 + 10 = 76 bytes.
    Bytes Build() const
    {
        Bytes bytes;
        Put(bytes, 0x4C, 4);
        for (int i = 0; i < 16; ++i)
            bytes.push_back(static_cast<std::uint8_t>(i));  // the class id, not read
        Put(bytes, flags, 4);
        Put(bytes, 0x20, 4);  // attributes
        Put(bytes, 0, 24);    // three file times
        Put(bytes, 1234, 4);  // file size
        // Stands at offset 56, so a file needs 60 bytes to hold it whole. The truncation test
        // relies on that.
        Put(bytes, static_cast<std::uint32_t>(iconIndex), 4);
        Put(bytes, show, 4);
        bytes.push_back(key);
        bytes.push_back(modifiers);
        Put(bytes, 0, 10);
        if (flags & kIdList) {
            // The size leaves out its own two bytes, so 18 + 2 bytes follow and the next part
            // begins at 76 + 2 + 20 = 98, which is kLinkInfoAt.
            Put(bytes, 20, 2);
            Put(bytes, 0xAB, 18);  // one item id and the terminator, not read
            Put(bytes, 0, 2);
        }
        if (flags & kLinkInfo)
            PutLinkInfo(bytes);
        for (const std::u16string& text : strings)
            PutString(bytes, text);
        return bytes;
    }

private:
    // Offsets inside this part count from its own start. With the default path of 22 characters
    // the base path begins at 28 + 17 = 45, the suffix at 45 + 22 + 1 = 68, and the whole part is
    // 69 bytes long.
    void PutLinkInfo(Bytes& bytes) const
    {
        // Seven fields of four bytes each.
        constexpr std::uint32_t kHeader = 28;
        constexpr std::uint32_t kVolumeId = 17;  // size, type, serial, label offset, empty label
        const std::uint32_t base = kHeader + kVolumeId;
        const std::uint32_t suffix = base + static_cast<std::uint32_t>(localBasePath.size()) + 1;
        const std::uint32_t size = suffix + 1;
        Put(bytes, size, 4);
        Put(bytes, kHeader, 4);
        Put(bytes, linkInfoFlags, 4);
        // The volume id follows the header directly, so its offset equals the header's size.
        Put(bytes, kHeader, 4);
        Put(bytes, base, 4);
        Put(bytes, (linkInfoFlags & 2) ? size : 0, 4);  // network part offset, never read
        Put(bytes, suffix, 4);
        Put(bytes, kVolumeId, 4);
        Put(bytes, 3, 4);
        Put(bytes, 0x1234ABCD, 4);
        // The label comes right behind the four fields of the volume id, at offset 16, and
        // consists of its terminator alone.
        Put(bytes, 16, 4);
        bytes.push_back(0);
        bytes.insert(bytes.end(), localBasePath.begin(), localBasePath.end());
        bytes.push_back(0);
        bytes.push_back(0);  // an empty common path suffix
    }
};

// Expected texts are written in UTF-16 and converted here, because the reader returns strings in
// the program's code page.
std::string Gbk(std::u16string_view text)
{
    return codepage::FromUtf16(text);
}

// Has every string but the relative path. The icon index is 2 and not 0, so a test can tell a
// header that was read from a cleared record.
LinkFile LocalNotepad()
{
    LinkFile link;
    link.flags = kIdList | kLinkInfo | kName | kWorkingDir | kArguments | kIconLocation | kUnicode;
    link.iconIndex = 2;
    // In the order of the bits set above: name, working folder, arguments, icon.
    link.strings = {u"\u8BB0\u4E8B\u672C", u"C:\\Windows", u"/A notes.txt", u"%SystemRoot%\\notepad.exe"};
    return link;
}

TEST(ShortcutReader, ReadsTheTargetAndTheStringsOfALocalLink)
{
    const ShortcutInfo info = ParseShortcut(LocalNotepad().Build());
    EXPECT_EQ(info.targetPath, "C:\\Windows\\notepad.exe");
    EXPECT_EQ(info.description, Gbk(u"\u8BB0\u4E8B\u672C"));
    // Its flag is not set, so no string may be used up for it; otherwise the folder would land
    // here and all later strings would shift by one.
    EXPECT_EQ(info.relativePath, "");
    EXPECT_EQ(info.workingDirectory, "C:\\Windows");
    EXPECT_EQ(info.arguments, "/A notes.txt");
    EXPECT_EQ(info.iconLocation, "%SystemRoot%\\notepad.exe");
    EXPECT_EQ(info.iconIndex, 2);
    EXPECT_EQ(info.showCommand, Gbk(u"\u5E38\u89C4"));
    EXPECT_EQ(info.hotKey, "");
}

TEST(ShortcutReader, ReadsEachStringOnlyWhenItsFlagIsSet)
{
    // The mirror of the case above: without kName the first string has to go to the relative path,
    // and without kWorkingDir the second goes to the arguments.
    LinkFile link;
    link.flags = kIdList | kLinkInfo | kRelativePath | kArguments;
    link.strings = {u"..\\notepad.exe", u"-x"};
    const ShortcutInfo info = ParseShortcut(link.Build());
    EXPECT_EQ(info.relativePath, "..\\notepad.exe");
    EXPECT_EQ(info.arguments, "-x");
    EXPECT_EQ(info.description, "");
    EXPECT_EQ(info.workingDirectory, "");
    EXPECT_EQ(info.iconLocation, "");
}

struct ShowCase {
    const char* name;
    std::uint8_t show;
    std::u16string text;
};

class ShowCommand : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowCommand, NamesTheWindowState)
{
    LinkFile link = LocalNotepad();
    link.show = GetParam().show;
    EXPECT_EQ(ParseShortcut(link.Build()).showCommand, Gbk(GetParam().text));
}

// Only the values 1, 3 and 7 have a text. Any other value, such as 2, gives an empty one.
INSTANTIATE_TEST_SUITE_P(States, ShowCommand,
                         ::testing::Values(ShowCase{"Normal", 1, u"\u5E38\u89C4"},
                                           ShowCase{"Maximised", 3, u"\u6700\u5927\u5316"},
                                           ShowCase{"Minimised", 7, u"\u6700\u5C0F\u5316"},
                                           ShowCase{"Other", 2, u""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HotKeyCase {
    const char* name;
    std::uint8_t key;
    std::uint8_t modifiers;
    const char* text;
};

class HotKey : public ::testing::TestWithParam<HotKeyCase> {};

TEST_P(HotKey, GivesTheTextAPanelHotKeyUses)
{
    LinkFile link = LocalNotepad();
    link.key = GetParam().key;
    link.modifiers = GetParam().modifiers;
    EXPECT_EQ(ParseShortcut(link.Build()).hotKey, GetParam().text);
}

// A letter or digit counts only with exactly two modifiers, so Ctrl+N and Ctrl+Shift+Alt+N give
// nothing. Function keys run from 0x70 for F1 to 0x7F for F16, so 0x7B is F12. They need no
// modifier, and where the modifiers are not a pair, as with Ctrl alone on F9, only the key's name
// is left.
INSTANTIATE_TEST_SUITE_P(
    Keys, HotKey,
    ::testing::Values(HotKeyCase{"CtrlAltN", 'N', 6, "Ctrl+Alt+N"}, HotKeyCase{"CtrlShift7", '7', 3, "Ctrl+Shift+7"},
                      HotKeyCase{"ShiftAltZ", 'Z', 5, "Shift+Alt+Z"}, HotKeyCase{"F5", 0x74, 0, "F5"},
                      HotKeyCase{"CtrlShiftF12", 0x7B, 3, "Ctrl+Shift+F12"},
                      HotKeyCase{"CtrlAltF1", 0x70, 6, "Ctrl+Alt+F1"}, HotKeyCase{"F16", 0x7F, 0, "F16"},
                      HotKeyCase{"CtrlOnlyN", 'N', 2, ""}, HotKeyCase{"BareN", 'N', 0, ""},
                      HotKeyCase{"CtrlShiftAltN", 'N', 7, ""}, HotKeyCase{"CtrlShiftAltF3", 0x72, 7, "F3"},
                      HotKeyCase{"CtrlF9", 0x78, 2, "F9"}, HotKeyCase{"CtrlAltSpace", ' ', 6, ""},
                      HotKeyCase{"PastF16", 0x80, 0, ""}, HotKeyCase{"None", 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortcutReader, ANetworkShareGivesNoTargetAndNoStrings)
{
    LinkFile link = LocalNotepad();
    // Only the flag and one offset change; the local base path is still in the bytes. The empty
    // target therefore comes from the flag and not from missing data.
    link.linkInfoFlags = 3;  // with the network part
    link.key = 0x74;
    const ShortcutInfo info = ParseShortcut(link.Build());
    EXPECT_EQ(info.targetPath, "");
    EXPECT_EQ(info.description, "");
    EXPECT_EQ(info.arguments, "");
    EXPECT_EQ(info.iconLocation, "");
    EXPECT_EQ(info.hotKey, "F5");  // the header is read all the same
    EXPECT_EQ(info.iconIndex, 2);
}

TEST(ShortcutReader, ALinkInfoWithoutAnIdListIsNotLocated)
{
    LinkFile link = LocalNotepad();
    // The LinkInfo now begins right behind the header, at offset 76, and its flag is still set.
    // The reader does not look for it there, and the strings behind it are given up as well.
    link.flags &= ~kIdList;
    const ShortcutInfo info = ParseShortcut(link.Build());
    EXPECT_EQ(info.targetPath, "");
    EXPECT_EQ(info.description, "");
    EXPECT_EQ(info.iconIndex, 2);
}

// The one leading string is expected either in workingDirectory or in description, and the other
// field must stay empty.
struct BareCase {
    const char* name;
    std::uint32_t flags;
    std::u16string first;
    const char* workingDirectory;
    const char* description;
};

class WithoutLinkInfo : public ::testing::TestWithParam<BareCase> {};

// The first string is a folder when it holds ":\", else a name; the next is the icon.
TEST_P(WithoutLinkInfo, TakesTheFirstTwoStringsWhateverTheFlags)
{
    LinkFile link;
    link.flags = GetParam().flags;
    link.strings = {GetParam().first, u"shell32.dll"};
    const ShortcutInfo info = ParseShortcut(link.Build());
    EXPECT_EQ(info.targetPath, "");
    EXPECT_EQ(info.workingDirectory, GetParam().workingDirectory);
    EXPECT_EQ(info.description, GetParam().description);
    EXPECT_EQ(info.iconLocation, "shell32.dll");
}

// The flags decide nothing about the strings here: with flags 0 two strings are read all the same,
// and "D:/x" becomes a name although kWorkingDir is set, because it holds no ":\".
INSTANTIATE_TEST_SUITE_P(
    Strings, WithoutLinkInfo,
    ::testing::Values(BareCase{"FolderAfterTheHeader", 0, u"C:\\Work", "C:\\Work", ""},
                      BareCase{"NameAfterTheHeader", kName, u"Notes", "", "Notes"},
                      BareCase{"FolderAfterTheIdList", kIdList, u"D:\\Games\\x", "D:\\Games\\x", ""},
                      BareCase{"NameAfterTheIdList", kIdList | kWorkingDir, u"D:/x", "", "D:/x"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NotALinkCase {
    const char* name;
    Bytes bytes;
};

class NotALink : public ::testing::TestWithParam<NotALinkCase> {};

TEST_P(NotALink, GivesAClearedRecord)
{
    const ShortcutInfo info = ParseShortcut(GetParam().bytes);
    EXPECT_EQ(info.targetPath, "");
    // The built link has show state 1 and icon index 2, so a value here would mean that the header
    // was read despite its wrong beginning.
    EXPECT_EQ(info.showCommand, "");
    EXPECT_EQ(info.iconIndex, 0);
}

// Everything behind the replaced bytes is still a valid link, so the refusal can only come from
// the beginning. The list must not be longer than the link, since the copy does not check.
Bytes WithFirstBytes(std::initializer_list<std::uint8_t> first)
{
    Bytes bytes = LocalNotepad().Build();
    std::copy(first.begin(), first.end(), bytes.begin());
    return bytes;
}

// The file must begin with the four-byte header size 0x4C, which is the letter L followed by
// zeros. "LNK" has the right first byte but a larger number, and three bytes are too few to hold
// the size.
INSTANTIATE_TEST_SUITE_P(Files, NotALink,
                         ::testing::Values(NotALinkCase{"Empty", {}}, NotALinkCase{"ShorterThanTheSize", {'L', 0, 0}},
                                           NotALinkCase{"Program", WithFirstBytes({'M', 'Z', 0x90, 0})},
                                           NotALinkCase{"LongerHeaderText", WithFirstBytes({'L', 'N', 'K', 0})},
                                           NotALinkCase{"Text", {'h', 'e', 'l', 'l', 'o', '\n'}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every prefix of a link is a truncated file: it reads inside its bytes and keeps a value
// only when the value lies wholly inside them.
TEST(ShortcutReader, ATruncatedFileReadsOnlyWhatItHolds)
{
    const Bytes whole = LocalNotepad().Build();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const ShortcutInfo info = ParseShortcut(part);
        // A cut path must vanish entirely. A shortened one would name another file.
        EXPECT_TRUE(info.targetPath.empty() || info.targetPath == "C:\\Windows\\notepad.exe") << size;
        EXPECT_TRUE(info.iconLocation.empty() || info.iconLocation == "%SystemRoot%\\notepad.exe") << size;
        if (size < 60)
            EXPECT_EQ(info.iconIndex, 0) << size;
    }
    // The icon string comes last, so one missing byte cuts its final unit in half and the whole
    // string is dropped.
    EXPECT_EQ(ParseShortcut(Bytes(whole.begin(), whole.end() - 1)).iconLocation, "");
}

struct WildCase {
    const char* name;
    // 16 is the offset of the local base path and 24 that of the common suffix, which marks where
    // the path ends.
    std::size_t at;  // in the LinkInfo
    std::uint32_t value;
};

class WildOffset : public ::testing::TestWithParam<WildCase> {};

TEST_P(WildOffset, NeverReadsOutsideTheBytes)
{
    Bytes bytes = LocalNotepad().Build();
    PutAt(bytes, LinkFile::kLinkInfoAt + GetParam().at, GetParam().value);
    const ShortcutInfo info = ParseShortcut(bytes);
    EXPECT_EQ(info.targetPath, "");
    // The header lies before the damage and keeps its values.
    EXPECT_EQ(info.iconIndex, 2);
}

// The path lies between the base offset, 45 in this link, and the suffix offset. A suffix at 10 or
// at 45 leaves no room for it, and the other values point past the end of the file.
INSTANTIATE_TEST_SUITE_P(
    Fields, WildOffset,
    ::testing::Values(WildCase{"BasePathFarAway", 16, 0xFFFFFFF0u}, WildCase{"BasePathJustPastTheEnd", 16, 4096},
                      WildCase{"SuffixBeforeTheBase", 24, 10}, WildCase{"SuffixEqualToTheBase", 24, 45},
                      WildCase{"SuffixFarAway", 24, 0xFFFFFFFFu}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortcutReader, AWildLinkInfoSizeOrStringCountGivesEmptyStrings)
{
    Bytes bytes = LocalNotepad().Build();
    // The size now reads 0xFFFF instead of 69. The target is found through its own offset and
    // survives, but the strings begin where this part ends and are now out of reach.
    bytes[LinkFile::kLinkInfoAt] = 0xFF;
    bytes[LinkFile::kLinkInfoAt + 1] = 0xFF;
    ShortcutInfo info = ParseShortcut(bytes);
    EXPECT_EQ(info.targetPath, "C:\\Windows\\notepad.exe");
    EXPECT_EQ(info.description, "");
    EXPECT_EQ(info.iconLocation, "");

    LinkFile link;
    link.flags = kIdList | kLinkInfo | kName;
    bytes = link.Build();
    // The link was built without strings, so this count stands where the name is expected. It
    // claims 65535 units and a single byte follows.
    Put(bytes, 0xFFFF, 2);  // a count far past the end
    bytes.push_back('x');
    info = ParseShortcut(bytes);
    EXPECT_EQ(info.targetPath, "C:\\Windows\\notepad.exe");
    EXPECT_EQ(info.description, "");
}

TEST(ShortcutReader, AHugeIdListSizeLeavesTheLinkInfoOutOfReach)
{
    Bytes bytes = LocalNotepad().Build();
    // The IDList size is at offset 76, so the LinkInfo would begin at 76 + 2 + 65535 = 65613, far
    // behind the last byte.
    bytes[76] = 0xFF;
    bytes[77] = 0xFF;
    EXPECT_EQ(ParseShortcut(bytes).targetPath, "");
}

struct PathCase {
    const char* given;
    const char* read;
};

class LinkPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(LinkPath, GetsTheExtensionWhenItLacksIt)
{
    EXPECT_EQ(ShortcutFilePath(GetParam().given), GetParam().read);
}

// The extension is compared without case and kept as written. A name ending in ".url" still gets
// ".lnk" added, and so does "ln", which is shorter than the extension. An empty path stays empty
// instead of becoming ".lnk".
INSTANTIATE_TEST_SUITE_P(Paths, LinkPath,
                         ::testing::Values(PathCase{"", ""}, PathCase{"C:\\a", "C:\\a.lnk"},
                                           PathCase{"C:\\a.lnk", "C:\\a.lnk"}, PathCase{"C:\\a.LnK", "C:\\a.LnK"},
                                           PathCase{"C:\\a.url", "C:\\a.url.lnk"}, PathCase{"ln", "ln.lnk"},
                                           // only the last three characters are looked at
                                           PathCase{"C:\\alnk", "C:\\alnk"}));

class ShortcutFile : public ::testing::Test {
protected:
    ShortcutFile()
    {
        // Cleared before each test and not after it, so files left by an aborted run do no harm.
        std::filesystem::remove_all(kFolder);
        std::filesystem::create_directories(kFolder);
    }
    static void Write(const std::string& path, const Bytes& bytes)
    {
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before the reader opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    static constexpr char kFolder[] = "shortcut-reader";
};

TEST_F(ShortcutFile, APathWithoutTheExtensionReadsTheLinkOfThatName)
{
    Write("shortcut-reader/notes.lnk", LocalNotepad().Build());
    ShortcutInfo info;
    ShortcutFileReader("shortcut-reader/notes", info);
    EXPECT_EQ(info.targetPath, "C:\\Windows\\notepad.exe");
    EXPECT_EQ(info.arguments, "/A notes.txt");
}

TEST_F(ShortcutFile, AFileLargerThanAnyLinkIsNotOne)
{
    // A real link padded out; sparse, so the disk holds only the link.
    const std::string path = "shortcut-reader/padded.lnk";
    Write(path, LocalNotepad().Build());
    // The limit itself is still accepted, and the zeros behind the link are ignored. ASSERT is
    // used because the checks below mean nothing with another file size.
    ASSERT_TRUE(SetSparseFileSize(path, kLargestShortcutFile));
    ShortcutInfo info;
    ShortcutFileReader(path, info);
    EXPECT_EQ(info.targetPath, "C:\\Windows\\notepad.exe");
    EXPECT_FALSE(IsLargerThanAnyShortcut(u"shortcut-reader/padded.lnk"));
    ASSERT_TRUE(SetSparseFileSize(path, kLargestShortcutFile + 1));
    // The record still holds the target of the first read, so the empty fields also show that
    // refusing a file clears it.
    ShortcutFileReader(path, info);
    EXPECT_EQ(info.targetPath, "");
    EXPECT_EQ(info.iconIndex, 0);
    EXPECT_TRUE(IsLargerThanAnyShortcut(u"shortcut-reader/padded.lnk"));
    // Nothing says that a file which cannot be found, or a folder, is too large.
    EXPECT_FALSE(IsLargerThanAnyShortcut(u"shortcut-reader/missing.lnk"));
    EXPECT_FALSE(IsLargerThanAnyShortcut(u"shortcut-reader"));
}

TEST_F(ShortcutFile, AMissingFileClearsTheRecord)
{
    // Filled in beforehand, because a fresh record would look cleared even if the reader never
    // touched it.
    ShortcutInfo info;
    info.targetPath = "left over";
    info.iconIndex = 9;
    ShortcutFileReader("shortcut-reader/missing.lnk", info);
    EXPECT_EQ(info.targetPath, "");
    EXPECT_EQ(info.iconIndex, 0);
}

}  // namespace
