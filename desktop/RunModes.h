// The decisions of an item run that need no system: the parts of the run mode, the shell start
// of each base mode, the start directory, the system commands and the priority classes. Texts
// are program text (code page 936).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// 1-based position of the first occurrence of the needle, letters without case; -1 when absent.
int FindTextNoCase(std::string_view text, std::string_view needle);
// The text after a leading "URL:" written exactly so; otherwise the text unchanged.
std::string StripUrlPrefix(std::string_view text);
// Command windows, system commands and shell places ("@" or "$" first, also behind "URL:") run
// at once on the calling thread, whatever "ThreadRun" says: the execution state that a "$$"
// command sets belongs to its thread, and a worker ends at once.
bool RunsOnCallingThread(std::string_view path);
// The text up to and including its last "\"; "" when it has none.
std::string ParentDirectory(std::string_view path);
std::u16string ParentDirectory(std::u16string_view path);
// "null" and "undefined", which a page sends for a missing value, become the empty text.
std::string WithoutMissingValue(std::string_view text);

inline constexpr int kShowDefault = 10;    // SW_SHOWDEFAULT
inline constexpr int kShowMinimized = 2;   // SW_SHOWMINIMIZED

// One start through the shell: the empty verb is the default action.
struct ShellStart {
    std::string verb;
    std::string file;
    std::string parameters;
    std::string directory;
    int show = kShowDefault;
    bool applyPriority = true;
    bool operator==(const ShellStart&) const = default;
};

// The start of the mode's base mode, the first of "null", "admin", "mini" and "free" that the
// mode holds; nothing when it holds none. "free" opens the open-with dialog through the
// program `openWithProgram` (rundll32 by its full path).
std::optional<ShellStart> PlanShellStart(std::string_view mode, const std::string& target,
                                         const std::string& parameters, const std::string& directory,
                                         const std::string& openWithProgram);

// An existing folder gets a trailing "\" unless it ends in "\" or "/"; then an empty directory
// becomes the target's folder.
std::string ChooseStartDirectory(std::string directory, bool isExistingFolder, std::string_view target);

// The priority class of a level 0-5; 0 for any other level.
std::uint32_t PriorityClassForLevel(int level);
// The levels N of every "|pc-N" (1-5) the mode holds, in rising order.
std::vector<int> PriorityLevelsInMode(std::string_view mode);

enum class SystemCommandKind {
    None,
    Shutdown,       // shutdown.exe with `arguments`
    Sleep,
    Lock,
    DisplayOff,
    KeepDisplayOn,
    AllowDisplayOff,
    Key,            // `key` pressed and released
};

struct SystemCommand {
    SystemCommandKind kind = SystemCommandKind::None;
    std::string_view arguments;
    std::uint8_t key = 0;
};

// The command a "$$" name stands for, the name compared exactly.
SystemCommand FindSystemCommand(std::string_view name);

inline constexpr std::uint32_t kExecutionStateContinuous = 0x80000000;
inline constexpr std::uint32_t kExecutionStateDisplayOn = 0x80000003;
