/*
 * Builds items from the values read out of internet shortcuts and shell links, working on text
 * alone. Values that only repeat what the target already implies are left empty, and no item
 * results without an address or, for a link, a title.
 */
#include "desktop/DroppedItem.h"

#include <string>

namespace {

std::u16string Decimal(int value)
{
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

// The path up to and including its last "\"; empty without one.
std::u16string FolderOf(std::u16string_view path)
{
    const auto slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
}

}  // namespace

std::u16string UrlIconText(std::u16string_view iconFile, std::u16string_view iconIndex)
{
    std::u16string text(iconFile);
    text += u',';
    text += iconIndex;
    return text == u",0" ? std::u16string() : text;
}

std::optional<DroppedItem> UrlDropItem(std::u16string_view title, std::u16string_view address,
                                       std::u16string_view icon)
{
    if (address.empty())
        return std::nullopt;
    DroppedItem item;
    item.n = title;
    item.u = u"URL:" + std::u16string(address);
    item.ico = icon;
    return item;
}

std::optional<DroppedItem> ShortcutDropItem(std::u16string_view title, std::u16string_view linkPath,
                                            const ShortcutFields& fields)
{
    if (title.empty())
        return std::nullopt;
    DroppedItem item;
    item.n = title;
    item.u = fields.target.empty() ? std::u16string(linkPath) : fields.target;
    item.p = fields.arguments;
    item.t = fields.description;
    const std::u16string icon = fields.iconLocation + u',' + Decimal(fields.iconIndex);
    // Dropped when it is the target's own first icon or when no icon is named. The texts must
    // match exactly, so a difference in case keeps the icon.
    item.ico = icon == item.u + u",0" || icon == u",0" ? std::u16string() : icon;
    // FolderOf keeps the last backslash, so one is added for the comparison: "C:\a" matches the
    // target "C:\a\b.exe" and is left out. A folder already ending in a backslash does not match
    // and is kept.
    item.d = fields.workingDirectory + u'\\' == FolderOf(item.u) ? std::u16string() : fields.workingDirectory;
    return item;
}
