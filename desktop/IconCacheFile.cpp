/*
 * Joins the cache path without adding a separator, so programFolder must end in a backslash; ids
 * are checked before the join.
 */
#include "desktop/IconCacheFile.h"

#include <algorithm>

bool IsCacheItemId(std::string_view id)
{
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> IconCacheFile(std::string_view programFolder, std::string_view id)
{
    if (!IsCacheItemId(id))
        return std::nullopt;
    return std::string(programFolder) + "cache\\icon\\" + std::string(id) + ".png";
}
