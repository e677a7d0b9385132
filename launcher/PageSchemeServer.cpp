/*
 * Turns the address of a page request into the bytes and content type that answer it, or into
 * nothing when the engine is to load the address. Serve gets a route from the address rules,
 * Answer picks the serving method for that route, and Serve then decides what a missing result
 * means. Files, embedded data and icon making are reached through the effects object. Item icons
 * take the longest path: memory cache, built-in pictures, the disk cache, then the source file. An
 * empty array is an answer, while an empty optional means nothing could be served, and the methods
 * keep the two apart.
 */
#include "launcher/PageSchemeServer.h"

#include "app/AsciiCase.h"
#include "desktop/IconSpec.h"
#include "launcher/SkinNames.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

constexpr char kJoinedLibraries[] = "ui/js/lib.js";
constexpr char kTransparentPixelPng[] = "icons/transparent.png";
constexpr char kDefaultWebIconPng[] = "icons/web.png";

struct BuiltInIcon {
    std::string_view itemPath;
    std::string_view name;
};
// Names match exactly, case included. Two names may share one picture, as "$startup" and
// "$altstartup" do.
constexpr BuiltInIcon kBuiltInIcons[] = {
    {"$$shutdown", "icons/shutdown.png"},
    {"$$reboot", "icons/reboot.png"},
    {"$$dormancy", "icons/dormancy.png"},
    {"$$sleep", "icons/sleep.png"},
    {"$$cancellation", "icons/cancellation.png"},
    {"$$lockscreen", "icons/lockscreen.png"},
    {"$$closescreen", "icons/closescreen.png"},
    {"$$disableCloseScreen", "icons/disableCloseScreen.png"},
    {"$$enableCloseScreen", "icons/enableCloseScreen.png"},
    {"$$volumeUp", "icons/volumeUp.png"},
    {"$$volumeDown", "icons/volumeDown.png"},
    {"$$volumeMute", "icons/volumeMute.png"},
    {"$$mediaLast", "icons/mediaLast.png"},
    {"$$mediaPlay", "icons/mediaPlay.png"},
    {"$$mediaNext", "icons/mediaNext.png"},
    {"$computer", "icons/computer.png"},
    {"$recycle", "icons/recycle.png"},
    {"$controls", "icons/controls.png"},
    {"$connections", "icons/connections.png"},
    {"$network", "icons/network.png"},
    {"$printers", "icons/printers.png"},
    {"$startup", "icons/startup.png"},
    {"$altstartup", "icons/startup.png"},
};

// The view borrows the array's bytes, so the array must outlive it.
std::string_view View(const ByteArray& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Style text that names a plugin, which the page's style compiler would run as code.
bool HasPluginRule(const ByteArray& styleText)
{
    // This is a plain text search in any case, so the word inside a comment or a string counts
    // too.
    return FindAnyCase(View(styleText), "@plugin") != std::string_view::npos;
}

ByteArray EmptySheetBytes()
{
    // Two bytes rather than none, because an answer of no bytes would cancel the request instead
    // of giving the page a sheet.
    return {'\r', '\n'};
}

// Style text is never code: a sheet that names a plugin is answered as the empty sheet.
ByteArray StyleAnswer(ByteArray bytes)
{
    return HasPluginRule(bytes) ? EmptySheetBytes() : bytes;
}

}  // namespace

// All three are kept as references and must outlive the server.
PageSchemeServer::PageSchemeServer(PageSchemeEffects& effects, TypedHashTable& iconMemoryCache,
                                   ByteBuilder& responseBuffer)
    : effects_(effects), iconMemoryCache_(iconMemoryCache), responseBuffer_(responseBuffer)
{
}

std::optional<PageAnswer> PageSchemeServer::Serve(std::string_view url, const PageSchemeSettings& settings)
{
    // Filled by position: the three texts in the middle have the same type, so a swapped order
    // would still compile. They are views into settings and serve this call only.
    const PageRouteSettings routeSettings{settings.debug, settings.programFolder, settings.theme, settings.addressToken,
                                          settings.asksReleaseService};
    const PageRoute route = RoutePageRequest(url, routeSettings);
    std::optional<ByteArray> bytes = Answer(route, settings);
    // An empty array passes this test and is sent as the answer. The type is a view of constant
    // text, not of the route, so it stays valid after the return.
    if (bytes)
        return PageAnswer{std::move(*bytes), AnswerContentType(route)};
    if (MayLeaveToEngine(url, routeSettings))
        return std::nullopt;
    return PageAnswer{{}, AnswerContentType(EmptyAnswer{})};
}

std::optional<ByteArray> PageSchemeServer::Answer(const PageRoute& route, const PageSchemeSettings& settings)
{
    return std::visit(
        [&](const auto& decision) -> std::optional<ByteArray> {
            using Decision = std::decay_t<decltype(decision)>;
            if constexpr (std::is_same_v<Decision, LeaveToEngine>)
                return std::nullopt;
            else if constexpr (std::is_same_v<Decision, EmptyAnswer>)
                return ByteArray{};
            else if constexpr (std::is_same_v<Decision, EmptySheet>)
                return EmptySheetBytes();
            else if constexpr (std::is_same_v<Decision, EmbeddedPageFile>)
                return ServeEmbeddedFile(decision.key);
            else if constexpr (std::is_same_v<Decision, LocalPageFile>)
                return ServeLocalFile(decision.path);
            else if constexpr (std::is_same_v<Decision, ThemeFile>)
                return ServeTheme(decision.name, settings);
            else if constexpr (std::is_same_v<Decision, ItemIconRequest>)
                return ServeItemIcon(decision, settings);
            else if constexpr (std::is_same_v<Decision, EmbeddedPicture>)
                return effects_.EmbeddedFile(decision.name);
            else {
                // A new alternative in PageRoute without a branch above stops the build here.
                static_assert(std::is_same_v<Decision, LocalPicture>);
                return effects_.ReadFileBytes(decision.path);
            }
        },
        route);
}

std::optional<ByteArray> PageSchemeServer::ServeEmbeddedFile(const std::string& key)
{
    // The buffer is handed in from outside and keeps its content between calls, so without this
    // the answer would begin with older bytes.
    responseBuffer_.Clear();
    std::optional<ByteArray> file = effects_.EmbeddedFile(key);
    if (!file)
        return std::nullopt;
    // The build joins the libraries, each followed by its separator already.
    if (key == kJoinedLibraries)
        return file;
    if (EndsWithAnyCase(key, ".less") && HasPluginRule(*file))
        return EmptySheetBytes();
    responseBuffer_.Append(*file);
    return responseBuffer_.GetBytes();
}

ByteArray PageSchemeServer::ServeLocalFile(const std::string& path)
{
    ByteArray bytes = effects_.ReadFileBytes(path);
    // Only style sheets are searched for plugins; developer mode's pages and scripts go out as
    // read.
    return EndsWithAnyCase(path, ".less") ? StyleAnswer(std::move(bytes)) : bytes;
}

ByteArray PageSchemeServer::ServeTheme(const std::string& name, const PageSchemeSettings& settings)
{
    const std::vector<std::string> listed = effects_.SkinFiles();
    // The setting's name only selects an entry; the path below is built from the name found in the
    // list, so a theme that is not listed opens no file.
    const auto file = std::find_if(listed.begin(), listed.end(),
                                   [&](const std::string& skin) { return IsSameSkinFile(name, skin); });
    if (file == listed.end())
        return EmptySheetBytes();
    return StyleAnswer(effects_.ReadFileBytes(settings.programFolder + "skin\\" + *file));
}

std::optional<ByteArray> PageSchemeServer::ServeItemIcon(const ItemIconRequest& request,
                                                         const PageSchemeSettings& settings)
{
    const std::string full = effects_.ExpandItemPath(request.spec);
    // The source is the text before the first "|", or all of it without one: "C:\a.exe|3" gives
    // "C:\a.exe". The full text is kept for the icon request.
    const std::string source = full.substr(0, full.find('|'));
    if (settings.memoryCache) {
        // Checked before the cache lookup, so a picture still cached for a file that is gone is
        // not shown. Sources starting with "$" or "URL:" are no files and skip the check.
        if (!source.starts_with("$") && !source.starts_with("URL:") && !effects_.FileExists(source))
            return Embedded(kTransparentPixelPng);
        const HashItemRef key = HashItemRef::Text(request.key);
        if (iconMemoryCache_.ContainsKey(key) == 1) {
            const std::string cached = iconMemoryCache_.Get(key).bytes;
            return ByteArray(cached.begin(), cached.end());
        }
    }
    if (source.starts_with("$"))
        return GetBuiltInItemIcon(source);
    if (StartsWithAnyCase(source, "URL:")) {
        if (full.empty() || EqualsAnyCase(full, "URL:|") || EqualsAnyCase(full, "URL:"))
            return Embedded(kDefaultWebIconPng);
        // Only an absent result is replaced by the default picture. The empty array of a queued
        // icon has a value and passes through, which lets the page ask again.
        std::optional<ByteArray> cached = ServeCachedIconFile(request, full, settings);
        return cached ? cached : Embedded(kDefaultWebIconPng);
    }
    if (!effects_.FileExists(source))
        return ServeFileWithMemoryCache(request.key, {}, Embedded(kTransparentPixelPng), settings);
    // Id "0" has no disk cache, so its picture is made from the source during the request.
    if (request.id != "0")
        return ServeCachedIconFile(request, full, settings);
    return effects_.GetIconPng(source);
}

// The item's disk cache file; when missing or empty it is asked for (an empty answer), or
// nothing when it cannot be had.
std::optional<ByteArray> PageSchemeServer::ServeCachedIconFile(const ItemIconRequest& request,
                                                               const std::string& full,
                                                               const PageSchemeSettings& settings)
{
    // Only an id of digits names a file, so no page's id reaches outside the cache folder.
    if (!IsItemId(request.id))
        return std::nullopt;
    // Id "12" gives "cache\icon\12.png" below the program folder.
    const std::string pngFile = settings.programFolder + "cache\\icon\\" + request.id + ".png";
    if (effects_.FileExists(pngFile)) {
        // An empty read falls through to the request below, so an unreadable or empty cache file
        // is treated like a missing one.
        ByteArray picture = ServeFileWithMemoryCache(request.key, pngFile, {}, settings);
        if (!picture.empty())
            return picture;
    }
    // Made apart from the thread that answers the pages: the answer is empty, and the page asks
    // again once it hears that the making has ended.
    if (effects_.RequestIconCache(request.id, full) == IconRequest::Queued)
        return ByteArray{};
    // For a "URL:" source the caller puts the default web picture in place of this; for a file
    // source it goes back to Serve, which leaves the address to the engine or answers with no
    // bytes.
    return std::nullopt;
}

// A failed read is not kept: the next request of the key tries the file again.
ByteArray PageSchemeServer::ServeFileWithMemoryCache(const std::string& key, const std::string& file,
                                                     const ByteArray& bytes, const PageSchemeSettings& settings)
{
    // Bytes passed in win over the file, which is read only when there are none and a path is
    // given.
    ByteArray value = !bytes.empty() || file.empty() ? bytes : effects_.ReadFileBytes(file);
    if (settings.memoryCache && !value.empty())
        iconMemoryCache_.Set(HashItemRef::Text(key), HashItemRef::Bytes(value.data(), value.size()));
    return value;
}

ByteArray PageSchemeServer::GetBuiltInItemIcon(std::string_view itemPath)
{
    for (const BuiltInIcon& icon : kBuiltInIcons) {
        if (icon.itemPath == itemPath)
            return Embedded(icon.name);
    }
    // An unknown "$" name gets an empty answer, not an absent one, so the request ends here and is
    // not offered to the engine.
    return {};
}

ByteArray PageSchemeServer::Embedded(std::string_view name)
{
    // A missing embedded file becomes empty bytes, which callers pass on as an answer.
    return effects_.EmbeddedFile(name).value_or(ByteArray{});
}
