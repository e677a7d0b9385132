/*
 * Lists the theme files by searching the "skin\" folder once per call and turns that list into
 * JSON text. Nothing is cached, so a file added while the program runs shows up at the next call.
 */
#include "launcher/Skins.h"

#include "app/Globals.h"
#include "app/WideText.h"
#include "launcher/SettingsPageConfig.h"
#include "launcher/SkinNames.h"

#include <windows.h>

std::vector<std::string> SkinFiles()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(ToWide(State().programFolder + "skin\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    // The first entry is already in found when the search opens, so it is tested before the search
    // moves on.
    do {
        const std::string name = FromWide(found.cFileName);
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsSkinFileName(name))
            names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string ListSkins()
{
    return SkinListJson(SkinFiles());
}
