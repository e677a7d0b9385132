/*
 * Lets the user choose an icon and, for an item, stores its picture in that item's icon cache
 * file. EditItemIcon asks for a file, treats it by its extension and hands back the text for the
 * choice only when the picture was stored. PickItemIcon shows the icon dialog alone and returns
 * its text without storing anything.
 */
#include "desktop/CustomIcons.h"

#include "app/Globals.h"
#include "app/Languages.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "desktop/IconCache.h"
#include "desktop/IconSpec.h"
#include "desktop/ItemFileRules.h"
#include "desktop/PathPlaceholders.h"

namespace {

std::string Portable(const std::string& file)
{
    return Config().priorityRelativePath ? EncodePortablePath(file) : file;
}

// "file,index" of the icon dialog's choice, the file portable when so set; empty when cancelled.
std::string ChooseIconIn(const std::string& file, int index)
{
    const std::optional<IconChoice> choice = Sys().PickIcon(State().mainWindow, file, index);
    return choice ? Portable(choice->file) + "," + std::to_string(choice->index) : std::string();
}

}  // namespace

bool EditItemIcon(const std::string& id, const std::string& target, std::string& iconText)
{
    iconText.clear();
    // Resolved before the dialog opens, so the user is not asked for a file that would have no
    // place to go.
    const std::optional<std::string> png = IconCacheFile(id);
    if (!png)
        return false;
    std::string file = ChooseOpenFile(State().mainWindow, "", std::nullopt, LangText("filter.customIcon"));
    if (file.empty())
        return false;
    std::string text = Portable(file);
    bool stored = false;
    switch (ClassifyCustomIcon(PathExtension(file))) {
    case CustomIconKind::Picture:
        text += ",0";
        stored = CopyFileW(ToWide(file).c_str(), ToWide(*png).c_str(), FALSE) != FALSE;
        break;
    case CustomIconKind::IconFile:
        // The index joins the file name itself because the extraction takes "file,index"; the text
        // returned is this full form and not the portable one.
        file += ",0";
        text = file;
        stored = ExtractIconToCache(file, *png);
        break;
    case CustomIconKind::Program:
        text = ChooseIconIn(file, 0);
        // An empty text means the icon dialog was cancelled, and nothing is extracted then.
        // Otherwise the extraction gets "target|file,index", the form PickItemIcon also takes
        // apart.
        stored = !text.empty() && ExtractIconToCache(target + "|" + text, *png);
        break;
    case CustomIconKind::Other:
        // The text stays the chosen path without an index here.
        stored = ExtractIconToCache(file, *png);
        break;
    }
    if (stored)
        iconText = text;
    return stored;
}

std::string ChooseOpenFile(HWND owner, const std::string& initialFolder, const std::optional<std::string>& title,
                           const std::optional<std::string>& filter)
{
    const std::string shownTitle = title ? *title : LangText("tips.openFile");
    const std::u16string filterList = OpenFileFilterList(filter ? *filter : LangText("filter.all"));
    return Sys().ChooseOpenFile(owner, filterList, initialFolder, shownTitle).value_or(std::string());
}

std::string PickItemIcon(const std::string& text)
{
    const IconSpecParts parts = SplitIconSpec(text);
    return ChooseIconIn(parts.iconFile, parts.index);
}
