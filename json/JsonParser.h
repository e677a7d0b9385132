// The lenient JSON reader: single or double quotes, unquoted member names, trailing commas,
// missing commas after a nested container. Iterative, with an explicit stack of open containers.
#pragma once

#include "core/ByteArray.h"
#include "json/JsonValue.h"

#include <cstdint>
#include <string_view>

enum class JsonParseResult : std::int32_t {
    Success = 0,
    NoText = -2,          // no target, or a text without bytes (target unchanged)
    NoMemory = -3,
    BadName = -4,         // a member name was expected or is wrong
    OpenContainers = -5,  // the text ended inside a container
    Unexpected = -6,      // a character or token of no accepted kind
    OpenQuote = -7,       // a quoted token is not closed
};

// Bits of the parse options; the entry points pass kJsonDecodeUnicode when none is given.
constexpr int kJsonDecodeUnicode = 1;  // decode \u escapes
constexpr int kJsonSkipOutside = 2;    // skip characters outside containers at the top level
constexpr int kJsonDefaultParseOptions = kJsonDecodeUnicode;

// Parses the UTF-16 byte array (up to its first NUL unit) into `target`, whose old content is
// freed first. `stopPosition` gets 0 on success, else the index where parsing stopped; on failure
// the target is left empty, keeping the type it had reached. A text too long for its name buffer
// to fit a block (BlockSize.h) answers NoMemory with the target untouched.
JsonParseResult JsonParse(JsonValue* target, const ByteArray& text, int options, std::int32_t* stopPosition = nullptr);
JsonParseResult JsonParse(JsonValue* target, std::u16string_view text, int options, std::int32_t* stopPosition = nullptr);

// Decodes the module's escapes of `source` into `out` (room for source.size() units) and
// answers the units written; `\n` gives CR LF unless it stands first or after a CR.
std::size_t JsonDecodeEscapes(std::u16string_view source, char16_t* out, int options);
