/*
 * Runs the real build of the Store-app list with PowerShell and the clock replaced by callbacks,
 * while manifests, logos and the temporary output file are real files under the current folder.
 * The build asks runHidden for the Start-menu list, which arrives through that file, and capture
 * for the package list, then reads the manifest at the printed location. A test sets the program
 * folder first, since the package is placed inside it. The later tests check FileTitle on real
 * files and RunCaptureOutput on real commands.
 */
#include "../app/RecordingSystemApi.h"
#include "app/WideText.h"
#include "core/CodePage.h"
#include "desktop/StoreAppList.h"
#include "desktop/StoreApps.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// PowerShell played by the test: the Start-menu list written as UTF-16 into the file its
// parameters name, the package list printed.
std::string Utf8Of(const std::u16string& json)
{
    return codepage::FromUtf16(json, codepage::kUtf8);
}

class StoreAppsBuild : public ::testing::Test {
protected:
    // The scope is built before the texts, the counter and the clock below it. That works because
    // FakeSystem's callbacks just capture this and touch those members when they are called, so
    // FakeSystem itself must not read them.
    StoreAppsBuild() : scope(FakeSystem()) {}

    void SetProgramFolder(const std::string& name)
    {
        root = fs::current_path() / "storeapps" / ToWide(name);
        // Clears what an earlier run left, so that an empty cache folder at the end of a test
        // proves that this build removed its file.
        fs::remove_all(root);
        fs::create_directories(root / "cache");
        State().programFolder = FromWide(root.wstring()) + "\\";
    }

    StoreAppsSystem FakeSystem()
    {
        StoreAppsSystem system;
        system.powerShell = "C:\\System\\powershell.exe";
        system.runHidden = [this](const std::string& program, const std::string& parameters) {
            ++startMenuRuns;
            lastParameters = parameters;
            EXPECT_EQ(program, "C:\\System\\powershell.exe");
            // Undoes the quoting as PowerShell would: "O''Neil" becomes "O'Neil". The search goes
            // on one place after the apostrophe that was kept, so four in a row give two, not one.
            std::string file = TextBetween(parameters, "> '", "'\"");
            for (std::size_t at = file.find("''"); at != std::string::npos; at = file.find("''", at + 1))
                file.erase(at, 1);
            // Binary mode keeps the line ends as given; in text mode Windows would put an extra
            // byte before each "\n" and shift the UTF-16 units after it. The stream closes when
            // the callback returns, before the build reads the file.
            std::ofstream out(fs::path(ToWide(file)), std::ios::binary);
            out << "\xFF\xFE";
            // A zero byte after each character makes UTF-16 little-endian of ASCII alone, so
            // startMenuText must stay ASCII.
            for (char c : startMenuText)
                out << c << '\0';
        };
        system.capture = [this](const std::string& commandLine, std::string& output) {
            EXPECT_THAT(commandLine, HasSubstr("Get-AppxPackage"));
            output = packagesText;
            return true;
        };
        system.now = [this] { return now; };
        return system;
    }

    // Needs SetProgramFolder first, because the package folder is made under root. The manifest
    // also names Assets\Store.png, which is not created, so the icon has to come from S44.png. The
    // AppID in the Start-menu text is the family name, "!" and the manifest's Id; if they stop
    // matching, the app is no longer the user's.
    void AddPackage()
    {
        const fs::path folder = root / "Calc";
        fs::create_directories(folder / "Assets");
        std::ofstream(folder / "Assets" / "S44.png") << "png";
        std::ofstream(folder / "AppxManifest.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?><Package xmlns:uap=\"u\"><Properties><DisplayName>Calc"
               "</DisplayName><Logo>Assets\\Store.png</Logo></Properties><Applications><Application Id=\"App\">"
               "<uap:VisualElements Square44x44Logo=\"Assets\\S44.png\"/></Application></Applications></Package>";
        const std::string location = FromWide(folder.wstring());
        packagesText = "\r\n\r\nName              : Co.Calc\r\nInstallLocation   : " + location +
                       "\r\nPackageFamilyName : Co.Calc_8we\r\n\r\n\r\n";
        startMenuText = "\r\n\r\n\r\nName  : Calculator\r\nAppID : Co.Calc_8we!App\r\n\r\n";
    }

    ScopedGlobals globals;
    RecordingSystemApi system;
    ScopedStoreAppsSystem scope;
    fs::path root;
    std::string startMenuText;
    std::string packagesText;
    std::string lastParameters;
    int startMenuRuns = 0;
    std::uint64_t now = 1000;
};

TEST_F(StoreAppsBuild, ListsTheAppsAndRemovesItsTemporaryFile)
{
    SetProgramFolder("plain");
    AddPackage();
    const std::string json = Utf8Of(LoadStoreApps());
    EXPECT_THAT(json, HasSubstr("\"Name\":\"Calculator\""));
    EXPECT_THAT(json, HasSubstr("\"IsUser\":true"));
    EXPECT_THAT(json, HasSubstr("/Calc/Assets/S44.png\""));
    EXPECT_TRUE(fs::is_empty(root / "cache"));
}

TEST_F(StoreAppsBuild, AFolderHoldingAnApostropheIsQuotedForPowerShell)
{
    SetProgramFolder("O'Neil");
    AddPackage();
    EXPECT_THAT(Utf8Of(GetStoreApps()), HasSubstr("\"Name\":\"Calculator\""));
    // This is the check that proves the doubling. The fake also accepts a path with a single
    // apostrophe, so the app would be found either way.
    EXPECT_THAT(lastParameters, HasSubstr("O''Neil\\cache\\"));
}

TEST_F(StoreAppsBuild, NothingInstalledGivesAnEmptyObject)
{
    SetProgramFolder("none");
    EXPECT_EQ(GetStoreApps(), u"{}");
}

// The clock counts milliseconds. The first build is at 1000; at 300999 it is 299999 old and still
// returned, though the package text is already empty. At 301000 its age is exactly 300000, which
// is too old, so PowerShell runs again and the list is empty.
TEST_F(StoreAppsBuild, ABuildIsKeptForFiveMinutes)
{
    SetProgramFolder("cache");
    AddPackage();
    const std::u16string first = GetStoreApps();
    now += 299999;
    packagesText.clear();
    EXPECT_EQ(GetStoreApps(), first);
    EXPECT_EQ(startMenuRuns, 1);
    now += 1;
    EXPECT_EQ(GetStoreApps(), u"{}");
    EXPECT_EQ(startMenuRuns, 2);
}

// Entry and title are UTF-8; the test converts the entry to the program's narrow encoding before
// it builds the path.
struct FileTitleCase {
    const char* name;
    const char* entry;  // in the test's folder
    bool keepExtension;
    const char* title;
};

class FileTitles : public ::testing::TestWithParam<FileTitleCase> {};

// Whether the extension is cut depends on what is on the disk, so the entries are really created.
// "pack.d" is a folder and "missing.txt" is never made; both keep their full names.
TEST_P(FileTitles, AreTheNameWithoutTheExtensionOfFilesOnly)
{
    const fs::path folder = fs::current_path() / "filetitles";
    fs::create_directories(folder / "pack.d");
    std::ofstream(folder / "note.txt") << "x";
    std::ofstream(folder / "archive.tar.gz") << "x";
    std::ofstream(folder / "README") << "x";
    std::ofstream(folder / ToWide(Gbk("\xE8\xAE\xB0.txt"))) << "x";
    const std::string path = FromWide(folder.wstring()) + "\\" + Gbk(GetParam().entry);
    EXPECT_EQ(Utf8(FileTitle(path, GetParam().keepExtension)), GetParam().title);
}

// The name field becomes part of each test's name, so it must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    StoreApps, FileTitles,
    ::testing::Values(FileTitleCase{"file", "note.txt", false, "note"},
                      FileTitleCase{"fileKeepingItsExtension", "note.txt", true, "note.txt"},
                      FileTitleCase{"lastExtensionOnly", "archive.tar.gz", false, "archive.tar"},
                      FileTitleCase{"noExtension", "README", false, "README"},
                      FileTitleCase{"chineseName", "\xE8\xAE\xB0.txt", false, "\xE8\xAE\xB0"},
                      FileTitleCase{"folderKeepsItsDot", "pack.d", false, "pack.d"},
                      FileTitleCase{"missingPathCountsAsAFolder", "missing.txt", false, "missing.txt"}),
    [](const ::testing::TestParamInfo<FileTitleCase>& info) { return std::string(info.param.name); });

TEST(RunCaptureOutput, CapturesTheOutputOrTheErrorOutputByTheExitCode)
{
    std::string output;
    std::string errors;
    // Starts at a value the command does not return, so the 0 checked below must have been written
    // by the call.
    DWORD code = 7;
    EXPECT_TRUE(RunCaptureOutput("cmd.exe /c echo captured", output, &errors, &code));
    EXPECT_THAT(output, HasSubstr("captured"));
    EXPECT_EQ(code, 0u);
    output.clear();
    // The echo writes to standard output, yet its text is expected in errors: a non-zero exit code
    // decides where the captured text goes and makes the result false.
    EXPECT_FALSE(RunCaptureOutput("cmd.exe /c echo failing&& exit 3", output, &errors, &code));
    EXPECT_THAT(output, IsEmpty());
    EXPECT_THAT(errors, HasSubstr("failing"));
    EXPECT_EQ(code, 3u);
    // A program that cannot be started gives false as well. The error text and the exit code may
    // be left out.
    EXPECT_FALSE(RunCaptureOutput("no-such-program-here.exe", output));
}

}  // namespace
