// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320): it names the single-instance
// event, the inter-instance message and the autostart shortcut after the program folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::int32_t Crc32(std::string_view bytes);
// Upper-case hexadecimal of the unsigned value, without leading zeros.
std::string Crc32Hex(std::string_view bytes);
