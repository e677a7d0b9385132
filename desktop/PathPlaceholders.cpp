/*
 * Applies the placeholder rules to the running program's own folder. Both conversions call
 * InitPathMacros themselves, so callers need no setup, and the values it stores in Globals() stay
 * fixed after the first call. A step of the expansion that fails passes its input on unchanged.
 */
#include "desktop/PathPlaceholders.h"

#include "app/Globals.h"
#include "app/PathMacros.h"
#include "app/WideText.h"

#include <shlwapi.h>

namespace {

std::string ExpandEnvironment(std::string_view text)
{
    const std::wstring wide = ToWide(text);
    // The first call only asks for the length, ending zero included. If the second reports another
    // length, the text no longer fits the buffer as measured and the input is returned.
    const DWORD size = ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0);
    std::wstring expanded(size, L'\0');
    if (size == 0 || ExpandEnvironmentStringsW(wide.c_str(), expanded.data(), size) != size)
        return std::string(text);
    // Drops the ending zero, which would otherwise become part of the string.
    expanded.resize(size - 1);
    return FromWide(expanded);
}

// "." and ".." resolved against the program folder, "\" at the root of its drive.
std::string AgainstProgramFolder(const std::string& text)
{
    if (text.empty() || (text[0] != '.' && text[0] != '\\'))
        return text;
    // PathCombineW expects a buffer of MAX_PATH characters and returns null when the result does
    // not fit.
    wchar_t combined[MAX_PATH] = {};
    if (!PathCombineW(combined, ToWide(State().programFolder).c_str(), ToWide(text).c_str()) || !combined[0])
        return text;
    return FromWide(combined);
}

}  // namespace

void InitPathMacros()
{
    PathMacros& macros = Globals().pathMacros;
    if (macros.ready)
        return;
    std::string folder = State().programFolder;
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    macros.folder = folder;
    // The folder "C:\Apps" gives the drive "C:", without a backslash.
    macros.drive = folder.substr(0, 2);
    macros.ready = 1;
}

std::string ExpandItemPath(std::string_view text)
{
    InitPathMacros();
    return ReplacePathMacros(AgainstProgramFolder(ExpandEnvironment(text)), Globals().pathMacros);
}

std::string EncodePortablePath(std::string_view text)
{
    InitPathMacros();
    return EncodeWithPathMacros(text, Globals().pathMacros);
}
