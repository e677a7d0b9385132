/*
 * Draws four 32-bit words from std::random_device and spells each as eight digits, lowest four
 * bits first: 0x1234ABCD becomes "dcba4321". A function-local static keeps the result.
 */
#include "launcher/AddressToken.h"

#include <cstdint>
#include <random>

namespace {

std::string MakeAddressToken()
{
    constexpr char kDigits[] = "0123456789abcdef";
    std::random_device source;
    std::string token;
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = source();
        for (int digit = 0; digit < 8; ++digit, bits >>= 4)
            token += kDigits[bits & 0xF];
    }
    return token;
}

}  // namespace

const std::string& AddressToken()
{
    static const std::string token = MakeAddressToken();
    return token;
}
