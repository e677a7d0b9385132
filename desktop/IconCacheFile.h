// The icon cache file of an item: the program folder, "cache\icon\", the item id and ".png".
// Item ids come from the pages; one names a file only when it is all digits, so no id can
// reach outside the cache folder. Every command that builds such a path from a page's id
// (serving, making, deleting, copying an icon) goes through IconCacheFile.
#pragma once

#include <optional>
#include <string>
#include <string_view>

bool IsCacheItemId(std::string_view id);
// Nothing for an id that is not all digits.
std::optional<std::string> IconCacheFile(std::string_view programFolder, std::string_view id);
