/*
 * Finds a file's bytes by searching the index resource for its name and using the line number to
 * pick the file's resource. The returned span points straight into the loaded module, so nothing
 * is copied or freed.
 */
#include "app/EmbeddedFiles.h"

#include <windows.h>

namespace {

constexpr int kIndexResource = 1;
constexpr int kFirstFileResource = 100;

std::optional<std::span<const std::uint8_t>> Resource(int id)
{
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (!found)
        return std::nullopt;
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return std::nullopt;
    return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), SizeofResource(module, found));
}

}  // namespace

std::optional<std::span<const std::uint8_t>> FindEmbeddedFile(std::string_view name)
{
    const auto index = Resource(kIndexResource);
    // An empty name would otherwise match a blank line of the index.
    if (!index || name.empty())
        return std::nullopt;
    const std::string_view names(reinterpret_cast<const char*>(index->data()), index->size());
    int line = 0;
    for (std::size_t start = 0; start < names.size(); ++line) {
        std::size_t end = names.find('\n', start);
        if (end == std::string_view::npos)
            end = names.size();
        // The whole line must match, letter case included. A name on the third line has `line` 2
        // and so resource 102.
        if (names.substr(start, end - start) == name)
            return Resource(kFirstFileResource + line);
        start = end + 1;
    }
    return std::nullopt;
}
