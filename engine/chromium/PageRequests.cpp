/*
 * Helpers for answering a page's resource requests: one restores the spelling of an address, one
 * names the type of an answer, one tells which addresses the browser may load, and one reads a
 * file whole. They share no state and can be called in any order. Matching of schemes, hosts and
 * extensions ignores ASCII case.
 */
#include "engine/chromium/PageRequests.h"

#include "core/HexDigit.h"
#include "engine/chromium/EngineText.h"

#include <windows.h>

#include <cstring>
#include <utility>

namespace rig {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
        _strnicmp(text.data(), prefix.data(), prefix.size()) == 0;
}

std::string_view Extension(std::string_view url)
{
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t dot = url.rfind('.');
    const std::size_t slash = url.rfind('/');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot))
        return {};
    return url.substr(dot + 1);
}

}  // namespace

std::string UnescapeAddress(std::string_view url)
{
    std::string out;
    out.reserve(url.size());
    for (std::size_t i = 0; i < url.size(); ++i) {
        const int high = i + 2 < url.size() && url[i] == '%' ? HexDigitValue(static_cast<unsigned char>(url[i + 1])) : -1;
        const int low = high >= 0 ? HexDigitValue(static_cast<unsigned char>(url[i + 2])) : -1;
        const char byte = static_cast<char>(high * 16 + low);
        // Bytes from 0x80 up and the listed characters are decoded: "%C3%A9" becomes two raw bytes
        // and "%20" a space, while "%2F" stays. The test of byte keeps "%00" escaped, since strchr
        // would find the terminating zero.
        if (low >= 0 && (high >= 8 || (byte && std::strchr(" \"<>`{|}^", byte)))) {
            out += byte;
            i += 2;
        } else {
            out += url[i];
        }
    }
    return out;
}

std::string AnswerType(std::string_view url, const ByteArray& body)
{
    static const std::pair<const char*, const char*> byExtension[] = {
        {"html", "text/html"},
        {"htm", "text/html"},
        {"js", "text/javascript"},
        {"css", "text/css"},
        {"json", "application/json"},
        {"less", "text/plain"},
        {"txt", "text/plain"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"svg", "image/svg+xml"},
        {"ico", "image/x-icon"},
        {"webp", "image/webp"},
    };
    const std::string_view extension = Extension(url);
    for (const auto& [name, type] : byExtension) {
        // The view isn't zero-terminated, so its size bounds the comparison. That alone would let
        // "htm" match "html"; equal lengths are needed too.
        if (!extension.empty() && _strnicmp(extension.data(), name, extension.size()) == 0 &&
            std::strlen(name) == extension.size())
            return type;
    }
    const std::string_view head(
        reinterpret_cast<const char*>(body.data()), body.size() < 16 ? body.size() : 16);
    if (head.substr(0, 8) == "\x89PNG\r\n\x1a\n")
        return "image/png";
    if (head.substr(0, 4) == "GIF8")
        return "image/gif";
    const std::size_t first = head.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && head[first] == '<')
        return "text/html";
    return {};
}

bool MayLoadItself(std::string_view url)
{
    for (const char* scheme : {"data:", "blob:", "about:"}) {
        if (StartsWithNoCase(url, scheme))
            return true;
    }
    for (const char* host :
        {"http://127.0.0.1", "https://127.0.0.1", "http://localhost", "https://localhost"}) {
        const std::size_t size = std::strlen(host);
        if (StartsWithNoCase(url, host) && (url.size() == size || std::strchr(":/", url[size])))
            return true;
    }
    return false;
}

std::optional<ByteArray> ReadLocalFile(const std::string& path)
{
    const HANDLE file = CreateFileW(WideOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<ByteArray> bytes;
    LARGE_INTEGER size {};
    DWORD read = 0;
    // Staying below 1 GiB lets the size fit ReadFile's DWORD count.
    if (GetFileSizeEx(file, &size) && size.QuadPart < (1 << 30)) {
        bytes.emplace(static_cast<std::size_t>(size.QuadPart));
        // An empty file skips the read and gives an empty array, not nothing. Otherwise the array
        // is cut to the bytes actually read, in case the file shrank after it was measured.
        if (!bytes->empty() && !ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr))
            bytes.reset();
        else
            bytes->resize(read);
    }
    CloseHandle(file);
    return bytes;
}

}  // namespace rig
