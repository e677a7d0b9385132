// GUIDs and their braced text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": the 16 bytes hold the
// first three fields little-endian and the last eight bytes as written.
#pragma once

#include "core/ByteArray.h"

#include <cstdint>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <guiddef.h>
#endif

// The 16 bytes of the GUID in its braced text (either case of hexadecimal digits); 16 zero
// bytes for any other text. Only the braced form is read, so no text is ever taken for a
// class name.
ByteArray GuidFromText(std::string_view text);
ByteArray GuidFromText(const char* text);

// The braced upper-case text of 16 GUID bytes, 38 characters.
std::string GuidToText(const std::uint8_t* guid);
inline std::string GuidToText(const ByteArray& guid)
{
    static const std::uint8_t zero[16] = {};
    return GuidToText(guid.size() >= 16 ? guid.data() : zero);
}

#ifdef _WIN32
GUID GuidValueFromText(std::string_view text);
inline std::string GuidToText(const GUID& guid)
{
    return GuidToText(reinterpret_cast<const std::uint8_t*>(&guid));
}
#endif
