// The page scheme's entry from the engine: every resource request of both web views comes to
// LoadUrlBeginCallback, which answers it through the page scheme server or leaves it to the
// engine. Also the file and text routines the scheme shares with other parts.
#pragma once

#include "core/ByteArray.h"
#include "webview/EngineTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// The handler both views register for the engine's resource requests: true when answered.
bool LoadUrlBeginCallback(EngineView* view, void* parameter, const char* url, EngineJob* job);
// The router: true when the request was answered, false to leave it to the engine. A request
// that cannot be served for want of memory is answered with no bytes. An answer of no bytes
// (every refusal is one) cancels the request: the engine keeps no answer of none and, whatever
// the handler returns, would load the address itself.
bool OnLoadUrlBegin(EngineView* view, void* parameter, const std::string& url, EngineJob* job);
// Hands the bytes (never none: the engine sets no answer of none) to the engine as the request's
// answer; the engine copies them at once.
void NetSendBytes(EngineJob* job, const ByteArray& bytes);
// Gives the answer its content type, which the engine is to take as it stands: a page runs as
// its script only what is answered as script, whatever the bytes look like.
void NetSetContentType(EngineJob* job, std::string_view type);

// The largest file the scheme serves: far beyond any page file, theme or picture the pages
// show, and well inside what a 32-bit program can hold beside the engine's copy of it.
constexpr std::uint64_t kLargestServedFile = 64 * 1024 * 1024;

// The whole file, opened for reading while others may read and write it; empty, as for a
// missing file, when it cannot be opened or read, is larger than kLargestServedFile or there is
// no memory for it.
ByteArray ReadFileBytes(const std::string& path);
// A copy of a NUL-terminated string; empty for a null pointer.
std::string CStringToText(const char* text);
