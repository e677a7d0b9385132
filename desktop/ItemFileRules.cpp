/*
 * Works out names, filter lists and icon kinds for the item-file operations from text alone; the
 * one question to the disk goes through the caller's `exists` function. Names and filters are
 * edited as UTF-16 and, for names, converted back.
 */
#include "desktop/ItemFileRules.h"

#include "app/AsciiCase.h"
#include "core/CodePage.h"
#include "desktop/RandomText.h"

#include <algorithm>

std::string CleanShortcutName(std::string_view name)
{
    constexpr std::u16string_view kForbidden = u"\\/:*?\"<>|";
    std::u16string wide = codepage::ToUtf16(name);
    std::replace_if(
        wide.begin(), wide.end(), [&](char16_t c) { return kForbidden.find(c) != std::u16string_view::npos; }, u'_');
    return codepage::FromUtf16(wide);
}

std::string DesktopShortcutPath(std::string_view desktopFolder, std::string_view name, std::string_view extension,
                                const std::function<bool(const std::string&)>& exists)
{
    // Nothing is put between folder and name, so the folder must already end with a separator.
    const std::string base = std::string(desktopFolder) + CleanShortcutName(name);
    const std::string path = base + std::string(extension);
    if (!exists(path))
        return path;
    return base + "-" + RandomText() + std::string(extension);
}

std::u16string OpenFileFilterList(std::string_view filter)
{
    std::u16string list = codepage::ToUtf16(filter);
    // "All|*.*" becomes "All", NUL, "*.*", NUL, NUL; the empty part at the end closes the list.
    std::replace(list.begin(), list.end(), u'|', u'\0');
    list += u'\0';
    list += u'\0';
    return list;
}

CustomIconKind ClassifyCustomIcon(std::string_view extension)
{
    // Lowering once lets the comparisons below be exact; an empty extension ends as Other.
    const std::string lower = AsciiLower(extension);
    if (lower == ".png" || lower == ".jpg" || lower == ".jpeg" || lower == ".bmp")
        return CustomIconKind::Picture;
    if (lower == ".ico")
        return CustomIconKind::IconFile;
    if (lower == ".exe" || lower == ".dll")
        return CustomIconKind::Program;
    return CustomIconKind::Other;
}
