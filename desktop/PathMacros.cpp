/*
 * Converts paths between real and placeholder form purely as text, without looking at the disk.
 * Expanding replaces placeholders anywhere in the text, encoding only touches its start.
 */
#include "desktop/PathMacros.h"

#include "desktop/GbkText.h"

namespace {

constexpr char kFolderMacro[] = "%qd%";
constexpr char kDriveMacro[] = "%qv%";

// Whether the text starts with the prefix and the prefix ends a path segment there.
bool StartsWithSegment(std::string_view text, std::string_view prefix)
{
    if (prefix.empty() || !GbkStartsWithNoCase(text, 0, prefix))
        return false;
    // With the folder "D:\Tools", "D:\Tools\a.exe" matches and "D:\Tools2\a.exe" does not. The
    // size test comes first, so the index stays in range.
    return text.size() == prefix.size() || text[prefix.size()] == '\\' || text[prefix.size()] == '/';
}

}  // namespace

std::string ReplacePathMacros(std::string_view text, const PathMacros& macros)
{
    return GbkReplaceAllNoCase(GbkReplaceAllNoCase(text, kFolderMacro, macros.folder), kDriveMacro, macros.drive);
}

std::string EncodeWithPathMacros(std::string_view text, const PathMacros& macros)
{
    // The folder goes first because it begins with the drive itself; the other way round, "%qd%"
    // would never be produced.
    if (StartsWithSegment(text, macros.folder))
        return kFolderMacro + std::string(text.substr(macros.folder.size()));
    if (StartsWithSegment(text, macros.drive))
        return kDriveMacro + std::string(text.substr(macros.drive.size()));
    return std::string(text);
}
