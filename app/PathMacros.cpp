#include "app/PathMacros.h"

#include "app/GbkText.h"

#include <vector>

namespace {

constexpr char kFolderMacro[] = "%qd%";
constexpr char kDriveMacro[] = "%qv%";
// No file name holds these, so the folder's last name ends before one of them (or the text).
constexpr std::string_view kSegmentEnds = "\\/:*?\"<>|";

bool IsAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Every occurrence of the value, letters in any case, at a character start where `fits`
// accepts the character before it ("" at the start) and the text after it, becomes the macro.
template <class Fits>
std::string ReplaceWhere(std::string_view text, std::string_view value, std::string_view macro, Fits fits)
{
    if (value.empty())
        return std::string(text);
    std::string result;
    std::size_t copied = 0;
    const std::vector<std::size_t> starts = GbkCharStarts(text);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t at = starts[i];
        if (at < copied || !GbkStartsWithNoCase(text, at, value))
            continue;
        const std::string_view before = i == 0 ? std::string_view() : text.substr(starts[i - 1], at - starts[i - 1]);
        if (!fits(before, text.substr(at + value.size())))
            continue;
        result.append(text.substr(copied, at - copied));
        result.append(macro);
        copied = at + value.size();
    }
    result.append(text.substr(copied));
    return result;
}

// The folder only where its last name ends: D:\Apps\L2 is not in D:\Apps\L.
bool EndsFolder(std::string_view, std::string_view after)
{
    return after.empty() || kSegmentEnds.find(after.front()) != std::string_view::npos;
}

// The drive only where a path starts: "X:" then "\" or "/", and no letter or digit before it,
// so that "cmd:" or a drive-relative "D:x" is never taken.
bool StartsPath(std::string_view before, std::string_view after)
{
    const bool rooted = !after.empty() && (after.front() == '\\' || after.front() == '/');
    return rooted && !(before.size() == 1 && IsAsciiLetterOrDigit(before.front()));
}

}  // namespace

std::string ReplacePathMacros(std::string_view text, const PathMacros& macros)
{
    return GbkReplaceAllNoCase(GbkReplaceAllNoCase(text, kFolderMacro, macros.folder), kDriveMacro, macros.drive);
}

std::string EncodeWithPathMacros(std::string_view text, const PathMacros& macros)
{
    return ReplaceWhere(ReplaceWhere(text, macros.folder, kFolderMacro, EndsFolder), macros.drive, kDriveMacro,
                        StartsPath);
}
