/*
 * Runs the backup code on real files in a fresh folder, with the clock and file moves behind a
 * recording system object and creation times read from a map. A test writes JDB.json, optionally
 * fills the bak folder and its times, runs the backup and then looks at which names and bytes
 * remain. Further tests cover moving a damaged data file aside, and the date, file-time and digest
 * helpers. The map is shared by the whole program, so a test that adds files must also enter their
 * times.
 */
#include "../app/RecordingSystemApi.h"
#include "../launcher/TestFolder.h"
#include "app/WideText.h"
#include "desktop/Backups.h"

#include <gmock/gmock.h>

#include <oleauto.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;
using ::testing::UnorderedElementsAreArray;

// Creation times by file name: Wine cannot set them reliably.
std::map<std::string, std::string>& Times()
{
    static std::map<std::string, std::string> times;
    return times;
}

// The key is the text after the last backslash; a path without one is looked up whole, since npos
// + 1 wraps to 0. A name that was not entered gives an empty time.
std::string KnownTime(const std::string& path)
{
    const auto found = Times().find(path.substr(path.rfind('\\') + 1));
    return found == Times().end() ? std::string() : found->second;
}

class Backups : public ::testing::Test {
protected:
    Backups()
    {
        root = FreshTestFolder("backups");
        const std::string folder = FromWide(root.wstring()) + "\\";
        State().dataFilePath = folder + "JDB.json";
        State().backupFolder = folder + "bak\\";
        // The third field is the day of the week, so this is 30 June at 14:30:05, which the
        // expected names show as 20210630_143005.
        system.localTime = SYSTEMTIME{2021, 6, 3, 30, 14, 30, 5, 0};
        // The map is static and outlives the fixture; entries of an earlier test would otherwise
        // date files of this one.
        Times().clear();
    }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next step reads it.
    static void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    static std::string Read(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    fs::path Bak() const { return root / "bak"; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // directory_iterator throws on a missing folder. Its order is unspecified, so lists of
        // several names must be compared without order.
        if (fs::exists(Bak())) {
            for (const auto& entry : fs::directory_iterator(Bak()))
                names.push_back(entry.path().filename().string());
        }
        return names;
    }
    // Backups named by their hour of 1 January 2020, the earliest first.
    void MakeBackups(int count, const std::string& content)
    {
        fs::create_directories(Bak());
        for (int i = 0; i < count; ++i) {
            const std::string name = "JDB-2020010" + std::to_string(i) + "_000000.json";
            Write(Bak() / name, content);
            // The digit in the name is one below the day: i = 0 gives JDB-20200100_000000.json,
            // dated 2020-01-01, which is the oldest.
            Times()[name] = "2020-01-0" + std::to_string(i + 1) + " 00:00:00";
        }
    }
    static void Run() { BackupJdb(KnownTime); }

    // Declared before system, so it is constructed first and destroyed last.
    ScopedGlobals globals;
    RecordingSystemApi system;
    fs::path root;
};

TEST_F(Backups, AnEmptyFolderGetsACopyNamedByTheTime)
{
    Write(root / "JDB.json", "{\"a\":1}");
    Run();
    EXPECT_THAT(Names(), ElementsAre("JDB-20210630_143005.json"));
    EXPECT_EQ(Read(Bak() / "JDB-20210630_143005.json"), "{\"a\":1}");
}

// The clock moves on between the runs so that a wrong second copy would appear as
// JDB-20210630_143009.json instead of silently overwriting the first. The first copy gets its time
// by hand, because KnownTime knows only what the map holds.
TEST_F(Backups, UnchangedDataGivesNoCopy)
{
    Write(root / "JDB.json", "{\"a\":1}");
    Run();
    system.localTime.wSecond = 9;
    Times()["JDB-20210630_143005.json"] = "2021-06-30 14:30:05";
    Run();
    EXPECT_THAT(Names(), ElementsAre("JDB-20210630_143005.json"));
}

TEST_F(Backups, TenBackupsAndAChangeStayTenWithoutTheOldest)
{
    MakeBackups(10, "old");
    Write(root / "JDB.json", "new");
    Run();
    std::vector<std::string> expected;
    for (int i = 1; i < 10; ++i)
        expected.push_back("JDB-2020010" + std::to_string(i) + "_000000.json");
    expected.push_back("JDB-20210630_143005.json");
    EXPECT_THAT(Names(), UnorderedElementsAreArray(expected));
}

// Pruning does not wait for a copy to be due: ten backups become nine although the data is the
// same.
TEST_F(Backups, TenBackupsOfUnchangedDataLoseTheOldestAndGetNoCopy)
{
    MakeBackups(10, "same");
    Write(root / "JDB.json", "same");
    Run();
    EXPECT_EQ(Names().size(), 9u);
    EXPECT_FALSE(fs::exists(Bak() / "JDB-20200100_000000.json"));
}

// Counted but never found, a dot-named file would make every run delete one more real backup.
TEST_F(Backups, ADotNamedFileIsNeitherCountedNorPruned)
{
    MakeBackups(9, "same");
    Write(Bak() / ".keep.json", "x");
    Times()[".keep.json"] = "2000-01-01 00:00:00";
    Write(root / "JDB.json", "same");
    for (int run = 0; run < 3; ++run)
        Run();
    // Names() lists the dot-named file too: nine backups and .keep.json make ten, while
    // CountBackups gives nine.
    EXPECT_EQ(Names().size(), 10u);
    EXPECT_EQ(CountBackups(FromWide(Bak().wstring())), 9);
    EXPECT_EQ(FindBackupByAge(FromWide(Bak().wstring()) + "\\", false, KnownTime),
              FromWide(Bak().wstring()) + "\\JDB-20200100_000000.json");
}

TEST_F(Backups, WithoutTheDataFileNothingHappens)
{
    Run();
    EXPECT_FALSE(fs::exists(Bak()));
}

TEST_F(Backups, TheNewestIsByTheFullDateAndTime)
{
    fs::create_directories(Bak());
    for (const char* name : {"a.json", "b.json", "c.json"})
        Write(Bak() / name, name);
    Times()["a.json"] = "2020-12-31 10:00:00";
    Times()["b.json"] = "2021-01-01 09:00:00";
    Times()["c.json"] = "2020-12-30 10:00:00";
    const std::string folder = FromWide(Bak().wstring()) + "\\";
    EXPECT_EQ(FindBackupByAge(folder, true, KnownTime), folder + "b.json");
    EXPECT_EQ(FindBackupByAge(folder, false, KnownTime), folder + "c.json");
    // Each file holds its own name, so the data equals b.json alone. A run that compared with
    // a.json or c.json would add a fourth file.
    Write(root / "JDB.json", "b.json");
    Run();
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(Backups, ADamagedDataFileIsMovedAsideWholeAndNeverPruned)
{
    using namespace std::string_literals;
    // The s suffix keeps the three zero bytes; built from a plain literal, the string would end at
    // the first of them and the test would miss a file cut short.
    const std::string damaged = "{\"CI\":1001,\0\0\0\"DI\""s;
    Write(root / "JDB.json", damaged);
    const std::string folder = FromWide(root.wstring()) + "\\";
    const std::string kept = KeepDamagedJdb();
    EXPECT_EQ(kept, folder + "JDB.damaged-20210630-143005.json");
    EXPECT_THAT(system.Lines("MoveFile"), ElementsAre("MoveFile [" + folder + "JDB.json] [" + kept + "]"));
    EXPECT_EQ(Read(root / "JDB.damaged-20210630-143005.json"), damaged);
    EXPECT_FALSE(fs::exists(root / "JDB.json"));
    // Outside the backup folder: backups neither count it nor prune it.
    MakeBackups(10, "old");
    Write(root / "JDB.json", "new");
    for (int run = 0; run < 3; ++run)
        Run();
    EXPECT_EQ(CountBackups(FromWide(Bak().wstring())), 10);
    EXPECT_EQ(Read(root / "JDB.damaged-20210630-143005.json"), damaged);
}

// A taken name gets a counter that starts at 2: with the plain name and -2 present, the file
// becomes -3. One second later the plain name is free again and no counter is added.
TEST_F(Backups, AnEarlierDamagedFileIsNeverReplaced)
{
    Write(root / "JDB.damaged-20210630-143005.json", "first");
    Write(root / "JDB.damaged-20210630-143005-2.json", "second");
    Write(root / "JDB.json", "third");
    EXPECT_EQ(KeepDamagedJdb(), FromWide(root.wstring()) + "\\JDB.damaged-20210630-143005-3.json");
    EXPECT_EQ(Read(root / "JDB.damaged-20210630-143005.json"), "first");
    EXPECT_EQ(Read(root / "JDB.damaged-20210630-143005-2.json"), "second");
    EXPECT_EQ(Read(root / "JDB.damaged-20210630-143005-3.json"), "third");
    Write(root / "JDB.json", "fourth");
    system.localTime.wSecond = 6;
    EXPECT_EQ(KeepDamagedJdb(), FromWide(root.wstring()) + "\\JDB.damaged-20210630-143006.json");
}

// An empty result means that nothing was moved. A refused move is tried once, without going
// through further names, and a missing data file leaves the folder empty.
TEST_F(Backups, ADataFileThatCannotBeMovedStaysAndIsReportedSo)
{
    Write(root / "JDB.json", "x");
    system.moveFileAnswer = false;
    EXPECT_EQ(KeepDamagedJdb(), "");
    EXPECT_EQ(system.Lines("MoveFile").size(), 1u);
    EXPECT_EQ(Read(root / "JDB.json"), "x");
    system.moveFileAnswer.reset();
    fs::remove(root / "JDB.json");
    EXPECT_EQ(KeepDamagedJdb(), "");
    EXPECT_TRUE(fs::is_empty(root));
}

// A variant time counts days from 30 December 1899 with the time of day as the fraction. A value
// of 1e12 days lies far beyond the last date the type can hold and gives an empty text. Without a
// time, the system's local time is used. The date pattern "yy" adds nothing, leaving just 143005.
TEST(BackupTimes, DateTextOfAVariantTime)
{
    ScopedGlobals globals;
    RecordingSystemApi system;
    SYSTEMTIME moment{2021, 6, 3, 30, 14, 30, 5, 0};
    double time = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&moment, &time));
    EXPECT_EQ(FormatDateTime(time, "yyyyMMdd_", "hhmmss", true), "20210630_143005");
    EXPECT_EQ(FormatDateTime(time, "yyyyMMdd", "", true), "20210630");
    EXPECT_EQ(FormatDateTime(time, "yy", "hhmmss", true), "143005");
    EXPECT_EQ(FormatDateTime(1e12, "yyyyMMdd", "", true), "");
    system.localTime = moment;
    EXPECT_EQ(FormatDateTime(std::nullopt, "yyyyMMdd_", "hhmmss", true), "20210630_143005");
}

TEST(BackupTimes, FileTimesAreLocalTextsOrEmpty)
{
    const fs::path path = fs::current_path() / "backups" / "times.json";
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    const FileTimesText texts = GetFileTimesText(FromWide(path.wstring()));
    // Real times vary, so the shape alone is checked. The digits are written out singly because
    // GoogleTest's simple regular expressions on Windows have no repeat counts.
    EXPECT_THAT(texts.created, MatchesRegex("\\d\\d\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
    EXPECT_THAT(texts.written, MatchesRegex("\\d\\d\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"));
    EXPECT_EQ(GetFileTimesText(FromWide((path.parent_path() / "missing.json").wstring())).created, "");
}

TEST(BackupDigests, Md5IsLowerAndTheHashUpperHex)
{
    const ByteArray abc{'a', 'b', 'c'};
    EXPECT_EQ(Md5Hex(abc), "900150983cd24fb0d6963f7d28e17f72");
    // MD5 gives 16 bytes, hence 32 hex digits; the two functions differ in letter case, so their
    // texts must not be compared with each other directly.
    EXPECT_EQ(HashHex(abc, CALG_MD5, 16), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");
}

}  // namespace
