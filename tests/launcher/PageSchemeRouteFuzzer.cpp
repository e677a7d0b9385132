// Feeds arbitrary addresses to the page scheme's router, in and out of developer mode: it must
// decide without reading outside the address, and whatever local file it lets through must
// keep the path rules: a picture at an absolute path on a local drive, no part "." or "..";
// no icon or local picture is reached by an address without the run's token.
#include "core/CodePage.h"
#include "launcher/PageSchemeRoute.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <variant>

namespace {

// The parts as the system reads the path: in code page 936 the second byte of a character may
// be "\", so the bytes are converted before they are split.
bool HasDotPart(std::u16string_view path)
{
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(u'\\', start), path.size());
        const std::u16string_view part = path.substr(start, end - start);
        if (part == u"." || part == u"..")
            return true;
        start = end + 1;
    }
    return false;
}

void CheckLocalPicture(const PageRoute& route)
{
    const auto* picture = std::get_if<LocalPicture>(&route);
    if (!picture)
        return;
    const std::string& path = picture->path;
    if (path.size() < 4 || path[1] != ':' || path[2] != '\\' || path.find('\0') != std::string::npos ||
        HasDotPart(codepage::ToUtf16(path)))
        std::abort();
}

constexpr char kToken[] = "5eed";

void CheckToken(const std::string& url, const PageRoute& route)
{
    const bool reached = std::holds_alternative<LocalPicture>(route) || std::holds_alternative<ItemIconRequest>(route);
    if (reached && url.find(std::string(kToken) + "/") == std::string::npos)
        std::abort();
}

void CheckItemIcon(const PageRoute& route)
{
    const auto* icon = std::get_if<ItemIconRequest>(&route);
    if (icon && (icon->key + icon->id + icon->spec).find('\0') != std::string::npos)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The engine hands over a NUL-terminated text: the address ends at the first NUL.
    const std::string url(reinterpret_cast<const char*>(data), std::find(data, data + size, 0) - data);
    for (bool debug : {false, true}) {
        const PageRoute route = RoutePageRequest(url, {debug, "C:\\Orva\\", "dark.less", kToken});
        CheckToken(url, route);
        CheckLocalPicture(route);
        CheckItemIcon(route);
    }
    return 0;
}
