// The page scheme server: answers one resource request of the pages by performing its route
// (PageSchemeRoute.h) through PageSchemeEffects, which reach the embedded files, the disk, the
// skins, the path placeholders and the icon making. Texts are program text (code page 936).
#pragma once

#include "core/ByteArray.h"
#include "core/ByteBuilder.h"
#include "core/TypedHashTable.h"
#include "desktop/IconJobs.h"
#include "launcher/PageSchemeRoute.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PageSchemeEffects {
public:
    virtual ~PageSchemeEffects() = default;

    // An embedded file by name ("index.html", "images/search/cmd.png" ...).
    virtual std::optional<ByteArray> EmbeddedFile(std::string_view name) = 0;
    // The whole file; empty when it cannot be read (ReadFileBytes).
    virtual ByteArray ReadFileBytes(const std::string& path) = 0;
    // Tested with file-system redirection off.
    virtual bool FileExists(const std::string& path) = 0;
    virtual std::vector<std::string> SkinFiles() = 0;
    virtual std::string ExpandItemPath(const std::string& text) = 0;
    // Has the item's icon cache file made from the expanded icon source (RequestIconCache).
    virtual IconRequest RequestIconCache(const std::string& id, const std::string& spec) = 0;
    virtual ByteArray GetIconPng(const std::string& source) = 0;
};

// Read at every request.
struct PageSchemeSettings {
    bool debug = false;
    bool memoryCache = false;
    std::string theme;
    std::string programFolder;  // ends with "\"
    std::string addressToken;
    bool asksReleaseService = false;  // the page of the panel's version check
};

// An answer's bytes and their content type (AnswerContentType).
struct PageAnswer {
    ByteArray bytes;
    std::string_view type;
};

class PageSchemeServer {
public:
    // The icon memory cache and the response buffer are the process's (IconMemoryCache,
    // PageResponseBuffer); the cache is used only while the settings' memoryCache is on.
    PageSchemeServer(PageSchemeEffects& effects, TypedHashTable& iconMemoryCache, ByteBuilder& responseBuffer);

    // The answer to a request for the address (UTF-8, as the engine reports it); nothing when
    // the request is left to the engine, which is never one it may not load itself
    // (MayLeaveToEngine). Every answer is a buffer of its own.
    std::optional<PageAnswer> Serve(std::string_view url, const PageSchemeSettings& settings);

private:
    std::optional<ByteArray> Answer(const PageRoute& route, const PageSchemeSettings& settings);
    std::optional<ByteArray> ServeEmbeddedFile(const std::string& key);
    ByteArray ServeLocalFile(const std::string& path);
    ByteArray ServeTheme(const std::string& name, const PageSchemeSettings& settings);
    std::optional<ByteArray> ServeItemIcon(const ItemIconRequest& request, const PageSchemeSettings& settings);
    std::optional<ByteArray> ServeCachedIconFile(const ItemIconRequest& request, const std::string& full,
                                                 const PageSchemeSettings& settings);
    ByteArray ServeFileWithMemoryCache(const std::string& key, const std::string& file, const ByteArray& bytes,
                                       const PageSchemeSettings& settings);
    ByteArray GetBuiltInItemIcon(std::string_view itemPath);
    ByteArray Embedded(std::string_view name);

    PageSchemeEffects& effects_;
    TypedHashTable& iconMemoryCache_;
    ByteBuilder& responseBuffer_;
};
