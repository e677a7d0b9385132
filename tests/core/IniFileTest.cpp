/*
 * Runs IniFile against real files in the current directory and, under Wine, against the system's
 * win.ini. A test usually writes through IniFile or puts raw bytes down with WriteFileBytes, then
 * checks both what IniFile reads and what FileBytes finds on disk. The two views differ on
 * purpose: text handed to or returned by IniFile is in code page 936, while the file may be in
 * 936, UTF-8, UTF-16 or the system's own page. Expected files are therefore kept as UTF-8 text,
 * edited there and converted just before they are compared. Steps within a test build on one
 * another, since the same file carries over from write to write.
 */
#include "core/IniFile.h"

#include "SparseFile.h"
#include "UnicodeFile.h"
#include "core/CodePage.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The view carries its length, so zero bytes inside the text survive. Callers with such text pass
// std::string(literal, count), as a bare literal would end at its first zero.
ByteArray Lines(std::string_view text)
{
    return ByteArray(text.begin(), text.end());
}

// Gives a test a file of its own, named after the test, so that a file left by one cannot change
// the result of another. Files under other names must be deleted by the test that makes them.
class IniFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char folder[MAX_PATH];
        ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, folder), 0u);
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name holds a slash, as in "AreWrittenAndReadUnchanged/Chinese",
        // which Windows would take for a folder.
        std::replace(name.begin(), name.end(), '/', '_');
        // The full path is kept because some tests cut it at its last backslash to build the name
        // of a neighbouring file.
        path_ = std::string(folder) + "\\" + name + ".ini";
        // Clears what an aborted run may have left. The result is ignored, since usually there is
        // nothing to delete.
        DeleteFileA(path_.c_str());
    }
    void TearDown() override { DeleteFileA(path_.c_str()); }

    const char* File() const { return path_.c_str(); }
    // Written by hand, as another program would.
    void WriteFileBytes(std::string_view text) const
    {
        // CREATE_ALWAYS empties an existing file, so a second call replaces the contents and does
        // not add to them. Share mode 0 makes the call fail while another handle is open. The
        // ASSERT below leaves this helper only: the calling test goes on, marked as failed.
        HANDLE file = CreateFileA(File(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        // The length comes from the view, so a zero byte in the text reaches the file and no
        // terminator is added.
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
    // Collects the file in pieces of up to 4096 bytes until a read yields none. A file that is
    // missing or cannot be opened gives an empty string, just as an empty file does, so a test
    // must close an exclusive handle before it calls this.
    std::string FileBytes() const
    {
        std::string bytes;
        HANDLE file = CreateFileA(File(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        char buffer[4096];
        DWORD read = 0;
        while (file != INVALID_HANDLE_VALUE && ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read)
            bytes.append(buffer, read);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
        return bytes;
    }

    IniFile ini_;
    std::string path_;
};

// SetUp has deleted the file, so these reads meet no file at all. Without a default argument the
// result is "" or 0.
TEST_F(IniFileTest, MissingKeyGivesDefault)
{
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "missing", "0"), "0");
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "missing"), "");
    EXPECT_EQ(ini_.ReadInt(File(), "cfg", "missing", 7), 7);
    EXPECT_EQ(ini_.ReadInt(File(), "cfg", "missing"), 0);
}

TEST_F(IniFileTest, WriteThenReadValuesAndIntegers)
{
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "HotKey", "Alt+Space"));
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "zoom", "-12"));
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "HotKey"), "Alt+Space");
    EXPECT_EQ(ini_.ReadInt(File(), "cfg", "zoom"), -12);
}

TEST_F(IniFileTest, ChineseValueRoundTrips)
{
    const char* value = "\xD6\xD0\xCE\xC4\xC9\xE8\xD6\xC3";  // 中文设置 in code page 936
    ASSERT_TRUE(ini_.WriteValue(File(), "\xC5\xE4\xD6\xC3", "\xBC\xFC", value));
    EXPECT_EQ(ini_.ReadValue(File(), "\xC5\xE4\xD6\xC3", "\xBC\xFC"), value);
}

// One value to be written and read back. The first field is also the end of the test's name, so it
// may hold only letters, digits and underscores.
struct ByteCase {
    const char* what;
    const char* value;
};

// GoogleTest finds this overload by its name and prints the case's label on failure, in place of
// the raw 936 bytes.
void PrintTo(const ByteCase& c, std::ostream* out)
{
    *out << c.what;
}

// The fixture itself takes no parameter, so the parameter interface is added beside it. The plain
// tests go on using the same fixture.
class IniFileBytes : public IniFileTest, public testing::WithParamInterface<ByteCase> {};

// Whatever the system's code page, the file holds the program's bytes and gives them back.
TEST_P(IniFileBytes, AreWrittenAndReadUnchanged)
{
    const std::string section = "\xC5\xE4\xD6\xC3";  // 配置
    const std::string key = "\xBC\xFC";                // 键
    ASSERT_TRUE(ini_.WriteValue(File(), section.c_str(), key.c_str(), GetParam().value));
    // Reading back alone would not notice a conversion undone on the way in. These two checks look
    // at the raw bytes on disk.
    EXPECT_NE(FileBytes().find("[" + section + "]"), std::string::npos);
    EXPECT_NE(FileBytes().find(key + "=" + GetParam().value), std::string::npos);
    EXPECT_EQ(ini_.ReadValue(File(), section.c_str(), key.c_str()), GetParam().value);
    std::vector<std::string> names;
    // ASSERT and not EXPECT, since names[0] is read next and must exist.
    ASSERT_EQ(ini_.GetSectionNames(File(), names), 1);
    EXPECT_EQ(names[0], section);
    std::vector<std::string> keys, values;
    ASSERT_EQ(ini_.GetKeysAndValues(File(), section.c_str(), keys, values), 1);
    EXPECT_EQ(keys[0], key);
    EXPECT_EQ(values[0], GetParam().value);
}

// Values that careless trimming or bytewise scanning would spoil: \xA0 is a no-break space in code
// page 1252, \x5C is a backslash, U+3000 counts as white space in Unicode, and the last case ends
// in the byte of an ASCII "w".
INSTANTIATE_TEST_SUITE_P(Values, IniFileBytes,
                         testing::Values(ByteCase{"Chinese", "\xD6\xD0\xCE\xC4\xC9\xE8\xD6\xC3"},  // 中文设置
                                         ByteCase{"TrailByteA0", "\x81\xA0x\x81\xA0"},  // 仩x仩
                                         ByteCase{"TrailByteBackslash", "\x81\x5C"},  // 乗
                                         ByteCase{"IdeographicSpaces", "\xA1\xA1x\xA1\xA1"},  // U+3000 x U+3000
                                         ByteCase{"Traditional", "\xB7\xB1\xF3\x77"}),  // 繁體
                         [](const testing::TestParamInfo<ByteCase>& info) { return info.param.what; });

// A file another program wrote in the program's code page.
TEST_F(IniFileTest, AnExistingFileIsReadByteForByte)
{
    WriteFileBytes("[cfg]\r\nwinName=\xCE\xD2\xB5\xC4\xC3\xE6\xB0\xE5\r\n"  // 我的面板
                   "[\xC5\xE4\xD6\xC3]\r\n\xBC\xFC=\xD6\xD0\r\n");
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winName"), "\xCE\xD2\xB5\xC4\xC3\xE6\xB0\xE5");
    // A section comes back as its lines, each ended by a zero and with no further zero after the
    // last. The count is 2 + 1 + 2 + 1 = 6 bytes: key, equals sign, value, zero.
    EXPECT_EQ(ini_.ReadSection(File(), "\xC5\xE4\xD6\xC3"), Lines(std::string("\xBC\xFC=\xD6\xD0\0", 6)));
    std::vector<std::string> names;
    ASSERT_EQ(ini_.GetSectionNames(File(), names), 2);
    EXPECT_EQ(names[1], "\xC5\xE4\xD6\xC3");
}

// Paths are program text like every other: a Chinese folder is found on a Western system too.
TEST_F(IniFileTest, AChineseFileNameNamesThatFile)
{
    const std::string file = path_.substr(0, path_.rfind('\\') + 1) + "\xC5\xE4\xD6\xC3.ini";  // 配置.ini
    wchar_t folder[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, folder), 0u);
    const std::wstring wide = std::wstring(folder) + L"\\\u914d\u7f6e.ini";
    // SetUp and TearDown know only path_, so this file is deleted here and again at the end. A run
    // that stopped in between would leave it behind.
    DeleteFileW(wide.c_str());
    ASSERT_TRUE(ini_.WriteValue(file.c_str(), "cfg", "k", "v"));
    // Asks Windows for the Unicode name. Had the path been converted in the wrong code page,
    // IniFile would still find its own file under a garbled name, and only this check would fail.
    EXPECT_NE(GetFileAttributesW(wide.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ini_.ReadValue(file.c_str(), "cfg", "k"), "v");
    DeleteFileW(wide.c_str());
}

// Leaving out the value deletes the key, and leaving out the key as well deletes the section with
// its header. DeleteKey and DeleteSection are the named forms of the same two steps.
TEST_F(IniFileTest, WritingNothingDeletesKeyOrSection)
{
    ini_.WriteValue(File(), "a", "k1", "1");
    ini_.WriteValue(File(), "a", "k2", "2");
    ini_.WriteValue(File(), "b", "k", "3");
    ASSERT_TRUE(ini_.WriteValue(File(), "a", "k1"));
    EXPECT_EQ(ini_.ReadValue(File(), "a", "k1", "gone"), "gone");
    // The neighbouring key must survive, or the delete took more than its own line.
    EXPECT_EQ(ini_.ReadValue(File(), "a", "k2"), "2");
    ASSERT_TRUE(ini_.WriteValue(File(), "a"));
    EXPECT_EQ(ini_.ReadValue(File(), "a", "k2", "gone"), "gone");
    // Only "b" is left: the header of "a" went with its entries, so the section is not counted as
    // an empty one.
    EXPECT_EQ(ini_.CountSections(File()), 1);
    ASSERT_TRUE(ini_.DeleteKey(File(), "b", "k"));
    EXPECT_EQ(ini_.CountKeys(File(), "b"), 0);
    ASSERT_TRUE(ini_.DeleteSection(File(), "b"));
    EXPECT_EQ(ini_.CountSections(File()), 0);
}

TEST_F(IniFileTest, KeysAndValuesCutAtFirstEquals)
{
    // The writer takes lines ended by zeros and one more zero to close the list: 4 + 3 + 6 = 13
    // bytes, and the fourteenth is the literal's own terminator. The section read back below has
    // 13 bytes, without the closing zero.
    ASSERT_TRUE(ini_.WriteSection(File(), "s", Lines(std::string("a=1\0b=\0x=y=z\0", 14))));
    std::vector<std::string> keys, values;
    // "x=y=z" gives the key "x" and the value "y=z". "b=" still counts, with an empty value.
    ASSERT_EQ(ini_.GetKeysAndValues(File(), "s", keys, values), 3);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "x"}));
    EXPECT_EQ(values, (std::vector<std::string>{"1", "", "y=z"}));
    EXPECT_EQ(ini_.CountKeys(File(), "s"), 3);
    EXPECT_EQ(ini_.ReadSection(File(), "s"), Lines(std::string("a=1\0b=\0x=y=z\0", 13)));
}

TEST_F(IniFileTest, LineWithoutEqualsIsAValue)
{
    // Written by hand: the system's section writer may drop such a line.
    WriteFileBytes("[s]\r\na=1\r\nb=\r\nc\r\n");
    std::vector<std::string> keys, values;
    ASSERT_EQ(ini_.GetKeysAndValues(File(), "s", keys, values), 3);
    // The line "c" gets an empty key so that both arrays stay the same length and an index means
    // the same line in each.
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(values, (std::vector<std::string>{"1", "", "c"}));
}

TEST_F(IniFileTest, SectionNamesReplaceTheArray)
{
    ini_.WriteValue(File(), "s1", "k", "v");
    ini_.WriteValue(File(), "s2", "k", "v");
    // Three old names against two new ones: if the array were overwritten and not emptied,
    // "oldest" would remain.
    std::vector<std::string> names{"old", "older", "oldest"};
    ASSERT_EQ(ini_.GetSectionNames(File(), names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(ini_.CountSections(File()), 2);
}

TEST_F(IniFileTest, StructsRoundTripAndMissingOnesAreZero)
{
    // A missing struct still has the size asked for, filled with zeros, so a caller can use it
    // without checking. Size 0 gives an empty array.
    EXPECT_EQ(ini_.ReadStruct(File(), "pos", "cfg", 8), ByteArray(8, 0));
    EXPECT_TRUE(ini_.ReadStruct(File(), "pos", "cfg", 0).empty());
    // The last byte is zero, so a read that treated the data as a zero-ended string would come
    // back short.
    const ByteArray bytes = {1, 2, 0xFE, 0};
    ASSERT_TRUE(ini_.WriteStruct(File(), "pos", "cfg", bytes));
    EXPECT_EQ(ini_.ReadStruct(File(), "pos", "cfg", 4), bytes);
}

TEST_F(IniFileTest, LongValueIsReadWhole)
{
    // 0x9000 is 36864, so with "end" the value has 36867 characters, more than a signed 16-bit
    // length can hold. The different ending shows at once if the tail is cut off.
    std::string value(0x9000, 'v');
    value += "end";
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "long", value.c_str()));
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "long"), value);
}

// A line break is refused in a value, a key and a section's lines, because the text after it would
// become a line of its own. The write fails as a whole and nothing up to the break is saved, hence
// no section at the end.
TEST_F(IniFileTest, LineBreaksCannotCreateKeysOrSections)
{
    EXPECT_FALSE(ini_.WriteValue(File(), "cfg", "k", "a\r\n[evil]\r\nx=1"));
    EXPECT_FALSE(ini_.WriteValue(File(), "cfg", "k\nx", "1"));
    // The bytes are 4 for "a=1" with its line feed, 6 for "[evil]" and two zeros, 12 in all. The
    // line feed sits inside one entry, where only a zero may separate lines.
    EXPECT_FALSE(ini_.WriteSection(File(), "cfg", Lines(std::string("a=1\n[evil]\0", 12))));
    EXPECT_EQ(ini_.CountSections(File()), 0);
}

// The mark goes to UnicodeFile, which puts the UTF-8 text into the encoding that the mark stands
// for. One expected text thus serves all three encodings.
struct MarkCase {
    const char* what;
    const char* mark;
};

void PrintTo(const MarkCase& c, std::ostream* out)
{
    *out << c.what;
}

class IniFileUnicode : public IniFileTest, public testing::WithParamInterface<MarkCase> {};

// On every code page the system reads such a file as Unicode: its Chinese comes as the program's
// 936, and a write changes its own line only, every other byte of the file staying as it was.
TEST_P(IniFileUnicode, ReadsWholeAndAWriteLeavesTheRestAsItWas)
{
    // 我的面板, 一#br#二, and 가 (which 936 lacks) in a value, a key and a section.
    const std::string before = "[cfg]\r\nwinName=\xE6\x88\x91\xE7\x9A\x84\xE9\x9D\xA2\xE6\x9D\xBF\r\n"
                               "soList=\xE4\xB8\x80#br#\xE4\xBA\x8C\r\nnote=\xEA\xB0\x80 x\r\nwinTop=0\r\n"
                               "\xEA\xB0\x80=1\r\n[\xEA\xB0\x80]\r\nk=v\r\n";
    WriteFileBytes(UnicodeFile(GetParam().mark, before));
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winName"), "\xCE\xD2\xB5\xC4\xC3\xE6\xB0\xE5");
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "soList"), "\xD2\xBB#br#\xB6\xFE");
    std::vector<std::string> names;
    ASSERT_EQ(ini_.GetSectionNames(File(), names), 2);
    // Only the first name is compared, since the second section's name has no form in 936.
    EXPECT_EQ(names[0], "cfg");
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "winTop", "1"));
    std::string after = before;
    // 8 is the length of "winTop=0". The edit is made in the UTF-8 text, and the conversion comes
    // after it.
    after.replace(after.find("winTop=0"), 8, "winTop=1");
    EXPECT_EQ(FileBytes(), UnicodeFile(GetParam().mark, after));
    // A Chinese value written goes into the file in its own form.
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "winName", "\xD6\xD0"));
    // The old value is four characters of three bytes each in UTF-8, so 12 bytes give way to the 3
    // bytes of 中. The text already holds the first edit, so this also checks that the earlier
    // write was kept.
    after.replace(after.find("winName=") + 8, 12, "\xE4\xB8\xAD");
    EXPECT_EQ(FileBytes(), UnicodeFile(GetParam().mark, after));
}

INSTANTIATE_TEST_SUITE_P(Marks, IniFileUnicode,
                         testing::Values(MarkCase{"Utf8", "\xEF\xBB\xBF"}, MarkCase{"Utf16LittleEndian", "\xFF\xFE"},
                                         MarkCase{"Utf16BigEndian", "\xFE\xFF"}),
                         [](const testing::TestParamInfo<MarkCase>& info) { return info.param.what; });

// Program text (936) of a UTF-8 literal.
std::string Gbk936(std::string_view utf8)
{
    // Goes through UTF-16. It lets a test use one readable literal both for the file and,
    // converted, for what IniFile should return.
    return codepage::FromUtf16(codepage::ToUtf16(utf8, codepage::kUtf8), codepage::kGbk);
}

// An editor's UTF-8 without its mark, Chinese beside a lone accented letter and Hebrew: read
// in UTF-8 as a whole on every code page, and written in UTF-8, its own line only.
TEST_F(IniFileTest, AnEditorsUtf8WithoutItsMarkIsReadAndWrittenAsUtf8)
{
    const std::string before = "[cfg]\r\nwinName=我的面板\r\nnote=À propos שלום\r\nwinTop=0\r\n"
                               "soList=百度|百度一下|false|ico|https://www.baidu.com/s?wd=\r\n";
    WriteFileBytes(before);
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winName"), Gbk936("我的面板"));
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "soList"), Gbk936("百度|百度一下|false|ico|https://www.baidu.com/s?wd="));
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "winTop", "1"));
    std::string after = before;
    after.replace(after.find("winTop=0"), 8, "winTop=1");
    EXPECT_EQ(FileBytes(), after);
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "winName", Gbk936("中文").c_str()));
    // The length is taken from the literal because it counts bytes, not characters: 12 here,
    // replaced by the 6 of 中文.
    after.replace(after.find("我的面板"), std::string("我的面板").size(), "中文");
    EXPECT_EQ(FileBytes(), after);
}

// On a Western system a file in its code page is read in it; a value it cannot hold makes the
// file UTF-16, every value as it read.
TEST_F(IniFileTest, AFileInTheWesternSystemsCodePageIsReadInIt)
{
    // The file's bytes give no sign of their code page, so the result depends on the system's
    // setting and the test can hold only where that is 1252.
    if (GetACP() != 1252)
        GTEST_SKIP() << "a file of code page 1252 is read in it on a system of that code page";
    // The literal is split before the "e" because a hex escape takes every hex digit that follows
    // it, and \xDFe would be read as one number.
    WriteFileBytes("[cfg]\r\nwinName=Param\xE8tres\r\nnote=Gr\xF6\xDF" "e\r\n");
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winName"), Gbk936("Paramètres"));
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "winTop", "1"));
    // The new line is plain ASCII, which 1252 can hold, so the file keeps its encoding and its old
    // bytes.
    EXPECT_EQ(FileBytes(), "[cfg]\r\nwinName=Param\xE8tres\r\nnote=Gr\xF6\xDF" "e\r\nwinTop=1\r\n");
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "title", Gbk936("面板").c_str()));
    // 1252 has no Chinese, so the whole file changes its encoding. 936 has neither ö nor ß, so the
    // note arriving intact shows that the old text is not passed through program text on the way.
    EXPECT_EQ(FileBytes(), UnicodeFile("\xFF\xFE", "[cfg]\r\nwinName=Paramètres\r\nnote=Größe\r\nwinTop=1\r\ntitle=面板\r\n"));
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winName"), Gbk936("Paramètres"));
}

// 猫 alone in 936 reads as "è" in UTF-8 as well: such a file is written in UTF-16.
TEST_F(IniFileTest, AWriteThatWouldNotReadBackSurelyIsWrittenInUtf16)
{
    // Starts with an ASCII file, which reads alike in 936 and UTF-8. The doubt arises with the
    // next write, whose two bytes for 猫 are \xC3\xA8.
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "winTop", "0"));
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "winName", Gbk936("猫").c_str()));
    EXPECT_EQ(FileBytes(), UnicodeFile("\xFF\xFE", "[cfg]\r\nwinTop=0\r\nwinName=猫\r\n"));
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winName"), Gbk936("猫"));
}

// Read in doubt ("\xC3\xA8" is "è" or 猫), the file is copied beside itself before the first
// write that changes it, and written anew as it read.
TEST_F(IniFileTest, AFileReadInDoubtIsKeptBeforeItIsWrittenAnew)
{
    const std::string before = "[cfg]\r\nwinName=\xC3\xA8\r\n";
    WriteFileBytes(before);
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winName"), Gbk936("è"));
    // Takes off the four characters of ".ini" and puts a wildcard where the copy's name has a part
    // that the test does not know.
    const std::string kept = path_.substr(0, path_.size() - 4) + ".doubted-*.ini";
    // Writes the value the file already reads as, so nothing changes and no copy may appear yet.
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "winName", Gbk936("è").c_str()));
    WIN32_FIND_DATAA found{};
    EXPECT_EQ(FindFirstFileA(kept.c_str(), &found), INVALID_HANDLE_VALUE) << "an unchanged file is not kept";
    // The first real change. The doubtful reading is settled as "è" and saved in UTF-16, whose
    // mark leaves no doubt for later reads.
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "winTop", "1"));
    EXPECT_EQ(FileBytes(), UnicodeFile("\xFF\xFE", "[cfg]\r\nwinName=è\r\nwinTop=1\r\n"));
    // A further change, now to a file that is no longer in doubt. It must not make a second copy,
    // which FindNextFileA checks below.
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "winTop", "2"));
    const HANDLE search = FindFirstFileA(kept.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The search result holds the bare file name, so the folder is put before it.
    const std::string copy = path_.substr(0, path_.rfind('\\') + 1) + found.cFileName;
    EXPECT_FALSE(FindNextFileA(search, &found)) << "kept once";
    FindClose(search);
    HANDLE file = CreateFileA(copy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // FileBytes reads only the test's own file, so the copy is read by hand. It should have 19
    // bytes. The buffer of 64 leaves room for a longer, wrong copy to show up in the comparison.
    std::string bytes(64, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    EXPECT_EQ(bytes.substr(0, read), before);
    // The copy has a name of its own that TearDown does not know.
    DeleteFileA(copy.c_str());
}

// Not read whole, a file reads as empty and is never saved over: held by another program, or
// larger than any settings file.
TEST_F(IniFileTest, AFileThatCannotBeReadWholeTakesNoWrite)
{
    WriteFileBytes("[cfg]\r\nwinTop=1\r\n");
    // Share mode 0 shuts out every other open until the handle is closed, so IniFile can neither
    // read nor write the file.
    HANDLE held = CreateFileA(File(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winTop", "d"), "d");
    EXPECT_FALSE(ini_.WriteValue(File(), "cfg", "winTop", "2"));
    // Must come before FileBytes, which could not open the held file either and would return an
    // empty string.
    CloseHandle(held);
    EXPECT_EQ(FileBytes(), "[cfg]\r\nwinTop=1\r\n");
    // A gigabyte, of which only the start is written.
    ASSERT_TRUE(SetSparseFileSize(File(), 1ull << 30));
    // The key stands in the first bytes, yet the default comes back: a file over the size limit is
    // not read in part.
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winTop", "d"), "d");
    EXPECT_FALSE(ini_.WriteValue(File(), "cfg", "winTop", "2"));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA(File(), GetFileExInfoStandard, &data));
    // The size is joined from its two 32-bit halves. An unchanged size shows that the refused
    // write neither cut nor replaced the file, without reading a gigabyte into memory.
    EXPECT_EQ(data.nFileSizeHigh * (1ull << 32) + data.nFileSizeLow, 1ull << 30);
}

// An editor may hold the file open while the program reads it.
TEST_F(IniFileTest, AFileAnotherProgramHoldsOpenIsRead)
{
    WriteFileBytes("[cfg]\r\nwinTop=1\r\n");
    // The holder has write access, and Windows checks sharing in both directions: a reader that
    // did not itself share writing would be refused, although the holder shares everything.
    const HANDLE held = CreateFileA(File(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winTop"), "1");
    CloseHandle(held);
}

TEST_F(IniFileTest, ASnapshotIsOneReadForManyValues)
{
    WriteFileBytes("[cfg]\r\nwinTop=1\r\nwinName=\xCE\xD2\r\n");
    const IniSnapshot snapshot = ini_.Snapshot(File());
    // Replaces the file after the snapshot was taken. This opens it with share mode 0, so it also
    // shows that the snapshot keeps no handle open.
    WriteFileBytes("[cfg]\r\nwinTop=2\r\n");
    EXPECT_EQ(snapshot.ReadValue("cfg", "winTop"), "1");
    // The section is found although its case differs, and winName is still there although the file
    // on disk no longer has it.
    EXPECT_EQ(snapshot.ReadValue("CFG", "winName", "d"), "\xCE\xD2");
    // The default loses its trailing blanks, as it does with the Windows profile functions.
    EXPECT_EQ(snapshot.ReadValue("cfg", "missing", "d  "), "d");
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "winTop"), "2");
}

// What the world sends, in a value: a zero byte ends it; replacement patterns, a line separator
// and a trail byte that is "\\" stay as they are (936 lacks the separator).
TEST_F(IniFileTest, ValuesOfWhatTheWorldSends)
{
    using namespace std::string_literals;
    // The s suffix makes a std::string of the full length. As a plain literal the text would end
    // at the zero byte and lose the lines after it.
    WriteFileBytes("[cfg]\r\nzero=a\0b\r\nrand={rand} $& $1\r\nsep=\xE2\x80\xA8\xE5\xBE\xAE\r\n"s);
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "zero"), "a");
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "rand"), "{rand} $& $1");
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "sep"), Gbk936("?微"));
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "trail", "\x81\x5C"));
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "trail"), "\x81\x5C");
    // Reads the earlier value again after the write, since a write in another encoding than the
    // rest of the file would garble its Chinese.
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "sep"), Gbk936("?微"));
}

// The run in the prefix of another code page names it, so that a prefix that fell back to the
// usual one does not pass for it.
TEST(IniFileCodePage, IsTheOneTheRunNames)
{
    // Set by whoever starts the run for a certain code page. Without it there is nothing to
    // compare, and the test is skipped.
    const char* named = std::getenv("LAUNCHER_TEST_CODE_PAGE");
    if (!named)
        GTEST_SKIP() << "the run names no code page";
    EXPECT_EQ(std::to_string(GetACP()), named);
}

bool UnderWine()
{
    // Wine's ntdll exports this function and that of Windows does not. The module is loaded in
    // every process, so its handle can be used unchecked.
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// win.ini is shared by the whole system, so the tests keep to a section of their own and delete it
// when done.
const char* const kWinIniSection = "LauncherCoreTest";

TEST(IniFileWinIni, ValuesRoundTripAndListAsSection)
{
    if (!UnderWine())
        GTEST_SKIP() << "writes the system's win.ini: run only in the test's own Wine prefix";
    IniFile ini;
    // A null key deletes the section. Entries left by an earlier run would otherwise appear in the
    // exact listings below.
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, nullptr, nullptr));
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, "n", "42"));
    EXPECT_EQ(ini.ReadWinIniInt(kWinIniSection, "n"), 42);
    EXPECT_EQ(ini.ReadWinIniInt(kWinIniSection, "missing", -3), -3);
    EXPECT_EQ(ini.ReadWinIniValue(kWinIniSection, "missing", "d"), "d");
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, "x", "y=z"));
    EXPECT_FALSE(ini.WriteWinIniValue(kWinIniSection, "k", "a\n[x]"));
    // 300 characters are more than a buffer of 256 would hold, so a read that cut the value there
    // would show.
    std::string value(300, 'w');
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, "long", value.c_str()));
    EXPECT_EQ(ini.ReadWinIniValue(kWinIniSection, "long"), value);
    // A null value deletes the key, which leaves "n" and "x" for the listings that follow.
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, "long", nullptr));

    EXPECT_EQ(ini.ReadWinIniSection(kWinIniSection), Lines(std::string("n=42\0x=y=z\0", 11)));
    // Unlike GetSectionNames, this call adds to the arrays. The result counts the new entries
    // only: 2 is returned while each array then holds 3.
    std::vector<std::string> keys{"kept"}, values{"kept"};
    ASSERT_EQ(ini.GetWinIniKeysAndValues(kWinIniSection, keys, values), 2);
    EXPECT_EQ(keys, (std::vector<std::string>{"kept", "n", "x"}));
    EXPECT_EQ(values, (std::vector<std::string>{"kept", "42", "y=z"}));
    EXPECT_EQ(ini.CountWinIniKeys(kWinIniSection), 2);
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, nullptr, nullptr));
    EXPECT_EQ(ini.CountWinIniKeys(kWinIniSection), 0);
}

TEST(IniFileWinIni, SectionWriteReplacesTheSection)
{
    if (!UnderWine())
        GTEST_SKIP() << "writes the system's win.ini: run only in the test's own Wine prefix";
    IniFile ini;
    // An entry that must be gone afterwards, which tells replacing the section from adding to it.
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, "old", "1"));
    ASSERT_TRUE(ini.WriteWinIniSection(kWinIniSection, Lines(std::string("a=1\0\0", 5))));
    // The write's result cannot be relied on here, so the test looks for the value itself. The
    // section is deleted before the skip, as "old" would otherwise stay in win.ini.
    if (ini.ReadWinIniValue(kWinIniSection, "a").empty()) {
        ini.WriteWinIniValue(kWinIniSection, nullptr, nullptr);
        GTEST_SKIP() << "Wine's WriteProfileSectionW reports success but writes nothing";
    }
    EXPECT_EQ(ini.ReadWinIniSection(kWinIniSection), Lines(std::string("a=1\0", 4)));
    ini.WriteWinIniValue(kWinIniSection, nullptr, nullptr);
}

}  // namespace
