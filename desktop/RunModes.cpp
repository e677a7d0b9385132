/*
 * Interprets the texts that say how an item is to be started and returns plain values; nothing is
 * started here. A mode text becomes a ShellStart or a list of priority levels, a level becomes a
 * Windows priority class, and a "$$" name becomes a SystemCommand. Mode words are found as
 * substrings in any letter case, so one mode can hold several and the order of the tests decides
 * between them.
 */
#include "desktop/RunModes.h"

#include "app/GbkText.h"

#include <array>
#include <utility>

namespace {

constexpr std::string_view kUrlPrefix = "URL:";

struct NamedCommand {
    std::string_view name;
    SystemCommand command;
};

// Names are matched exactly, letter case included. Shutdown entries carry their command arguments,
// Key entries the virtual key code to send, such as 0xAF for volume up.
constexpr std::array<NamedCommand, 15> kSystemCommands{{
    {"$$shutdown", {SystemCommandKind::Shutdown, "-s -t 0", 0}},
    {"$$reboot", {SystemCommandKind::Shutdown, "-r -t 0", 0}},
    {"$$dormancy", {SystemCommandKind::Shutdown, "-h", 0}},
    {"$$sleep", {SystemCommandKind::Sleep, {}, 0}},
    {"$$cancellation", {SystemCommandKind::Shutdown, "-l", 0}},
    {"$$lockscreen", {SystemCommandKind::Lock, {}, 0}},
    {"$$closescreen", {SystemCommandKind::DisplayOff, {}, 0}},
    {"$$disableCloseScreen", {SystemCommandKind::KeepDisplayOn, {}, 0}},
    {"$$enableCloseScreen", {SystemCommandKind::AllowDisplayOff, {}, 0}},
    {"$$volumeUp", {SystemCommandKind::Key, {}, 0xAF}},
    {"$$volumeDown", {SystemCommandKind::Key, {}, 0xAE}},
    {"$$volumeMute", {SystemCommandKind::Key, {}, 0xAD}},
    {"$$mediaLast", {SystemCommandKind::Key, {}, 0xB1}},
    {"$$mediaNext", {SystemCommandKind::Key, {}, 0xB0}},
    {"$$mediaPlay", {SystemCommandKind::Key, {}, 0xB3}},
}};

// The index is the level, so the order must not change: 0 is normal, 3 realtime, and the two
// classes below normal come last as 4 and 5.
constexpr std::array<std::uint32_t, 6> kPriorityClasses{
    0x20,    // NORMAL_PRIORITY_CLASS
    0x8000,  // ABOVE_NORMAL_PRIORITY_CLASS
    0x80,    // HIGH_PRIORITY_CLASS
    0x100,   // REALTIME_PRIORITY_CLASS
    0x4000,  // BELOW_NORMAL_PRIORITY_CLASS
    0x40,    // IDLE_PRIORITY_CLASS
};

// The path up to and including the "\" at `backslash`; empty without one.
template <class Char>
std::basic_string<Char> UpToBackslash(std::basic_string_view<Char> path, std::size_t backslash)
{
    return backslash == path.npos ? std::basic_string<Char>() : std::basic_string<Char>(path.substr(0, backslash + 1));
}

}  // namespace

int FindTextNoCase(std::string_view text, std::string_view needle)
{
    const std::size_t at = GbkFindNoCase(text, needle);
    // Positions count bytes from 1, so callers test for > 0: "admin" in "Run|Admin" gives 5, and a
    // missing needle gives -1.
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

std::string StripUrlPrefix(std::string_view text)
{
    // Only the capital form "URL:" is removed. A text shorter than the prefix compares unequal and
    // comes back whole.
    return std::string(text.substr(0, kUrlPrefix.size()) == kUrlPrefix ? text.substr(kUrlPrefix.size()) : text);
}

bool RunsOnCallingThread(std::string_view path)
{
    // The prefix is removed first, so "URL:$$sleep" is recognised just as "$$sleep" is.
    const std::string target = StripUrlPrefix(path);
    return !target.empty() && (target[0] == '@' || target[0] == '$');
}

std::string ParentDirectory(std::string_view path)
{
    // In GBK the second byte of a character can equal the backslash, so a plain byte search could
    // cut a character in half. "C:\a\b.exe" gives "C:\a\", and a bare file name gives an empty
    // text.
    return UpToBackslash(path, GbkFindLast(path, '\\'));
}

std::u16string ParentDirectory(std::u16string_view path)
{
    // A UTF-16 code unit equal to a backslash is always a real one, so the ordinary search will
    // do.
    return UpToBackslash(path, path.rfind(u'\\'));
}

std::string WithoutMissingValue(std::string_view text)
{
    // JavaScript writes missing values as these words when it joins them into text. Only an exact
    // match is emptied, so a name such as "nullable" stays.
    return text == "null" || text == "undefined" ? std::string() : std::string(text);
}

std::optional<ShellStart> PlanShellStart(std::string_view mode, const std::string& target,
                                         const std::string& parameters, const std::string& directory,
                                         const std::string& openWithProgram)
{
    // The first match wins: the mode "admin|mini" starts elevated in the default window state, not
    // minimized.
    if (FindTextNoCase(mode, "null") > 0)
        return ShellStart{"", target, parameters, directory, kShowDefault, true};
    if (FindTextNoCase(mode, "admin") > 0)
        return ShellStart{"runas", target, parameters, directory, kShowDefault, true};
    if (FindTextNoCase(mode, "mini") > 0)
        return ShellStart{"", target, parameters, directory, kShowMinimized, true};
    // Here the target turns into an argument of openWithProgram, so the item's own parameters are
    // not passed on.
    if (FindTextNoCase(mode, "free") > 0)
        return ShellStart{"", openWithProgram, "shell32,OpenAs_RunDLL " + target, directory, kShowDefault, false};
    return std::nullopt;
}

std::string ChooseStartDirectory(std::string directory, bool isExistingFolder, std::string_view target)
{
    // "D:\Work" becomes "D:\Work\" when it is an existing folder. The emptiness test has to
    // precede back() and size() - 1, and the backslash is looked for with the GBK search because
    // the last byte may be half of a character.
    if (isExistingFolder && !directory.empty() && directory.back() != '/' &&
        GbkFindLast(directory, '\\') != directory.size() - 1)
        directory += '\\';
    return directory.empty() ? ParentDirectory(target) : directory;
}

std::uint32_t PriorityClassForLevel(int level)
{
    // Levels outside 0 to 5 give 0, which is none of the classes in the table.
    return level >= 0 && level < static_cast<int>(kPriorityClasses.size()) ? kPriorityClasses[level] : 0;
}

std::vector<int> PriorityLevelsInMode(std::string_view mode)
{
    std::vector<int> levels;
    for (int level = 1; level <= 5; ++level) {
        // "|pc-2|pc-4" gives {2, 4}: the result is in ascending order, wherever the marks stand in
        // the mode. Level 0 is not looked for.
        if (FindTextNoCase(mode, "|pc-" + std::to_string(level)) > 0)
            levels.push_back(level);
    }
    return levels;
}

SystemCommand FindSystemCommand(std::string_view name)
{
    for (const NamedCommand& entry : kSystemCommands) {
        if (entry.name == name)
            return entry.command;
    }
    // An unknown name gives a default-constructed command.
    return {};
}
