/*
 * Turns bytes into base64 text and back. Both encoders size the string first and let PutBase64
 * fill it in place, so no text is moved or joined later. The decoder looks each character up in a
 * table built from the same alphabet at compile time, and answers nothing for malformed text.
 */
#include "engine/chromium/Base64.h"

#include <array>
#include <cstdint>

namespace rig {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> DecodeTable()
{
    std::array<std::int8_t, 256> table {};
    // -1 marks a character outside the alphabet, so the entries must be signed.
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

// Writes the base64 of the bytes at `out`, which has room for it: into room made beforehand, so
// that a large body costs one pass.
void PutBase64(char* out, const std::uint8_t* bytes, std::size_t size)
{
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // Three bytes make four digits of six bits: "Man" is 4D 61 6E, which splits into 19, 22,
        // 5, 46 and gives "TWFu".
        const std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16 |
            static_cast<std::uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2];
        out[0] = kAlphabet[group >> 18 & 63];
        out[1] = kAlphabet[group >> 12 & 63];
        out[2] = kAlphabet[group >> 6 & 63];
        out[3] = kAlphabet[group & 63];
        out += 4;
    }
    if (const std::size_t left = size - i) {
        // The missing bytes count as zero bits: "M" alone gives 19 and 16, so "TQ==".
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        out[0] = kAlphabet[group >> 18 & 63];
        out[1] = kAlphabet[group >> 12 & 63];
        out[2] = left > 1 ? kAlphabet[group >> 6 & 63] : '=';
        out[3] = '=';
    }
}

constexpr std::size_t EncodedSize(std::size_t size)
{
    // Rounds up to whole groups: 4 bytes give 2 groups, so 8 characters.
    return (size + 2) / 3 * 4;
}

}  // namespace

std::string Base64Encode(const void* data, std::size_t size)
{
    std::string out(EncodedSize(size), '\0');
    PutBase64(out.data(), static_cast<const std::uint8_t*>(data), size);
    return out;
}

std::string Base64Quoted(const void* data, std::size_t size)
{
    // Filling with quotes sets both ends at once; the digits then overwrite the middle.
    std::string out(EncodedSize(size) + 2, '"');
    PutBase64(out.data() + 1, static_cast<const std::uint8_t*>(data), size);
    return out;
}

std::optional<ByteArray> Base64Decode(std::string_view text)
{
    static constexpr auto table = DecodeTable();
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // At most two are taken; an '=' elsewhere fails in the table lookup.
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    ByteArray out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    const std::size_t digits = text.size() - padding;
    for (std::size_t i = 0; i < digits; ++i) {
        const std::int8_t value = table[static_cast<unsigned char>(text[i])];
        if (value < 0)
            return std::nullopt;
        group = group << 6 | static_cast<std::uint32_t>(value);
        if (i % 4 == 3) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
        }
    }
    // "TQ==" leaves 12 bits, 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, the byte "M".
    if (padding == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (padding == 1) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

}  // namespace rig
