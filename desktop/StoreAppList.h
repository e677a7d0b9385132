// The Store-app list built from what PowerShell printed and from the packages' manifests, with
// no system of its own: files are reached through the given probe. What the system gives in
// UTF-16 (the Start-menu names, the manifests' texts) stays UTF-16 up to the page; the package
// list PowerShell prints is program text (code page 936).
#pragma once

#include "desktop/StoreManifest.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text between the first start marker and the first end marker after it; empty when
// either is missing.
std::string TextBetween(std::string_view text, std::string_view start, std::string_view end);

// AppID to Start-menu name, from the UTF-16 text that "Get-StartApps | Format-List Name,AppID"
// wrote.
std::map<std::u16string, std::u16string> ParseStartMenuNames(std::u16string text);

struct PackageRecord {
    std::string name;
    std::string installLocation;
    std::string familyName;
};

// The packages that "Get-AppxPackage | Format-List Name,InstallLocation,PackageFamilyName"
// printed, those lacking a field left out.
std::vector<PackageRecord> ParsePackageRecords(std::string text);

// The parameters that make PowerShell write the Start-menu apps into the file. The path goes
// in between apostrophes, so each of its own is doubled.
std::string StartMenuParameters(std::string_view outputFile);
// The whole command line of the package list; its output is read from the pipe.
std::string PackagesCommandLine(std::string_view powerShell);

// Paths are UTF-16.
struct StoreAppFiles {
    std::function<bool(const std::u16string& path)> exists;
    // The file's bytes; nothing when it cannot be read.
    std::function<std::optional<std::string>(const std::u16string& path)> read;
};

// The JSON text of the apps of every package, with their Start-menu names and logos; "{}"
// when there is none.
std::u16string BuildStoreAppsJson(const std::map<std::u16string, std::u16string>& startMenuNames,
                                  const std::vector<PackageRecord>& packages, const StoreAppFiles& files);
