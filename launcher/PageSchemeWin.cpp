/*
 * Answers the engine's load requests for page addresses. Each request gets a PageSchemeServer
 * built for it, with the settings as they stand at that moment, while the icon cache and the
 * response buffer in Globals() live on between requests. The server reaches disk, skins and icons
 * through SystemPageSchemeEffects, which hands each call to the routine that does the work. A true
 * result tells the engine that the request is dealt with, and false lets it load the address
 * itself.
 */
#include "launcher/PageScheme.h"

#include "app/EmbeddedFiles.h"
#include "app/Globals.h"
#include "app/WideText.h"
#include "desktop/IconCache.h"
#include "desktop/ItemIcons.h"
#include "desktop/PathPlaceholders.h"
#include "launcher/AddressToken.h"
#include "launcher/PageSchemeServer.h"
#include "launcher/Skins.h"
#include "webview/Engine.h"

#include <climits>
#include <new>

namespace {

class SystemPageSchemeEffects : public PageSchemeEffects {
public:
    std::optional<ByteArray> EmbeddedFile(std::string_view name) override
    {
        // A missing file gives nullopt, which the server can tell apart from an embedded file of
        // zero bytes.
        const auto bytes = FindEmbeddedFile(name);
        if (!bytes)
            return std::nullopt;
        return ByteArray(bytes->begin(), bytes->end());
    }
    // The leading :: reaches the free function; without it the method would call itself without
    // end. The same holds for the other forwarding methods.
    ByteArray ReadFileBytes(const std::string& path) override { return ::ReadFileBytes(path); }
    bool FileExists(const std::string& path) override
    {
        // c_str() ends at the first null character, so "a.txt\0.png" would be tested as "a.txt".
        // Such a path counts as not existing.
        return path.find('\0') == std::string::npos && Globals().systemHelper.FileExistsNative(path.c_str());
    }
    std::vector<std::string> SkinFiles() override { return ::SkinFiles(); }
    std::string ExpandItemPath(const std::string& text) override { return ::ExpandItemPath(text); }
    IconRequest RequestIconCache(const std::string& id, const std::string& spec) override
    {
        return ::RequestIconCache(id, spec);
    }
    ByteArray GetIconPng(const std::string& source) override { return ::GetIconPng(source); }
};

// Owns one Win32 handle and closes it on every way out of a function. Copying is deleted because
// two owners would close the same handle twice.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle()
    {
        if (IsOpen())
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null.
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

bool LoadUrlBeginCallback(EngineView* view, void* parameter, const char* url, EngineJob* job)
{
    return OnLoadUrlBegin(view, parameter, CStringToText(url), job);
}

bool OnLoadUrlBegin(EngineView* view, void*, const std::string& url, EngineJob* job)
{
    SystemPageSchemeEffects effects;
    PageSchemeServer server(effects, Globals().iconMemoryCache, Globals().pageResponseBuffer);
    // The values follow the field order of PageSchemeSettings. The null test keeps a request
    // without a view from matching a main web view whose handle is still null.
    const PageSchemeSettings settings{Config().debug == 1, Config().MemoryCache == 1, Config().theme,
                                      State().programFolder, AddressToken(),
                                      view != nullptr && view == Globals().mainWebView.GetHandle()};
    std::optional<PageAnswer> answer;
    try {
        answer = server.Serve(url, settings);
    } catch (const std::bad_alloc&) {
        // Running out of memory becomes an empty answer, which is cancelled below, so this
        // exception does not pass into the engine.
        answer.emplace(PageAnswer{{}, AnswerContentType(EmptyAnswer{})});
    }
    if (!answer)
        return false;
    if (answer->bytes.empty()) {
        // Returning true after the cancel keeps the engine from loading the address itself.
        engine::wkeNetCancelRequest(job);
        return true;
    }
    NetSetContentType(job, answer->type);
    NetSendBytes(job, answer->bytes);
    return true;
}

void NetSetContentType(EngineJob* job, std::string_view type)
{
    engine::wkeNetSetMIMEType(job, std::string(type).c_str());
    engine::wkeNetSetHTTPHeaderField(job, L"X-Content-Type-Options", L"nosniff", true);
}

// An answer's length is an int for the engine.
static_assert(kLargestServedFile <= INT_MAX);

void NetSendBytes(EngineJob* job, const ByteArray& bytes)
{
    engine::wkeNetSetData(job, bytes.data(), static_cast<int>(bytes.size()));
}

ByteArray ReadFileBytes(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return {};
    FileHandle file(CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.IsOpen() || !GetFileSizeEx(file.Get(), &size) ||
        static_cast<std::uint64_t>(size.QuadPart) > kLargestServedFile)
        return {};
    try {
        ByteArray bytes(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        if (!bytes.empty() && !ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            return {};
        // The file may have shrunk since its size was taken, so only the bytes really read are
        // kept. For an empty file the read is skipped and the count stays 0.
        bytes.resize(read);
        return bytes;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::string CStringToText(const char* text)
{
    // Building a std::string from a null pointer is undefined, so null becomes "".
    return text ? text : "";
}
