#include "launcher/PageSchemeRoute.h"

#include "app/AsciiCase.h"
#include "core/CodePage.h"
#include "core/HexDigit.h"
#include "core/TextConvert.h"
#include "launcher/ReleaseService.h"
#include "launcher/SkinNames.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kFilePrefix = "file:///";
constexpr std::string_view kSchemePrefix = "orva:";
constexpr std::string_view kFileWord = "file:";
constexpr std::string_view kSkinPrefix = "skin/";
constexpr std::string_view kIconPrefix = "cache/icon/";
constexpr std::string_view kImagesPrefix = "images/";
constexpr std::string_view kLocalPrefix = "$local/";
constexpr std::string_view kIconSeparator = "||";

constexpr std::string_view kPanelPageKey = "index.html";
constexpr std::string_view kSettingsPageKey = "set.html";
constexpr std::string_view kEmbeddedPageFiles[] = {
    kPanelPageKey, "ui/main.less", "ui/main.js", "ui/js/lib.js", kSettingsPageKey, "ui/set.less", "ui/set.js",
};

// Developer mode's page files: the path (exactly, or as the start of a path that carries a
// query) and the file below the program folder. "ui/js/lib.js" stays embedded.
struct DeveloperFile {
    std::string_view path;
    bool whole;
    std::string_view file;
};
constexpr DeveloperFile kDeveloperFiles[] = {
    {"Index.html", true, "ui\\index.html"},
    {"ui/main.less", false, "ui\\main.less"},
    {"ui/main.js", false, "ui\\main.js"},
    {"set.html", true, "ui\\set.html"},
    {"ui/set.less", false, "ui\\set.less"},
    {"ui/set.js", false, "ui\\set.js"},
};

constexpr std::string_view kPngType = "image/png";
constexpr std::string_view kGifType = "image/gif";

// The embedded pictures below "images/": folders in any case, names exactly.
struct Picture {
    std::string_view folder;
    std::string_view name;
    std::string_view type;
};
constexpr Picture kPictures[] = {
    {"search/", "cmd.png", kPngType},
    {"search/", "run.png", kPngType},
    {"search/", "@baidu.png", kPngType},
    {"search/", "@bing.png", kPngType},
    {"search/", "@google.png", kPngType},
    {"search/", "@duckduckgo.png", kPngType},
    {"layout/", "logo.png", kPngType},
    {"layout/", "loading.png", kGifType},  // an animation under a picture's name
    {"set/", "logo.png", kPngType},
};

struct Extension {
    std::string_view extension;
    std::string_view type;
};
constexpr Extension kPictureExtensions[] = {
    {".png", kPngType},       {".jpg", "image/jpeg"},    {".jpeg", "image/jpeg"},    {".gif", kGifType},
    {".bmp", "image/bmp"},    {".ico", "image/x-icon"},  {".svg", "image/svg+xml"},  {".webp", "image/webp"},
};
// The page files' own types; the style sheets are text the pages compile, never a sheet of theirs.
constexpr Extension kPageFileExtensions[] = {
    {".html", "text/html"},
    {".js", "text/javascript"},
    {".less", "text/plain"},
};
constexpr std::string_view kSheetType = "text/plain";
// An empty answer is nothing a page could run or show.
constexpr std::string_view kNothingType = "application/octet-stream";

// Names the system takes for devices in any folder, with or without an extension; "COM" and
// "LPT" with a digit too.
constexpr std::string_view kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};

std::string ReplaceAll(std::string text, std::string_view find, std::string_view replacement)
{
    for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + replacement.size()))
        text.replace(at, find.size(), replacement);
    return text;
}

// Parts between "||" separators; an empty text after the last separator is no part.
std::vector<std::string_view> SplitIconAddress(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(kIconSeparator); at != std::string_view::npos;
         at = text.find(kIconSeparator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + kIconSeparator.size();
    }
    if (start < text.size() || parts.empty())
        parts.push_back(text.substr(start));
    return parts;
}

// Escapes of the marker and two hex digits decoded once; an escape of 0 and a marker without
// two hex digits stay as written, so a part never holds a NUL that would cut a path short.
std::string DecodeEscapes(std::string_view text, char marker)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int high = text[at] == marker && at + 2 < text.size() ? HexDigitValue(static_cast<unsigned char>(text[at + 1])) : -1;
        const int low = high >= 0 ? HexDigitValue(static_cast<unsigned char>(text[at + 2])) : -1;
        if (low >= 0 && (high | low) != 0) {
            decoded += static_cast<char>(high * 16 + low);
            at += 2;
        } else {
            decoded += text[at];
        }
    }
    return decoded;
}

std::string PercentDecode(std::string_view text)
{
    return DecodeEscapes(text, '%');
}

// A part of a page-made address as UTF-8. The pages write a byte as "~" and two hex digits and
// never a "%", so the engine's one decoding, done by some builds and not others, changes
// nothing; escapes the engine itself added are decoded first.
std::string AddressText(std::string_view part)
{
    return DecodeEscapes(PercentDecode(part), '~');
}

// A part of an address as program text: UTF-8 to code page 936.
std::string AddressPart(std::string_view part)
{
    return Utf8ToText(AddressText(part).c_str());
}

bool IsDeviceName(std::string_view component)
{
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    for (std::string_view device : kDeviceNames) {
        if (EqualsAnyCase(base, device))
            return true;
    }
    return base.size() == 4 && (StartsWithAnyCase(base, "COM") || StartsWithAnyCase(base, "LPT")) && base[3] >= '0' &&
           base[3] <= '9';
}

// The type of the path's extension in the table; empty for another extension.
template <std::size_t N>
std::string_view TypeOfExtension(std::string_view path, const Extension (&table)[N])
{
    for (const Extension& entry : table) {
        if (EndsWithAnyCase(path, entry.extension))
            return entry.type;
    }
    return {};
}

bool HasPictureExtension(std::string_view path)
{
    return !TypeOfExtension(path, kPictureExtensions).empty();
}

// A picture file at an absolute path on a local drive: "X:\", then folder and file names with
// no "." or ".." among them, no device name and none of the characters names may not hold.
// The path is UTF-8, where no byte of a longer character looks like "\".
bool IsLocalPicturePath(std::string_view path)
{
    const char drive = AsciiLower(path.empty() ? '\0' : path[0]);
    if (path.size() < 4 || drive < 'a' || drive > 'z' || path.substr(1, 2) != ":\\" || !HasPictureExtension(path))
        return false;
    for (std::size_t start = 3; start <= path.size();) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view component = path.substr(start, end - start);
        if (component == "." || component == ".." || IsDeviceName(component))
            return false;
        for (char c : component) {
            if (static_cast<unsigned char>(c) < 0x20 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos)
                return false;
        }
        start = end + 1;
    }
    return true;
}

PageRoute RouteTheme(std::string_view theme)
{
    if (theme.empty() || StartsWithAnyCase(theme, "default."))
        return EmptySheet{};
    // A bare file name: checked on its characters, since a trail byte may look like "\".
    const std::u16string name = codepage::ToUtf16(theme);
    if (!IsSkinFileName(theme) || name.find_first_of(u"\\/:") != std::u16string::npos)
        return EmptySheet{};
    return ThemeFile{std::string(theme)};
}

PageRoute RouteSchemePath(std::string_view path, const PageRouteSettings& settings)
{
    if (settings.debug) {
        for (const DeveloperFile& file : kDeveloperFiles) {
            if (file.whole ? path == file.path : path.starts_with(file.path))
                return LocalPageFile{std::string(settings.programFolder) + std::string(file.file)};
        }
    }
    if (StartsWithAnyCase(path, kSkinPrefix))
        return RouteTheme(settings.theme);
    const std::string key = AsciiLower(path);
    for (std::string_view known : kEmbeddedPageFiles) {
        if (key == known)
            return EmbeddedPageFile{key};
    }
    return LeaveToEngine{};
}

PageRoute RouteItemIcon(std::string_view rest)
{
    // Engines that escape "|" in file addresses send the separators as "%7C%7C".
    std::string text = ReplaceAll(ReplaceAll(std::string(rest), "%46", "."), "%23", "#");
    text = ReplaceAll(ReplaceAll(std::move(text), "%7C%7C", kIconSeparator), "%7c%7c", kIconSeparator);
    const std::vector<std::string_view> parts = SplitIconAddress(text);
    if (parts.size() != 3)
        return LeaveToEngine{};
    ItemIconRequest request{AddressPart(parts[0]), AddressPart(parts[1]), AddressPart(parts[2])};
    if (!request.spec.empty() && request.spec.back() == '/')
        request.spec.pop_back();
    return request;
}

std::optional<EmbeddedPicture> FindPicture(std::string_view sub)
{
    for (const Picture& picture : kPictures) {
        if (StartsWithAnyCase(sub, picture.folder) && sub.substr(picture.folder.size()) == picture.name)
            return EmbeddedPicture{std::string(kImagesPrefix) + std::string(picture.folder) + std::string(picture.name),
                                   picture.type};
    }
    return std::nullopt;
}

// The run's token, and "/" after it, at the start of the text: the rest after them, or nothing.
// Only the pages hold the token, from the bridge, so no style sheet can write such an address.
std::optional<std::string_view> AfterAddressToken(std::string_view text, std::string_view token)
{
    if (token.empty() || text.size() <= token.size() || !text.starts_with(token) || text[token.size()] != '/')
        return std::nullopt;
    return text.substr(token.size() + 1);
}

// A file address whose path is a network one: a host after "file://", or two more separators
// after "file:///", which the system would look up with the user's credentials offered to it.
bool NamesNetworkPath(std::string_view url)
{
    if (!StartsWithAnyCase(url, kFileWord))
        return false;
    const std::string path = PercentDecode(url.substr(kFileWord.size()));
    const std::size_t separators = std::min(path.find_first_not_of("/\\"), path.size());
    return separators == 2 || separators >= 4;
}

PageRoute RouteLocalPicture(std::string_view rest)
{
    if (!rest.empty())
        rest.remove_suffix(1);  // the page ends these addresses with "/"
    std::string file = AddressText(rest);
    for (char& c : file)
        c = c == '/' ? '\\' : c;
    if (!IsLocalPicturePath(file))
        return EmptyAnswer{};
    return LocalPicture{Utf8ToText(file.c_str())};
}

// An address of a host on the network, by its scheme.
bool NamesHostAddress(std::string_view url)
{
    constexpr std::string_view kHostSchemes[] = {"http:", "https:", "ws:", "wss:", "ftp:"};
    return std::any_of(std::begin(kHostSchemes), std::end(kHostSchemes),
                       [url](std::string_view scheme) { return StartsWithAnyCase(url, scheme); });
}

// The path after the first "orva:" anywhere in the text, or nothing. The engine resolves the
// pages' "file:orva:..." against the page's own address, which may hold a folder before the
// scheme ("file:///C:/dir/orva:ui/main.js").
std::string_view SchemePath(std::string_view text)
{
    const std::size_t at = text.find(kSchemePrefix);
    return at == std::string_view::npos ? std::string_view{} : text.substr(at + kSchemePrefix.size());
}

// The path after the scheme at the address's start, or nothing. The pages write
// "file:orva:..." and the style compiler joins such imports to the page's address, so
// "file:///file:orva:..." names a page too.
std::string_view LeadingSchemePath(std::string_view text)
{
    if (text.starts_with(kFileWord))
        text.remove_prefix(kFileWord.size());
    return text.starts_with(kSchemePrefix) ? text.substr(kSchemePrefix.size()) : std::string_view{};
}

std::string_view WithoutFilePrefix(std::string_view url)
{
    return StartsWithAnyCase(url, kFilePrefix) ? url.substr(kFilePrefix.size()) : url;
}

// The route by the address alone; a request it leaves to the engine may still be refused
// (MayLeaveToEngine).
PageRoute RouteAddress(std::string_view url, const PageRouteSettings& settings)
{
    // Answered here, so nothing ever opens such a path.
    if (NamesNetworkPath(url))
        return EmptyAnswer{};
    const std::string_view text = WithoutFilePrefix(url);
    if (const std::string_view path = SchemePath(text); !path.empty())
        return RouteSchemePath(path, settings);
    // An icon or local picture address without the token was not made by the pages for their
    // own elements: it touches no file and starts no icon making.
    if (StartsWithAnyCase(text, kIconPrefix)) {
        const auto rest = AfterAddressToken(text.substr(kIconPrefix.size()), settings.addressToken);
        return rest ? RouteItemIcon(*rest) : EmptyAnswer{};
    }
    if (StartsWithAnyCase(text, kImagesPrefix)) {
        if (auto picture = FindPicture(text.substr(kImagesPrefix.size())))
            return *picture;
    }
    if (StartsWithAnyCase(text, kLocalPrefix)) {
        const auto rest = AfterAddressToken(text.substr(kLocalPrefix.size()), settings.addressToken);
        return rest ? RouteLocalPicture(*rest) : EmptyAnswer{};
    }
    return LeaveToEngine{};
}

}  // namespace

bool MayLeaveToEngine(std::string_view url, const PageRouteSettings& settings)
{
    if (StartsWithAnyCase(url, kFileWord))
        return false;
    if (NamesHostAddress(url))
        return settings.asksReleaseService && StartsWithAnyCase(url, kReleaseService);
    return true;
}

PageRoute RoutePageRequest(std::string_view url, const PageRouteSettings& settings)
{
    PageRoute route = RouteAddress(url, settings);
    if (std::holds_alternative<LeaveToEngine>(route) && !MayLeaveToEngine(url, settings))
        return EmptyAnswer{};
    return route;
}

std::string_view AnswerContentType(const PageRoute& route)
{
    struct {
        std::string_view operator()(const LeaveToEngine&) const { return kNothingType; }
        std::string_view operator()(const EmptyAnswer&) const { return kNothingType; }
        std::string_view operator()(const EmptySheet&) const { return kSheetType; }
        std::string_view operator()(const EmbeddedPageFile& file) const
        {
            return TypeOfExtension(file.key, kPageFileExtensions);
        }
        std::string_view operator()(const LocalPageFile& file) const
        {
            return TypeOfExtension(file.path, kPageFileExtensions);
        }
        std::string_view operator()(const ThemeFile&) const { return kSheetType; }
        std::string_view operator()(const ItemIconRequest&) const { return kPngType; }
        std::string_view operator()(const EmbeddedPicture& picture) const { return picture.type; }
        std::string_view operator()(const LocalPicture& picture) const
        {
            return TypeOfExtension(picture.path, kPictureExtensions);
        }
    } type;
    return std::visit(type, route);
}

namespace {

ProgramPage PageNamed(std::string_view name)
{
    const std::string key = AsciiLower(name);
    if (key == kPanelPageKey)
        return ProgramPage::Panel;
    if (key == kSettingsPageKey)
        return ProgramPage::Settings;
    return ProgramPage::None;
}

// The page right after the folder (both with "\" between names), or none.
ProgramPage PageInFolder(std::string_view path, std::string_view folder)
{
    if (folder.empty() || !StartsWithAnyCase(path, folder))
        return ProgramPage::None;
    path.remove_prefix(folder.size());
    return path.starts_with(kSchemePrefix) ? PageNamed(path.substr(kSchemePrefix.size())) : ProgramPage::None;
}

ProgramPage PageInFolders(std::string_view path, const PageFolders& folders)
{
    const ProgramPage page = PageInFolder(path, folders.program);
    return page != ProgramPage::None ? page : PageInFolder(path, folders.current);
}

}  // namespace

ProgramPage PageOfAddress(std::string_view url, const PageFolders& folders)
{
    if (const std::string_view path = LeadingSchemePath(WithoutFilePrefix(url)); !path.empty())
        return PageNamed(path);
    if (const ProgramPage page = PageInFolders(url, folders); page != ProgramPage::None)
        return page;
    if (!StartsWithAnyCase(url, kFilePrefix))
        return ProgramPage::None;
    std::string path = PercentDecode(url.substr(kFilePrefix.size()));
    for (char& c : path)
        c = c == '/' ? '\\' : c;
    return PageInFolders(path, folders);
}
