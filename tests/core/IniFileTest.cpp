#include "core/IniFile.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

ByteArray Lines(std::string_view text)
{
    return ByteArray(text.begin(), text.end());
}

class IniFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char folder[MAX_PATH];
        ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, folder), 0u);
        path_ = std::string(folder) + "\\" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        DeleteFileA(path_.c_str());
    }
    void TearDown() override { DeleteFileA(path_.c_str()); }

    const char* File() const { return path_.c_str(); }

    IniFile ini_;
    std::string path_;
};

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

TEST_F(IniFileTest, WritingNothingDeletesKeyOrSection)
{
    ini_.WriteValue(File(), "a", "k1", "1");
    ini_.WriteValue(File(), "a", "k2", "2");
    ini_.WriteValue(File(), "b", "k", "3");
    ASSERT_TRUE(ini_.WriteValue(File(), "a", "k1"));
    EXPECT_EQ(ini_.ReadValue(File(), "a", "k1", "gone"), "gone");
    EXPECT_EQ(ini_.ReadValue(File(), "a", "k2"), "2");
    ASSERT_TRUE(ini_.WriteValue(File(), "a"));
    EXPECT_EQ(ini_.ReadValue(File(), "a", "k2", "gone"), "gone");
    EXPECT_EQ(ini_.CountSections(File()), 1);
    ASSERT_TRUE(ini_.DeleteKey(File(), "b", "k"));
    EXPECT_EQ(ini_.CountKeys(File(), "b"), 0);
    ASSERT_TRUE(ini_.DeleteSection(File(), "b"));
    EXPECT_EQ(ini_.CountSections(File()), 0);
}

TEST_F(IniFileTest, KeysAndValuesCutAtFirstEquals)
{
    ASSERT_TRUE(ini_.WriteSection(File(), "s", Lines(std::string("a=1\0b=\0x=y=z\0", 14))));
    std::vector<std::string> keys, values;
    ASSERT_EQ(ini_.GetKeysAndValues(File(), "s", keys, values), 3);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "x"}));
    EXPECT_EQ(values, (std::vector<std::string>{"1", "", "y=z"}));
    EXPECT_EQ(ini_.CountKeys(File(), "s"), 3);
    EXPECT_EQ(ini_.ReadSection(File(), "s"), Lines(std::string("a=1\0b=\0x=y=z\0", 13)));
}

TEST_F(IniFileTest, LineWithoutEqualsIsAValue)
{
    // Written by hand: the system's section writer may drop such a line.
    HANDLE file = CreateFileA(File(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const char text[] = "[s]\r\na=1\r\nb=\r\nc\r\n";
    DWORD written = 0;
    WriteFile(file, text, sizeof text - 1, &written, nullptr);
    CloseHandle(file);
    std::vector<std::string> keys, values;
    ASSERT_EQ(ini_.GetKeysAndValues(File(), "s", keys, values), 3);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(values, (std::vector<std::string>{"1", "", "c"}));
}

TEST_F(IniFileTest, SectionNamesReplaceTheArray)
{
    ini_.WriteValue(File(), "s1", "k", "v");
    ini_.WriteValue(File(), "s2", "k", "v");
    std::vector<std::string> names{"old", "older", "oldest"};
    ASSERT_EQ(ini_.GetSectionNames(File(), names), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(ini_.CountSections(File()), 2);
}

TEST_F(IniFileTest, StructsRoundTripAndMissingOnesAreZero)
{
    EXPECT_EQ(ini_.ReadStruct(File(), "pos", "cfg", 8), ByteArray(8, 0));
    EXPECT_TRUE(ini_.ReadStruct(File(), "pos", "cfg", 0).empty());
    const ByteArray bytes = {1, 2, 0xFE, 0};
    ASSERT_TRUE(ini_.WriteStruct(File(), "pos", "cfg", bytes));
    EXPECT_EQ(ini_.ReadStruct(File(), "pos", "cfg", 4), bytes);
}

TEST_F(IniFileTest, LongValueIsReadWhole)
{
    std::string value(0x9000, 'v');
    value += "end";
    ASSERT_TRUE(ini_.WriteValue(File(), "cfg", "long", value.c_str()));
    EXPECT_EQ(ini_.ReadValue(File(), "cfg", "long"), value);
}

TEST_F(IniFileTest, LineBreaksCannotCreateKeysOrSections)
{
    EXPECT_FALSE(ini_.WriteValue(File(), "cfg", "k", "a\r\n[evil]\r\nx=1"));
    EXPECT_FALSE(ini_.WriteValue(File(), "cfg", "k\nx", "1"));
    EXPECT_FALSE(ini_.WriteSection(File(), "cfg", Lines(std::string("a=1\n[evil]\0", 12))));
    EXPECT_EQ(ini_.CountSections(File()), 0);
}

bool UnderWine()
{
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

const char* const kWinIniSection = "LauncherCoreTest";

TEST(IniFileWinIni, ValuesRoundTripAndListAsSection)
{
    if (!UnderWine())
        GTEST_SKIP() << "writes the system's win.ini: run only in the test's own Wine prefix";
    IniFile ini;
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, nullptr, nullptr));
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, "n", "42"));
    EXPECT_EQ(ini.ReadWinIniInt(kWinIniSection, "n"), 42);
    EXPECT_EQ(ini.ReadWinIniInt(kWinIniSection, "missing", -3), -3);
    EXPECT_EQ(ini.ReadWinIniValue(kWinIniSection, "missing", "d"), "d");
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, "x", "y=z"));
    EXPECT_FALSE(ini.WriteWinIniValue(kWinIniSection, "k", "a\n[x]"));
    std::string value(300, 'w');
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, "long", value.c_str()));
    EXPECT_EQ(ini.ReadWinIniValue(kWinIniSection, "long"), value);
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, "long", nullptr));

    EXPECT_EQ(ini.ReadWinIniSection(kWinIniSection), Lines(std::string("n=42\0x=y=z\0", 11)));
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
    ASSERT_TRUE(ini.WriteWinIniValue(kWinIniSection, "old", "1"));
    ASSERT_TRUE(ini.WriteWinIniSection(kWinIniSection, Lines(std::string("a=1\0\0", 5))));
    if (ini.ReadWinIniValue(kWinIniSection, "a").empty()) {
        ini.WriteWinIniValue(kWinIniSection, nullptr, nullptr);
        GTEST_SKIP() << "Wine's WriteProfileSectionW reports success but writes nothing";
    }
    EXPECT_EQ(ini.ReadWinIniSection(kWinIniSection), Lines(std::string("a=1\0", 4)));
    ini.WriteWinIniValue(kWinIniSection, nullptr, nullptr);
}

}  // namespace
