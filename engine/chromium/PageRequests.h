// Resource requests of a page as the engine hands them on: the address in the form the page
// wrote it, the kind of an answer, and what the engine loads itself.
#pragma once

#include "core/ByteArray.h"

#include <optional>
#include <string>
#include <string_view>

namespace rig {

// The browser escapes non-ASCII bytes and a few characters in addresses; the handler gets
// them as the page wrote them (UTF-8), while escapes the page wrote itself stay.
std::string UnescapeAddress(std::string_view url);
// The content type of an answer, from the address's extension or else from its first bytes;
// empty when neither tells.
std::string AnswerType(std::string_view url, const ByteArray& body);
// Inline data and loopback hosts: what the browser loads as the engine would; the machine is
// offline for every other host.
bool MayLoadItself(std::string_view url);
// The whole file at the path (UTF-8), as the engine reads a local file it loads itself; nothing
// when no file lies there or it cannot be read.
std::optional<ByteArray> ReadLocalFile(const std::string& path);

}  // namespace rig
