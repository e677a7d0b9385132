/*
 * Builds a 256-entry table at compile time, one entry per byte value, then folds the input through
 * it a byte at a time.
 */
#include "launcher/Crc32.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr auto kTable = MakeTable();

}  // namespace

std::int32_t Crc32(std::string_view bytes)
{
    // Starting from all ones lets leading zero bytes change the result; with the final inversion,
    // empty input gives 0.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
        crc = kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return static_cast<std::int32_t>(~crc);
}

std::string Crc32Hex(std::string_view bytes)
{
    char text[12];
    // Eight digits and the NUL fit; "123456789" gives "CBF43926".
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(static_cast<std::uint32_t>(Crc32(bytes))));
    return text;
}
