/*
 * Turns the paths of a drop into items and passes them to the page as scripts run in the main web
 * view. DroppedFileItem chooses by extension between an internet shortcut's address, a link's
 * target and the plain path; the rules for filling the fields from the first two are in
 * DroppedItem. Text is carried as UTF-16 and goes through code page 936 only for helpers that take
 * program text, after a check that nothing is lost.
 */
#include "desktop/DroppedFiles.h"

#include "app/Globals.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "desktop/PanelScripts.h"
#include "desktop/PathPlaceholders.h"
#include "desktop/ShortcutReader.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <new>

namespace {

constexpr wchar_t kUrlSection[] = L"InternetShortcut";
// The longest value an internet shortcut's key is read with.
constexpr DWORD kUrlValueSize = 32767;

// On Windows wchar_t and char16_t are both 16 bits wide, so copying unit by unit keeps surrogate
// pairs whole; Wide is the way back.
std::u16string Units(std::wstring_view text)
{
    return {text.begin(), text.end()};
}

std::wstring Wide(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

std::wstring DroppedPath(HDROP drop, UINT index)
{
    // Without a buffer the call returns the length less the terminator, hence the + 1 below. The
    // second call's count then trims that extra place off again.
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    path.resize(DragQueryFileW(drop, index, path.data(), length + 1));
    return path;
}

std::wstring ReadUrlValue(const std::wstring& path, const wchar_t* key, const wchar_t* fallback)
{
    std::wstring value(kUrlValueSize, L'\0');
    // The returned count leaves out the terminator, so the resize cuts the buffer to the value
    // itself.
    value.resize(GetPrivateProfileStringW(kUrlSection, key, fallback, value.data(), kUrlValueSize, path.c_str()));
    return value;
}

// The name without its extension; a folder's whole name.
std::wstring DroppedTitle(const std::wstring& path)
{
    std::wstring name = PathFindFileNameW(path.c_str());
    // A folder called "v1.2" keeps its full name, while a file "a.tar.gz" becomes "a.tar". Without
    // an extension the pointer is at the terminator and the whole name stays.
    if (!PathIsDirectoryW(path.c_str()))
        name.resize(static_cast<std::size_t>(PathFindExtensionW(name.c_str()) - name.c_str()));
    return name;
}

bool HasExtension(const std::wstring& path, const wchar_t* extension)
{
    return lstrcmpiW(PathFindExtensionW(path.c_str()), extension) == 0;
}

// The path as program text; nothing when code page 936 lacks one of its characters.
std::optional<std::string> ProgramText(const std::wstring& path)
{
    std::string text = FromWide(path);
    // Characters the code page lacks do not survive the way there and back, so a difference shows
    // the text would name another path.
    if (ToWide(text) != path)
        return std::nullopt;
    return text;
}

// The portable form of a path when "priorityRelativePath" is on; a path that program text
// cannot hold is kept whole.
std::u16string ItemPath(const std::u16string& path)
{
    if (!Config().priorityRelativePath)
        return path;
    const std::optional<std::string> text = ProgramText(Wide(path));
    return text ? Units(ToWide(EncodePortablePath(*text))) : path;
}

// The link file's own reader first; the shell's link object when it gives no target. A path
// that program text cannot hold is left to the shell alone.
ShortcutFields ReadLink(const std::wstring& path, const std::u16string& title)
{
    ShortcutInfo info;
    if (const std::optional<std::string> programPath = ProgramText(path))
        ShortcutFileReader(*programPath, info);
    if (!title.empty() && !info.targetPath.empty())
        return ShortcutFields{codepage::ToUtf16(info.targetPath), codepage::ToUtf16(info.arguments),
                              codepage::ToUtf16(info.workingDirectory), codepage::ToUtf16(info.description),
                              codepage::ToUtf16(info.iconLocation), info.iconIndex};
    // Empty fields stand in when the shell cannot read the link either; ShortcutDropItem then uses
    // the link file's own path.
    return Sys().ReadShellLink(path).value_or(ShortcutFields{});
}

std::optional<DroppedItem> LinkItem(const std::wstring& path, const std::u16string& title)
{
    auto item = ShortcutDropItem(title, Units(path), ReadLink(path, title));
    if (item) {
        // The paths are made portable only after ShortcutDropItem has run, because it compares the
        // icon and the working folder with the full target path.
        item->u = ItemPath(item->u);
        item->p = ItemPath(item->p);
        item->d = ItemPath(item->d);
    }
    return item;
}

}  // namespace

void AddDroppedFiles(HDROP drop)
{
    // This index value asks for the number of files instead of a path.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        // Caught inside the loop, so that one failure does not keep the other files, the save and
        // the release of the drop handle from happening.
        try {
            if (const auto item = DroppedFileItem(DroppedPath(drop, index)))
                SendAddIconItem(*item);
        } catch (const std::bad_alloc&) {
        }
    }
    Globals().mainWebView.RunScript(kSaveCfgScript);
    DragFinish(drop);
}

std::optional<DroppedItem> DroppedFileItem(const std::wstring& path)
{
    const std::u16string title = Units(DroppedTitle(path));
    if (HasExtension(path, L".url"))
        return UrlDropItem(title, Units(ReadUrlShortcut(path)), Units(ReadUrlIcon(path)));
    if (HasExtension(path, L".lnk") && !IsLargerThanAnyShortcut(Units(path)))
        return LinkItem(path, title);
    DroppedItem item;
    item.n = title;
    item.u = ItemPath(Units(path));
    return item;
}

std::wstring ReadUrlShortcut(const std::wstring& path)
{
    return ReadUrlValue(path, L"URL", L"");
}

std::wstring ReadUrlIcon(const std::wstring& path)
{
    // With neither key present the defaults join to ",0", which UrlIconText turns into an empty
    // text.
    return Wide(UrlIconText(Units(ReadUrlValue(path, L"IconFile", L"")), Units(ReadUrlValue(path, L"IconIndex", L"0"))));
}

void SendAddIconItem(const DroppedItem& item)
{
    Globals().mainWebView.RunScript(AddIconItemScript(item));
}
