#include "desktop/StoreAppList.h"

#include "desktop/IconSpec.h"
#include "desktop/RunModes.h"
#include "core/CodePage.h"
#include "core/TextConvert.h"
#include "core/Utf8.h"
#include "json/JsonDocument.h"
#include "xml/XmlDocument.h"
#include "xml/XmlEncoding.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kRecordBreak = "\r\n\r\n";
constexpr const char* kLogoAttributes[] = {"Square44x44Logo",   "Square30x30Logo", "Square150x150Logo",
                                           "Square310x310Logo", "Square70x70Logo", "Square71x71Logo"};
constexpr const char* kScales[] = {".scale-150", ".scale-200", ".scale-400", ".scale-125", ".scale-100"};
constexpr std::string_view kResourceName = "ms-resource:";

void RemoveAll(std::string& text, std::string_view part)
{
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

std::vector<std::string> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string Trim(std::string_view text)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// The trimmed text after the line's first ": ", nothing when it has none.
std::optional<std::string> ValueOf(const std::string& line)
{
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos)
        return std::nullopt;
    return Trim(std::string_view(line).substr(colon + 2));
}

bool IsResourceName(std::string_view name)
{
    if (name.size() < kResourceName.size())
        return false;
    return std::equal(kResourceName.begin(), kResourceName.end(), name.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// A missing logo's scale variants in their order, then the package logo; empty for none.
std::string FindLogo(const std::string& logoPath, const std::string& installFolder, const std::string& packageLogo,
                     const StoreAppFiles& files)
{
    if (files.exists(logoPath))
        return logoPath;
    const std::string folder = ParentDirectory(logoPath);
    const std::string extension = PathExtension(logoPath);
    const std::string base = logoPath.substr(folder.size(), logoPath.size() - folder.size() - extension.size());
    for (const char* scale : kScales) {
        const std::string variant = folder + base + scale + extension;
        if (files.exists(variant))
            return variant;
    }
    const std::string fallback = installFolder + "\\" + packageLogo;
    return !packageLogo.empty() && files.exists(fallback) ? fallback : std::string();
}

void AppendEntry(JsonDocument& result, const std::string& name, std::string icon, const std::string& command,
                 bool isUser)
{
    std::replace(icon.begin(), icon.end(), '\\', '/');
    JsonNode entry = result.AppendNew("", JsonType::Object);
    entry.SetText("Name", name);
    entry.SetText("Icon", icon);
    entry.SetText("Cmd", command);
    entry.SetBool("IsUser", isUser);
}

std::u16string Utf16Units(std::string_view bytes, bool littleEndian)
{
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]), second = static_cast<unsigned char>(bytes[2 * i + 1]);
        units[i] = static_cast<char16_t>(littleEndian ? first | second << 8 : first << 8 | second);
    }
    return units;
}

// The 8-bit text in the code page, only when it converts back to the same bytes.
std::optional<std::u16string> EightBitText(std::string_view bytes, std::int32_t codePage)
{
    const unsigned page = static_cast<unsigned>(codePage);
    std::u16string units;
    if (page == codepage::kUtf8) {
        if (!utf8::IsWellFormed(bytes.data(), bytes.size()) || !codepage::ToUtf16(page, bytes.data(), bytes.size(), units))
            return std::nullopt;
        return units;
    }
    std::string back;
    if (!codepage::ToUtf16(page, bytes.data(), bytes.size(), units) ||
        !codepage::FromUtf16(page, units.data(), units.size(), back) || back != bytes)
        return std::nullopt;
    return units;
}

void AppendPackageApps(JsonDocument& result, XmlDocument& manifest, const PackageRecord& package,
                       const std::map<std::string, std::string>& startMenuNames, const StoreAppFiles& files)
{
    const std::optional<std::string> bytes = files.read(package.installLocation + "\\AppxManifest.xml");
    const std::optional<std::u16string> text = bytes ? ManifestText(*bytes) : std::nullopt;
    if (!text || !manifest.ParseTextW(WideBytes(*text)))
        return;
    const XmlNodeRef document = manifest.GetDocumentNode();
    const int count = document.SelectNode("/Package/Applications").GetChildCount();
    std::string nameInUse = package.name;
    for (int i = 0; i < count; ++i) {
        const std::string application = "/Package/Applications/Application[" + std::to_string(i) + "]";
        const std::string displayName = document.SelectNode("/Package/Properties/DisplayName").GetValue();
        const std::string appId = document.SelectNode(application).GetAttribute("Id");
        const XmlNodeRef visuals = document.SelectNode(application + "/uap:VisualElements");
        const std::string packageLogo = document.SelectNode("/Package/Properties/Logo").GetValue();
        std::string logo;
        for (const char* attribute : kLogoAttributes) {
            if (logo.empty())
                logo = visuals.GetAttribute(attribute);
        }
        if (logo.empty())
            logo = packageLogo;
        const auto listed = startMenuNames.find(package.familyName + "!" + appId);
        const bool isUser = listed != startMenuNames.end() && !listed->second.empty();
        if (isUser)
            nameInUse = listed->second;
        else if (!IsResourceName(displayName))
            nameInUse = displayName;
        const std::string icon = FindLogo(package.installLocation + "\\" + logo, package.installLocation, packageLogo, files);
        if (icon.empty())
            continue;
        AppendEntry(result, nameInUse, icon, "Shell:AppsFolder\\" + package.familyName + "!" + appId, isUser);
    }
}

}  // namespace

std::optional<std::u16string> ManifestText(std::string_view bytes)
{
    const ByteArray head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(bytes.size(), 3)));
    XmlBom bom = XmlDetectBom(head);
    bytes.remove_prefix(XmlBomSize(bom));
    if (bom == XmlBom::None)
        bom = XmlDetectUnmarkedUtf16(head);
    if (bom == XmlBom::Utf16Le || bom == XmlBom::Utf16Be) {
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        return Utf16Units(bytes, bom == XmlBom::Utf16Le);
    }
    std::int32_t codePage = bom == XmlBom::Utf8 ? static_cast<std::int32_t>(codepage::kUtf8) : XmlSniffEncoding(bytes);
    // Named UTF-16 in 8-bit text, or not named at all: what packaging tools write, UTF-8.
    if (codePage == 0 || codePage == kXmlUtf16Le || codePage == kXmlUtf16Be)
        codePage = static_cast<std::int32_t>(codepage::kUtf8);
    return EightBitText(bytes, codePage);
}

std::string TextBetween(std::string_view text, std::string_view start, std::string_view end)
{
    const std::size_t begin = text.find(start);
    if (begin == std::string_view::npos)
        return {};
    const std::size_t from = begin + start.size();
    const std::size_t stop = text.find(end, from);
    return stop == std::string_view::npos ? std::string() : std::string(text.substr(from, stop - from));
}

std::map<std::string, std::string> ParseStartMenuNames(std::string text)
{
    RemoveAll(text, "\r\n        ");
    std::map<std::string, std::string> names;
    for (const std::string& record : Split(text, kRecordBreak)) {
        if (record.find("Name  :") == std::string::npos)
            continue;
        const std::vector<std::string> lines = Split(record, "\r\n");
        if (lines.size() != 3)
            continue;
        const std::optional<std::string> name = ValueOf(lines[1]);
        const std::optional<std::string> appId = ValueOf(lines[2]);
        if (name && appId && !name->empty() && appId->find('!') != std::string::npos)
            names[*appId] = *name;
    }
    return names;
}

std::vector<PackageRecord> ParsePackageRecords(std::string text)
{
    RemoveAll(text, "\r\n                    ");
    std::vector<PackageRecord> packages;
    for (std::string record : Split(text, kRecordBreak)) {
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
        if (c == '\'')
            quoted += '\'';
    }
    return "\"Get-StartApps | Where-Object {$_.AppID -like '*!*'} | Format-List Name,AppID | foreach($_) { echo $_ `n } > '" +
           quoted + "'\"";
}

std::string PackagesCommandLine(std::string_view powerShell)
{
    return "\"" + std::string(powerShell) +
           "\" \"Get-AppxPackage -PackageTypeFilter Main | Where-Object {($_.Status -eq 'Ok')} | Format-List "
           "Name,InstallLocation,PackageFamilyName | foreach($_) { echo $_ `n }\"";
}

std::string BuildStoreAppsJson(const std::map<std::string, std::string>& startMenuNames,
                               const std::vector<PackageRecord>& packages, const StoreAppFiles& files)
{
    JsonDocument result;
    result.Load();
    XmlDocument manifest;
    manifest.New();
    for (const PackageRecord& package : packages)
        AppendPackageApps(result, manifest, package, startMenuNames, files);
    return result.ToText("");
}
