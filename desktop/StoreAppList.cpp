/*
 * Turns two PowerShell listings into the JSON list of store apps. One listing gives the installed
 * packages, the other the names that the Start menu shows; the functions that build the commands
 * and those that parse their output must agree on labels and blank lines. For a package, the
 * manifest in its install folder supplies the applications, whose ids join the family name to form
 * the key into the Start-menu names. An application gets an entry only if a logo file is found.
 * File access comes in through StoreAppFiles.
 */
#include "desktop/StoreAppList.h"

#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "desktop/IconSpec.h"
#include "desktop/RunModes.h"
#include "json/JsonDocument.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kRecordBreak = "\r\n\r\n";
// Tried from left to right, so a 150 variant wins over the larger ones.
constexpr const char16_t* kScales[] = {u".scale-150", u".scale-200", u".scale-400", u".scale-125", u".scale-100"};
constexpr std::u16string_view kResourceName = u"ms-resource:";

// The helpers below read both the package list (program text) and the Start-menu list (UTF-16).
template <class Char>
void RemoveAll(std::basic_string<Char>& text, std::basic_string_view<Char> part)
{
    // Searches again from the place of the cut, so text that closes up into a new match there is
    // removed too. The part must not be empty, or the loop would not end.
    for (std::size_t at = text.find(part); at != std::basic_string<Char>::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

template <class Char>
std::vector<std::basic_string<Char>> Split(std::basic_string_view<Char> text, std::basic_string_view<Char> separator)
{
    std::vector<std::basic_string<Char>> parts;
    std::size_t start = 0;
    // Empty pieces are kept: "a", a separator and nothing more give "a" and "". The separator must
    // not be empty, or `start` would not advance.
    for (std::size_t at = text.find(separator); at != std::basic_string_view<Char>::npos;
         at = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

bool IsBlank(char16_t c)
{
    // isspace is defined just for unsigned char values and EOF, so wider characters are sorted out
    // first; a full-width space is not blank here.
    return c < 0x80 && std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::u16string Trim(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return std::u16string(text);
}

// The trimmed text after the line's first ": ", nothing when it has none.
std::optional<std::u16string> ValueOf(const std::u16string& line)
{
    // Later colons belong to the value: "Name  : Foo: Bar" gives "Foo: Bar".
    const std::size_t colon = line.find(u": ");
    if (colon == std::u16string::npos)
        return std::nullopt;
    return Trim(std::u16string_view(line).substr(colon + 2));
}

bool IsResourceName(std::u16string_view name)
{
    // The comparison below reads as many characters of the name as the prefix has, so a shorter
    // name must leave here.
    if (name.size() < kResourceName.size())
        return false;
    return std::equal(kResourceName.begin(), kResourceName.end(), name.begin(), [](char16_t a, char16_t b) {
        // The prefix is lower case, so lowering the name's ASCII letters is enough to match
        // "MS-Resource:".
        return a == (b < 0x80 ? static_cast<char16_t>(std::tolower(static_cast<unsigned char>(b))) : b);
    });
}

// A missing logo's scale variants in their order, then the package logo; empty for none.
std::u16string FindLogo(const std::u16string& logoPath, const std::u16string& installFolder,
                        const std::u16string& packageLogo, const StoreAppFiles& files)
{
    if (files.exists(logoPath))
        return logoPath;
    const std::u16string folder = ParentDirectory(logoPath);
    const std::u16string extension = PathExtension(logoPath);
    // What remains between the folder, which keeps its trailing "\", and the extension. The scale
    // goes in after it: with ".png" as the extension, "Logo.png" is looked for as
    // "Logo.scale-150.png".
    const std::u16string base = logoPath.substr(folder.size(), logoPath.size() - folder.size() - extension.size());
    for (const char16_t* scale : kScales) {
        const std::u16string variant = folder + base + scale + extension;
        if (files.exists(variant))
            return variant;
    }
    const std::u16string fallback = installFolder + u"\\" + packageLogo;
    // Without a package logo the path would name the install folder itself, so the empty name is
    // ruled out first.
    return !packageLogo.empty() && files.exists(fallback) ? fallback : std::u16string();
}

void AppendEntry(JsonDocument& result, const std::u16string& name, std::u16string icon, const std::u16string& command,
                 bool isUser)
{
    // Changes the icon's own copy; the command keeps its backslashes.
    std::replace(icon.begin(), icon.end(), u'\\', u'/');
    JsonNode entry = result.AppendNew("", JsonType::Object);
    entry.SetTextW(WideBytes(u"Name"), WideBytes(name));
    entry.SetTextW(WideBytes(u"Icon"), WideBytes(icon));
    entry.SetTextW(WideBytes(u"Cmd"), WideBytes(command));
    entry.SetBool("IsUser", isUser);
}

void AppendPackageApps(JsonDocument& result, StoreManifestReader& reader, const PackageRecord& package,
                       const std::map<std::u16string, std::u16string>& startMenuNames, const StoreAppFiles& files)
{
    const std::u16string installFolder = codepage::ToUtf16(package.installLocation);
    const std::u16string familyName = codepage::ToUtf16(package.familyName);
    const std::optional<std::string> bytes = files.read(installFolder + u"\\AppxManifest.xml");
    const std::optional<ManifestApps> manifest = bytes ? reader.Read(*bytes) : std::nullopt;
    // A package whose manifest cannot be read or parsed adds no entries, and the others go on.
    if (!manifest)
        return;
    // Lives outside the loop: an application that is not in the Start menu, in a package whose
    // display name is a resource reference, keeps the name in use so far, at first the package
    // name.
    std::u16string nameInUse = codepage::ToUtf16(package.name);
    for (const ManifestApplication& application : manifest->applications) {
        // The Start-menu listing uses the same "family!id" form as its AppID, and the command
        // below repeats it behind the apps folder.
        const auto listed = startMenuNames.find(familyName + u"!" + application.id);
        const bool isUser = listed != startMenuNames.end() && !listed->second.empty();
        if (isUser)
            nameInUse = listed->second;
        else if (!IsResourceName(manifest->displayName))
            nameInUse = manifest->displayName;
        const std::u16string icon =
            FindLogo(installFolder + u"\\" + application.logo, installFolder, manifest->packageLogo, files);
        if (icon.empty())
            continue;
        AppendEntry(result, nameInUse, icon, u"Shell:AppsFolder\\" + familyName + u"!" + application.id, isUser);
    }
}

}  // namespace

std::string TextBetween(std::string_view text, std::string_view start, std::string_view end)
{
    const std::size_t begin = text.find(start);
    if (begin == std::string_view::npos)
        return {};
    const std::size_t from = begin + start.size();
    const std::size_t stop = text.find(end, from);
    // A missing end mark gives an empty text, not the rest of the input.
    return stop == std::string_view::npos ? std::string() : std::string(text.substr(from, stop - from));
}

std::map<std::u16string, std::u16string> ParseStartMenuNames(std::u16string text)
{
    // A long value is wrapped onto lines indented by the label width, 8 characters for "Name  : ".
    // Joining them has to come before the splits, or the pieces would count as lines of their own.
    RemoveAll<char16_t>(text, u"\r\n        ");
    std::map<std::u16string, std::u16string> names;
    for (const std::u16string& record : Split<char16_t>(text, u"\r\n\r\n")) {
        if (record.find(u"Name  :") == std::u16string::npos)
            continue;
        const std::vector<std::u16string> lines = Split<char16_t>(record, u"\r\n");
        // The name and the id are expected in the second and third line, after the line break left
        // over from the blank lines between records; another line count drops the record.
        if (lines.size() != 3)
            continue;
        const std::optional<std::u16string> name = ValueOf(lines[1]);
        const std::optional<std::u16string> appId = ValueOf(lines[2]);
        // The "!" separates family name and application id; an id without one could not match the
        // keys looked up later. A repeated id keeps its last name.
        if (name && appId && !name->empty() && appId->find(u'!') != std::u16string::npos)
            names[*appId] = *name;
    }
    return names;
}

std::vector<PackageRecord> ParsePackageRecords(std::string text)
{
    // The same joining as for the Start menu, with the 20 characters that "PackageFamilyName : "
    // takes up.
    RemoveAll<char>(text, "\r\n                    ");
    std::vector<PackageRecord> packages;
    for (std::string record : Split<char>(text, kRecordBreak)) {
        // The split took the break away, but TextBetween needs a line end behind the last field;
        // without it the family name would come out empty.
        record += kRecordBreak;
        PackageRecord package{TextBetween(record, "Name              : ", "\r\n"),
                              TextBetween(record, "InstallLocation   : ", "\r\n"),
                              TextBetween(record, "PackageFamilyName : ", "\r\n")};
        if (!package.name.empty() && !package.installLocation.empty() && !package.familyName.empty())
            packages.push_back(std::move(package));
    }
    return packages;
}

std::string StartMenuParameters(std::string_view outputFile)
{
    std::string quoted;
    for (char c : outputFile) {
        quoted += c;
        // Inside a single-quoted PowerShell text a quote is written twice: "it's.txt" becomes
        // "it''s.txt".
        if (c == '\'')
            quoted += '\'';
    }
    return "\"Get-StartApps | Where-Object {$_.AppID -like '*!*'} | Format-List Name,AppID | foreach($_) { echo $_ `n } > '" +
           quoted + "'\"";
}

std::string PackagesCommandLine(std::string_view powerShell)
{
    // The order and names of the listed properties set the label padding that ParsePackageRecords
    // searches for; a longer property name would shift it. The echoed `n adds the blank lines
    // between records.
    return "\"" + std::string(powerShell) +
           "\" \"Get-AppxPackage -PackageTypeFilter Main | Where-Object {($_.Status -eq 'Ok')} | Format-List "
           "Name,InstallLocation,PackageFamilyName | foreach($_) { echo $_ `n }\"";
}

std::u16string BuildStoreAppsJson(const std::map<std::u16string, std::u16string>& startMenuNames,
                                  const std::vector<PackageRecord>& packages, const StoreAppFiles& files)
{
    JsonDocument result;
    result.Load();
    StoreManifestReader reader;
    for (const PackageRecord& package : packages)
        AppendPackageApps(result, reader, package, startMenuNames, files);
    // Copied into a string of its own within the same expression, while the text returned by
    // ToTextW still exists.
    return std::u16string(WideView(result.ToTextW(WideBytes(u""))));
}
