// A file dropped on the panel as the page's new item: the six texts of "Fn.h.addIconItem"
// (name, target or "URL:" and the address, parameters, start directory, remark, icon), and the
// rules that turn internet shortcuts and shell links into one.
#pragma once

#include "app/ShortcutFields.h"

#include <optional>
#include <string>
#include <string_view>

struct DroppedItem {
    std::u16string n;
    std::u16string u;
    std::u16string p;
    std::u16string d;
    std::u16string t;
    std::u16string ico;
    bool operator==(const DroppedItem&) const = default;
};

// The icon text of an internet shortcut: its icon file, a comma and its icon index; empty for
// ",0".
std::u16string UrlIconText(std::u16string_view iconFile, std::u16string_view iconIndex);

// Nothing without an address.
std::optional<DroppedItem> UrlDropItem(std::u16string_view title, std::u16string_view address,
                                       std::u16string_view icon);

// A link without a target stands for itself; nothing without a title. The icon is dropped
// when it is the target's own first icon, the start directory when it is the target's folder.
std::optional<DroppedItem> ShortcutDropItem(std::u16string_view title, std::u16string_view linkPath,
                                            const ShortcutFields& fields);
