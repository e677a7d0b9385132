/*
 * Stores the icon table as one blob and, beside it, the key that a page function returns at the
 * time of saving. SaveMemoryCache therefore needs the main web view and its page still alive.
 */
#include "launcher/MemoryCache.h"

#include "app/Globals.h"
#include "core/CodePage.h"
#include "core/FileSeam.h"
#include "webview/WebViewRuntime.h"

namespace {

// Written beside the file and then put in its place, so an interrupted exit leaves the old file.
bool WriteCacheFile(const std::string& path, const void* data, std::size_t size)
{
    return fileseam::WriteFileReplacing(codepage::ToUtf16(path), static_cast<const std::uint8_t*>(data), size);
}

std::string CacheFolder()
{
    return State().programFolder + "cache\\";
}

}  // namespace

void SaveMemoryCache()
{
    const ByteArray blob = Globals().iconMemoryCache.Save();
    WriteCacheFile(CacheFolder() + "MemoryCache.dat", blob.data(), blob.size());
    WebView& view = Globals().mainWebView;
    EngineFrame* frame = view.GetMainFrame();
    const ScriptValue key = view.RunScriptInFrame(frame, "getCacheKey()");
    // The value is read through the execution state of the same frame that produced it.
    const std::string text = JsArgText(view.GetGlobalExecByFrame(frame), key);
    WriteCacheFile(CacheFolder() + "MemoryCacheKey.json", text.data(), text.size());
}

void LoadMemoryCache()
{
    TypedHashTable& cache = Globals().iconMemoryCache;
    // The table is created before the file is tried, so a missing or unreadable file leaves an
    // empty but usable cache.
    cache.Create(ItemType::Text, ItemType::ByteArray);
    ByteArray blob;
    if (fileseam::ReadWholeFile(codepage::ToUtf16(CacheFolder() + "MemoryCache.dat"), blob))
        cache.Load(blob);
}
