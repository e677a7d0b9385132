// Files dropped on the panel become items of the shown group: internet shortcuts by their
// address, shell links by what they point at, anything else by its path (so is a ".lnk" file
// larger than any link). Paths are read whole as UTF-16 and reach the page escaped for script.
#pragma once

#include "desktop/DroppedItem.h"

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>

// One add per file, then one save; the drop handle is released. A file whose item cannot be
// made for want of memory is left out.
void AddDroppedFiles(HDROP drop);
// The item for one dropped path; nothing for an internet shortcut without an address or a
// link without a name.
std::optional<DroppedItem> DroppedFileItem(const std::wstring& path);
// An internet shortcut's address, and its icon text (empty for ",0").
std::wstring ReadUrlShortcut(const std::wstring& path);
std::wstring ReadUrlIcon(const std::wstring& path);
void SendAddIconItem(const DroppedItem& item);
