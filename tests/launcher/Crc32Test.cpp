/*
 * Checks the checksum of a text both as a signed 32-bit number and as upper-case hexadecimal.
 */
#include "launcher/Crc32.h"

#include <gtest/gtest.h>

namespace {

struct CrcCase {
    const char* text;
    std::uint32_t crc;
    const char* hex;
};

class Crc32Vectors : public ::testing::TestWithParam<CrcCase> {};

TEST_P(Crc32Vectors, GiveTheStandardValueAndItsHexadecimalWithoutLeadingZeros)
{
    const CrcCase& c = GetParam();
    // The result is signed, so 0xCBF43926 is compared as a negative number.
    EXPECT_EQ(Crc32(c.text), static_cast<std::int32_t>(c.crc));
    // 0x00E7DDCE must come out as "E7DDCE", not "00E7DDCE".
    EXPECT_EQ(Crc32Hex(c.text), c.hex);
}

INSTANTIATE_TEST_SUITE_P(Texts, Crc32Vectors,
                         ::testing::Values(CrcCase{"", 0, "0"}, CrcCase{"123456789", 0xCBF43926u, "CBF43926"},
                                           CrcCase{"ae", 0x00E7DDCEu, "E7DDCE"},
                                           CrcCase{"a", 0xE8B7BE43u, "E8B7BE43"}));

}  // namespace
