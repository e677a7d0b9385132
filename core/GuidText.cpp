/*
 * Converts GUIDs between 16 bytes and braced text, with both directions sharing one table of digit
 * positions. Text is checked in full before a digit is read, so the decoding loop needs no checks
 * of its own.
 */
#include "core/GuidText.h"

#include "core/HexDigit.h"

#include <cstring>

namespace {

constexpr std::size_t kTextSize = 38;
// Where each byte's two digits stand in the braced text, in byte order.
constexpr std::size_t kDigitAt[16] = {7, 5, 3, 1, 12, 10, 17, 15, 20, 22, 25, 27, 29, 31, 33, 35};
constexpr std::size_t kHyphenAt[4] = {9, 14, 19, 24};

bool IsBracedGuid(std::string_view text)
{
    if (text.size() != kTextSize || text.front() != '{' || text.back() != '}')
        return false;
    // Skips the braces at 0 and 37, which were checked above.
    for (std::size_t i = 1; i + 1 < kTextSize; ++i) {
        bool hyphen = i == kHyphenAt[0] || i == kHyphenAt[1] || i == kHyphenAt[2] || i == kHyphenAt[3];
        if (hyphen ? text[i] != '-' : HexDigitValue(text[i]) < 0)
            return false;
    }
    return true;
}

}  // namespace

ByteArray GuidFromText(std::string_view text)
{
    ByteArray guid(16, 0);
    if (!IsBracedGuid(text))
        return guid;
    // For text starting "{00112233-", byte 0 comes from positions 7 and 8 and is 0x33, and byte 3
    // from positions 1 and 2 and is 0x00.
    for (std::size_t i = 0; i < 16; ++i)
        guid[i] = static_cast<std::uint8_t>(HexDigitValue(text[kDigitAt[i]]) * 16 + HexDigitValue(text[kDigitAt[i] + 1]));
    return guid;
}

ByteArray GuidFromText(const char* text)
{
    return GuidFromText(text ? std::string_view(text) : std::string_view());
}

std::string GuidToText(const std::uint8_t* guid)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "{00000000-0000-0000-0000-000000000000}";
    for (std::size_t i = 0; i < 16; ++i) {
        text[kDigitAt[i]] = kDigits[guid[i] >> 4];
        text[kDigitAt[i] + 1] = kDigits[guid[i] & 0xF];
    }
    return text;
}

#ifdef _WIN32
// The bytes can be copied straight in, because Windows keeps a GUID's first three fields
// little-endian in memory.
GUID GuidValueFromText(std::string_view text)
{
    GUID value;
    ByteArray bytes = GuidFromText(text);
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}
#endif
