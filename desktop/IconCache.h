// The icon cache: one picture per item in "cache\icon\" of the program folder, named by the
// item id. Texts are program text (code page 936).
#pragma once

#include "desktop/IconJobs.h"

#include <optional>
#include <string>
#include <string_view>

// The item's cache file: the program folder, "\cache\icon\", the id and ".png"; nothing for
// an id that is not all digits, which must not reach a path.
std::optional<std::string> IconCacheFile(std::string_view id);
// Makes the item's cache file at once; true without a file for "$" sources, false for an id
// that is not all digits and for a web item without an icon. A making of the item's icon in
// the background is thrown away.
bool CreateIconCache(const std::string& id, const std::string& spec);
// Has the item's cache file made on a thread of its own; when it has ended the panel page hears
// the id (IconNoticeScript): to ask again, or that the item has no picture. Failed where
// CreateIconCache would give false without trying; the page hears of no picture then too,
// after the answer.
IconRequest RequestIconCache(const std::string& id, const std::string& spec);
// Writes the source's picture to the file, through a child copy of the program for sources
// over 50 MiB; true when the picture was written.
bool ExtractIconToCache(const std::string& spec, const std::string& pngPath);
// Deletes the item's cache file, for ids that are all digits, and throws away a making of it in
// the background; a missing file is no error.
void DeleteIconCache(const std::string& id);
