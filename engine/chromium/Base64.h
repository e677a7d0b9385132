// Base64 as the browser's protocol carries binary data: the standard alphabet with padding.
#pragma once

#include "core/ByteArray.h"

#include <optional>
#include <string>
#include <string_view>

namespace rig {

std::string Base64Encode(const void* data, std::size_t size);
// The same in double quotes: a JSON string as it stands, as base64 needs no escapes.
std::string Base64Quoted(const void* data, std::size_t size);
// Nothing for text that is not well-formed base64.
std::optional<ByteArray> Base64Decode(std::string_view text);

}  // namespace rig
