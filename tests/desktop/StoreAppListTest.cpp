/*
 * Checks how the text PowerShell prints and the packages' manifests turn into the JSON list of
 * Store apps. The parsers are tested first on hand-written records: one gives a map from AppID to
 * Start-menu name, the other gives package records. The StoreApps fixture then passes such values
 * straight to BuildStoreAppsJson, together with callbacks that look files up in a map in memory,
 * so a test adds its manifest and logos before it builds. The last test skips the list and feeds
 * one StoreManifestReader the same manifest in many byte forms.
 */
#include "desktop/StoreAppList.h"

#include "../core/UnicodeFile.h"
#include "StoreManifestFixture.h"
#include "core/CodePage.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

// The family name, "!" and an Application's Id together make the AppID, here "Co.Calc_8we!App".
// That string is the key of the names passed to Build and the tail of each "Cmd", so the tests
// that spell it out must change along with this constant.
constexpr char kFamily[] = "Co.Calc_8we";
constexpr char kFolder[] = "C:\\Apps\\Calc";

// The test's texts are UTF-8; the list's are UTF-16.
std::u16string U(const std::string& utf8)
{
    return codepage::ToUtf16(utf8, codepage::kUtf8);
}

std::string Utf8(const std::u16string& units)
{
    return codepage::FromUtf16(units, codepage::kUtf8);
}

// A record as Format-List pads it: blank lines around it and the keys filled to one width, so
// "Name" is followed by two blanks before its colon. The values go in untouched, which lets a test
// pass padded ones.
std::string StartMenuRecord(const std::string& name, const std::string& appId)
{
    return "\r\n\r\n\r\nName  : " + name + "\r\nAppID : " + appId + "\r\n\r\n";
}

// The keys are filled to 18 characters, so each value starts in column 21. A wrapped value's next
// line is indented by the same 20 blanks, as the Co.Long record below shows.
std::string PackageText(const std::string& name, const std::string& folder, const std::string& family)
{
    return "\r\n\r\nName              : " + name + "\r\nInstallLocation   : " + folder +
           "\r\nPackageFamilyName : " + family + "\r\n\r\n\r\n";
}

// The arguments are pasted in without escaping, so they must already be well-formed XML. The uap
// prefix is declared here because Application() uses it.
std::string Manifest(const std::string& displayName, const std::string& applications,
                     const std::string& packageLogo = "Assets\\Store.png")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Package xmlns:uap=\"u\"><Properties><DisplayName>" + displayName +
           "</DisplayName><Logo>" + packageLogo + "</Logo></Properties><Applications>" + applications +
           "</Applications></Package>";
}

std::string Application(const std::string& id, const std::string& logoAttributes)
{
    return "<Application Id=\"" + id + "\"><uap:VisualElements " + logoAttributes + "/></Application>";
}

// Files by full path; present when listed.
class StoreApps : public ::testing::Test {
protected:
    // The callbacks hold this fixture's pointer and look into the map at each call, so files added
    // or erased between two builds are seen. Paths are compared as exact text: letter case and the
    // kind of slash must match the key. An absent file reads as nullopt, not as empty text.
    StoreAppFiles Files()
    {
        return {[this](const std::u16string& path) { return files.count(Utf8(path)) != 0; },
                [this](const std::u16string& path) -> std::optional<std::string> {
                    const auto found = files.find(Utf8(path));
                    if (found == files.end())
                        return std::nullopt;
                    return found->second;
                }};
    }
    void AddManifest(const std::string& text) { files[std::string(kFolder) + "\\AppxManifest.xml"] = text; }
    void AddFile(const std::string& relative) { files[std::string(kFolder) + "\\" + relative] = "png"; }
    // Builds the list for one package, Co.Calc. With no names given, no app is known to the Start
    // menu, so each entry takes its name from the manifest or the package and has IsUser false.
    std::string Build(const std::map<std::u16string, std::u16string>& names = {})
    {
        return Utf8(BuildStoreAppsJson(names, {{"Co.Calc", kFolder, kFamily}}, Files()));
    }

    std::map<std::string, std::string> files;
};

// A missing start marker, a missing end marker and nothing between the two all give an empty
// string, so a caller cannot tell them apart. Text that runs to the end without the closing marker
// is dropped, not returned.
TEST(StoreAppText, TextBetweenNeedsBothMarkersInOrder)
{
    EXPECT_EQ(TextBetween("a: x\r\nb", "a: ", "\r\n"), "x");
    EXPECT_EQ(TextBetween("a: x", "a: ", "\r\n"), "");
    EXPECT_EQ(TextBetween("\r\na: x", "b: ", "\r\n"), "");
    EXPECT_EQ(TextBetween("a: \r\n", "a: ", "\r\n"), "");
}

TEST(StoreAppText, StartMenuRecordsWithWrappedLinesAndFaults)
{
    // Seven records go in and three come out. Dropped are the AppID without "!", the line with
    // "AppID -" in place of the colon, the empty name, and the record with a further line after
    // its AppID. A wrapped name is joined without its line break and indent, so "A long" and
    // "name" become "A longname". Blanks around a name or an AppID are trimmed.
    const std::string text = StartMenuRecord("Calculator", "Co.Calc_8we!App") +
                             "\r\n\r\n\r\nName  : A long\r\n        name\r\nAppID : Co.Long_1!Main\r\n\r\n" +
                             StartMenuRecord("No bang", "Co.Desktop") +
                             "\r\n\r\n\r\nName  : Broken\r\nAppID - Co.X!App\r\n\r\n" +
                             "\r\n\r\n\r\nName  : \r\nAppID : Co.Y!App\r\n\r\n" +
                             "\r\n\r\n\r\nName  : Extra\r\nAppID : Co.Z!App\r\nMore : 1\r\n\r\n" +
                             StartMenuRecord(" Padded ", " Co.P!App ");
    const std::map<std::u16string, std::u16string> expected{{u"Co.Calc_8we!App", u"Calculator"},
                                                            {u"Co.Long_1!Main", u"A longname"},
                                                            {u"Co.P!App", u"Padded"}};
    EXPECT_EQ(ParseStartMenuNames(U(text)), expected);
}

TEST(StoreAppText, PackageRecordsWithWrappedLinesAndMissingFields)
{
    // The folder of the second record is wrapped, and its parts "C:\Apps\A" and "\Long" must join
    // with nothing between them to be a usable path. The third record has an empty
    // InstallLocation, so it is left out: without a folder there is no manifest to read.
    const std::string text = PackageText("Co.Calc", "C:\\Apps\\Calc", "Co.Calc_8we") +
                             "\r\nName              : Co.Long\r\nInstallLocation   : C:\\Apps\\A\r\n"
                             "                    \\Long\r\nPackageFamilyName : Co.Long_1\r\n\r\n" +
                             PackageText("Co.NoFolder", "", "Co.NoFolder_1");
    const std::vector<PackageRecord> packages = ParsePackageRecords(text);
    // An assertion that ends the test, because the lines below index the vector and would read
    // past its end if a record were lost.
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0].name, "Co.Calc");
    EXPECT_EQ(packages[0].installLocation, "C:\\Apps\\Calc");
    EXPECT_EQ(packages[0].familyName, "Co.Calc_8we");
    EXPECT_EQ(packages[1].installLocation, "C:\\Apps\\A\\Long");
    EXPECT_TRUE(ParsePackageRecords("").empty());
}

// The output path stands inside a single-quoted PowerShell string, where an apostrophe is written
// twice; a single one would end the string early. The outer double quotes keep the whole pipeline
// one argument. The package command has no output file: its text is read from what the program
// prints.
TEST(StoreAppText, TheOutputFileIsQuotedWithItsApostrophesDoubled)
{
    EXPECT_EQ(StartMenuParameters("C:\\O'Neil\\cache\\x.txt"),
              "\"Get-StartApps | Where-Object {$_.AppID -like '*!*'} | Format-List Name,AppID | foreach($_) { echo $_ "
              "`n } > 'C:\\O''Neil\\cache\\x.txt'\"");
    EXPECT_EQ(PackagesCommandLine("C:\\W\\powershell.exe"),
              "\"C:\\W\\powershell.exe\" \"Get-AppxPackage -PackageTypeFilter Main | Where-Object {($_.Status -eq "
              "'Ok')} | Format-List Name,InstallLocation,PackageFamilyName | foreach($_) { echo $_ `n }\"");
}

// The names hold a key for "App" but none for "Other". So the first entry takes the Start menu's
// name and IsUser true, while the second falls back to the manifest's "Calc" with IsUser false.
// Icon paths come out with forward slashes; the command keeps its backslash, which JSON writes
// doubled.
TEST_F(StoreApps, AStartMenuAppIsTheUsersAndNamedByTheStartMenu)
{
    AddManifest(Manifest("Calc", Application("App", "Square44x44Logo=\"Assets\\S44.png\"") +
                                     Application("Other", "Square30x30Logo=\"Assets\\S30.png\"")));
    AddFile("Assets\\S44.png");
    AddFile("Assets\\S30.png");
    EXPECT_EQ(Build({{u"Co.Calc_8we!App", u"Calculator"}}),
              "[{\"Name\":\"Calculator\",\"Icon\":\"C:/Apps/Calc/Assets/S44.png\",\"Cmd\":\"Shell:AppsFolder\\\\Co.Calc_8we!"
              "App\",\"IsUser\":true},{\"Name\":\"Calc\",\"Icon\":\"C:/Apps/Calc/Assets/S30.png\",\"Cmd\":"
              "\"Shell:AppsFolder\\\\Co.Calc_8we!Other\",\"IsUser\":false}]");
}

// Such a display name refers to a resource and is no text to show, so the package's own name
// stands in. The prefix is usually written in lower case; the capitals here check that case does
// not matter.
TEST_F(StoreApps, AResourceDisplayNameKeepsThePackageName)
{
    AddManifest(Manifest("MS-Resource:AppName", Application("App", "Square44x44Logo=\"Assets\\S44.png\"")));
    AddFile("Assets\\S44.png");
    EXPECT_EQ(Build(), "[{\"Name\":\"Co.Calc\",\"Icon\":\"C:/Apps/Calc/Assets/S44.png\",\"Cmd\":"
                       "\"Shell:AppsFolder\\\\Co.Calc_8we!App\",\"IsUser\":false}]");
}

TEST_F(StoreApps, AMissingLogoTakesItsScaleVariantThenThePackageLogoElseNoEntry)
{
    // The empty 44x44 attribute counts as absent, so the 150x150 one is taken. Big.png itself is
    // never added, which sends the search to the scale variants, and scale-200 wins over
    // scale-100.
    AddManifest(Manifest("Calc", Application("App", "Square44x44Logo=\"\" Square150x150Logo=\"Assets\\Big.png\"")));
    AddFile("Assets\\Big.scale-200.png");
    AddFile("Assets\\Big.scale-100.png");
    EXPECT_NE(Build().find("\"Icon\":\"C:/Apps/Calc/Assets/Big.scale-200.png\""), std::string::npos);

    // With both variants gone, no file is left for the app's own logo, and the package's Logo,
    // Assets\Store.png by default, takes over.
    files.erase(std::string(kFolder) + "\\Assets\\Big.scale-200.png");
    files.erase(std::string(kFolder) + "\\Assets\\Big.scale-100.png");
    AddFile("Assets\\Store.png");
    EXPECT_NE(Build().find("\"Icon\":\"C:/Apps/Calc/Assets/Store.png\""), std::string::npos);

    // An app without any icon file gets no entry. A list with no entries is written as "{}", not
    // as "[]".
    files.erase(std::string(kFolder) + "\\Assets\\Store.png");
    EXPECT_EQ(Build(), "{}");
}

// Differs from the case above in that no logo is named at all: VisualElements has no attributes,
// so the package logo is the first choice, not the substitute for a missing file.
TEST_F(StoreApps, WithoutVisualLogosThePackageLogoIsTheLogo)
{
    AddManifest(Manifest("Calc", Application("App", "")));
    AddFile("Assets\\Store.png");
    EXPECT_NE(Build().find("\"Icon\":\"C:/Apps/Calc/Assets/Store.png\""), std::string::npos);
}

TEST_F(StoreApps, ACommentInTheApplicationsIsOneMorePositionWithoutAnId)
{
    AddManifest(Manifest("Calc", "<!-- c -->" + Application("App", "Square44x44Logo=\"Assets\\S44.png\"")));
    AddFile("Assets\\S44.png");
    // The position without an Id has no logo of its own and takes the package's. Without this file
    // it would have no icon and so no entry, and the second search below would fail.
    AddFile("Assets\\Store.png");
    const std::string json = Build();
    EXPECT_NE(json.find("\"Cmd\":\"Shell:AppsFolder\\\\Co.Calc_8we!App\""), std::string::npos);
    // The quote right after "!" matters: without it the search would also match the entry of
    // "App".
    EXPECT_NE(json.find("\"Cmd\":\"Shell:AppsFolder\\\\Co.Calc_8we!\""), std::string::npos);
}

// Three ways to get nothing: no packages, a package whose manifest is absent, and a manifest whose
// elements are never closed.
TEST_F(StoreApps, NothingInstalledOrUnreadableManifestsGiveAnEmptyObject)
{
    EXPECT_EQ(BuildStoreAppsJson({}, {}, Files()), u"{}");
    EXPECT_EQ(Build(), "{}");
    AddManifest("<Package><Applications>");
    EXPECT_EQ(Build(), "{}");
}

// Each manifest is read in its own encoding, so no app's presence or name depends on which
// package comes first.
TEST_F(StoreApps, EveryManifestIsReadInItsOwnEncodingWhateverTheOrder)
{
    const std::string second = "C:\\Apps\\Notes";
    // This manifest has no XML declaration, while Manifest() writes one naming utf-8. Both names
    // hold characters outside ASCII, so a wrong choice of encoding for either shows up in the
    // JSON.
    files[std::string(kFolder) + "\\AppxManifest.xml"] =
        "<Package xmlns:uap=\"u\"><Properties><DisplayName>Caf\xC3\xA9</DisplayName><Logo>L.png</Logo></Properties>"
        "<Applications>" + Application("App", "") + "</Applications></Package>";
    files[second + "\\AppxManifest.xml"] = Manifest("Notes \xE4\xB8\xAD", Application("App", ""), "L.png");
    files[std::string(kFolder) + "\\L.png"] = files[second + "\\L.png"] = "png";
    const PackageRecord calc{"Co.Calc", kFolder, kFamily}, notes{"Co.Notes", second, "Co.Notes_8we"};
    const std::string calcFirst = Utf8(BuildStoreAppsJson({}, {calc, notes}, Files()));
    const std::string notesFirst = Utf8(BuildStoreAppsJson({}, {notes, calc}, Files()));
    EXPECT_NE(calcFirst.find("\"Name\":\"Caf\xC3\xA9\""), std::string::npos) << calcFirst;
    EXPECT_NE(calcFirst.find("\"Name\":\"Notes \xE4\xB8\xAD\""), std::string::npos) << calcFirst;
    // Each package's entries are those it gives alone, in either order.
    const auto alone = [&](const PackageRecord& package) {
        // Cuts off the outer "[" and "]", leaving the bare entries. The full lists can then be
        // compared as exact joins, which also catches a lost, added or reordered entry.
        const std::string json = Utf8(BuildStoreAppsJson({}, {package}, Files()));
        return json.substr(1, json.size() - 2);
    };
    EXPECT_EQ(calcFirst, "[" + alone(calc) + "," + alone(notes) + "]");
    EXPECT_EQ(notesFirst, "[" + alone(notes) + "," + alone(calc) + "]");
    EXPECT_NE(notesFirst.find("\"Name\":\"Caf\xC3\xA9\""), std::string::npos) << notesFirst;
}

// Names and logo paths the system gives in UTF-16 reach the page whole, those outside 936 too.
TEST_F(StoreApps, NamesAndLogoPathsOutside936ArriveWhole)
{
    // "App" has no Start-menu name and "Other" has one, so the build carries both a manifest name
    // and a Start-menu name. The plain literals are decoded as UTF-8, so the compiler must store
    // them in that encoding.
    AddManifest(Manifest("Windows Subsystem for Android™ Settings",
                         Application("App", "Square44x44Logo=\"Assets\\Ⅻ™.png\"") +
                             Application("Other", "Square44x44Logo=\"Assets\\Ⅻ™.png\"")));
    AddFile("Assets\\Ⅻ™.png");
    const std::string json = Build({{u"Co.Calc_8we!Other", u"Start ™ 한국어"}});
    EXPECT_NE(json.find("\"Name\":\"Windows Subsystem for Android™ Settings\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"Name\":\"Start ™ 한국어\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"Icon\":\"C:/Apps/Calc/Assets/Ⅻ™.png\""), std::string::npos) << json;
}

// A real package's end tag with a blank before its ">".
TEST_F(StoreApps, AnEndTagWithABlankBeforeItsCloseKeepsTheApp)
{
    // XML allows blanks between an end tag's name and its ">". A parser that refuses them would
    // reject the whole manifest, and the app would vanish from the list.
    AddManifest(Manifest("Calc", "<Application Id=\"App\"><uap:VisualElements Square44x44Logo=\"S.png\">"
                                 "<uap:DefaultTile Wide310x150Logo=\"W.png\"></uap:DefaultTile ></uap:VisualElements>"
                                 "</Application>"));
    AddFile("S.png");
    EXPECT_NE(Build().find("\"Icon\":\"C:/Apps/Calc/S.png\""), std::string::npos);
}

// One reader reads the manifest in every form it may come in, one after another, and each
// gives what its UTF-16 text gives; a form that is not whole text of its encoding gives
// nothing.
TEST(StoreManifest, EveryFormOfAManifestReadsAlikeWithOneReader)
{
    const std::string utf8(kStoreManifest);
    std::string gbk = utf8;
    // The declaration is renamed before the text is converted, so that the name and the bytes
    // agree.
    gbk.replace(gbk.find("utf-8"), 5, "gbk");
    gbk = codepage::FromUtf16(U(gbk), codepage::kGbk);
    // Here the bytes stay UTF-8 and just the declared name is false. The form must still be read,
    // so the bytes count for more than the name.
    std::string misnamed = utf8;
    misnamed.replace(misnamed.find("utf-8"), 5, "utf-16");
    // Zero bytes at the end are accepted, but text after one makes the form unreadable. In
    // notUtf8, D6 opens a two-byte character whose second byte must lie in 80 to BF; D0 does not.
    const struct {
        const char* what;
        std::string bytes;
        bool read;
    } forms[] = {
        {"utf8", utf8, true},
        {"utf8Marked", "\xEF\xBB\xBF" + utf8, true},
        {"utf8WithTrailingNuls", utf8 + std::string(3, '\0'), true},
        {"utf16LittleEndian", UnicodeFile("\xFF\xFE", utf8), true},
        {"utf16BigEndian", UnicodeFile("\xFE\xFF", utf8), true},
        {"declaredGbk", gbk, true},
        {"utf8NamedUtf16", misnamed, true},
        {"utf8WithTextAfterANul", utf8 + std::string(1, '\0') + "<!-- -->", false},
        {"notUtf8", utf8 + "<!-- \xD6\xD0 -->", false},
        {"unclosed", utf8.substr(0, utf8.size() / 2), false},
    };
    StoreManifestReader reader;
    // The unreadable forms stand last, so it takes a second round to read a good manifest after a
    // failed one. Anything the reader kept from an earlier form would show there.
    for (int round = 0; round < 2; ++round) {
        for (const auto& form : forms) {
            const std::optional<ManifestApps> manifest = reader.Read(form.bytes);
            ASSERT_EQ(manifest.has_value(), form.read) << form.what;
            if (!manifest)
                continue;
            EXPECT_EQ(Utf8(manifest->displayName), "笔记与日历") << form.what;
            EXPECT_EQ(Utf8(manifest->packageLogo), "Assets\\StoreLogo.png") << form.what;
            ASSERT_EQ(manifest->applications.size(), 2u) << form.what;
            EXPECT_EQ(Utf8(manifest->applications[0].id), "Notes") << form.what;
            EXPECT_EQ(Utf8(manifest->applications[0].logo), "Assets\\NotesAppList.png") << form.what;
            EXPECT_EQ(Utf8(manifest->applications[1].id), "Calendar") << form.what;
            EXPECT_EQ(Utf8(manifest->applications[1].logo), "Assets\\CalendarAppList.png") << form.what;
        }
    }
}

}  // namespace
