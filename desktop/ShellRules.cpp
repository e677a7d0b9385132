/*
 * Looks up shell folders and failure texts in fixed tables and composes the message for a failed
 * start. The lookups compare exactly and fall back to a default instead of failing: the desktop
 * for a folder, an empty key for a code. The message passes its path through the separator rule,
 * so web addresses keep their slashes.
 */
#include "desktop/ShellRules.h"

#include "app/AsciiCase.h"

#include <algorithm>
#include <array>

namespace {

struct NamedFolder {
    std::string_view name;
    int csidl;
};

constexpr std::array<NamedFolder, 8> kShellFolders{{
    {"$computer", 0x11},     // CSIDL_DRIVES
    {"$recycle", 0x0A},      // CSIDL_BITBUCKET
    {"$controls", 0x03},     // CSIDL_CONTROLS
    {"$connections", 0x31},  // CSIDL_CONNECTIONS
    {"$network", 0x12},      // CSIDL_NETWORK
    {"$printers", 0x04},     // CSIDL_PRINTERS
    {"$startup", 0x07},      // CSIDL_STARTUP
    {"$altstartup", 0x1E},   // CSIDL_COMMON_ALTSTARTUP
}};
constexpr int kDesktopCsidl = 0x00;

struct FailureKey {
    unsigned code;
    std::string_view key;
};

// The shell's SE_ERR_ codes.
constexpr std::array<FailureKey, 11> kFailureKeys{{
    {2, "tips.errFNF"},
    {3, "tips.errPNF"},
    {5, "tips.errACCESSDENIED"},
    {8, "tips.errOOM"},
    {32, "tips.errDLLNOTFOUND"},
    {26, "tips.errSHARE"},
    {27, "tips.errASSOCINCOMPLETE"},
    {28, "tips.errDDETIMEOUT"},
    {29, "tips.errDDEFAIL"},
    {30, "tips.errDDEBUSY"},
    {31, "tips.errNOASSOC"},
}};

// The full-width colon as its two bytes in code page 936, matching the program text around it.
constexpr char kFullWidthColon[] = "\xA3\xBA";

}  // namespace

int ShellFolderCsidl(std::string_view name)
{
    for (const NamedFolder& folder : kShellFolders) {
        if (folder.name == name)
            return folder.csidl;
    }
    return kDesktopCsidl;
}

std::string_view ShellFailureKey(unsigned code)
{
    for (const FailureKey& entry : kFailureKeys) {
        if (entry.code == code)
            return entry.key;
    }
    return {};
}

std::string WithSystemSeparators(std::string_view path)
{
    // Checks the bound first, so an empty or one-character path can be asked about position 0 or
    // 1.
    const auto separator = [&](std::size_t at) { return at < path.size() && (path[at] == '\\' || path[at] == '/'); };
    const bool onDrive = path.size() >= 2 && path[1] == ':' && AsciiLower(path[0]) >= 'a' && AsciiLower(path[0]) <= 'z';
    std::string shown(path);
    // "/" is never the second byte of a double-byte character, so bytes can be replaced.
    if (onDrive || (separator(0) && separator(1)))
        std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
}

std::string ShellFailureText(unsigned code, std::string_view reason, std::string_view file)
{
    return std::string("Code") + kFullWidthColon + std::to_string(code) + "\r\nInfo" + kFullWidthColon +
           std::string(reason) + "\r\nPath" + kFullWidthColon + WithSystemSeparators(file);
}
