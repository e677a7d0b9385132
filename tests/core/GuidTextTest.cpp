/*
 * Checks the conversion between braced GUID text and its sixteen bytes in both directions, and
 * that text in any other form gives sixteen zero bytes.
 */
#include "core/GuidText.h"

#include <gtest/gtest.h>

namespace {

// The first three fields are stored low byte first, so 6AEDBD6D becomes 6D BD ED 6A and 418A
// becomes 8A 41; the last eight bytes keep the order of the text.
const ByteArray kTimeDimension = {0x6D, 0xBD, 0xED, 0x6A, 0xB5, 0x3F, 0x8A, 0x41,
                                  0x83, 0xA6, 0x7F, 0x45, 0x22, 0x9D, 0xC8, 0x72};

TEST(GuidText, BracedTextGivesLittleEndianFields)
{
    EXPECT_EQ(GuidFromText("{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}"), kTimeDimension);
    EXPECT_EQ(GuidFromText("{6aedbd6d-3fb5-418a-83a6-7f45229dc872}"), kTimeDimension);
}

TEST(GuidText, TextOfBytesIsBracedUpperCase)
{
    EXPECT_EQ(GuidToText(kTimeDimension), "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}");
    EXPECT_EQ(GuidToText(GuidFromText("{b96b3caf-0728-11d3-9d7b-0000f81ef32e}")),
              "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}");
    // An array too short to hold a GUID reads as the zero GUID.
    EXPECT_EQ(GuidToText(ByteArray{}), "{00000000-0000-0000-0000-000000000000}");
}

class GuidTextRefused : public testing::TestWithParam<const char*> {};

TEST_P(GuidTextRefused, GivesSixteenZeroBytes)
{
    EXPECT_EQ(GuidFromText(GetParam()), ByteArray(16, 0));
}

// Each row breaks one rule: null or empty text, a missing brace, a character after the closing
// one, a space in place of a hyphen, G as a hex digit, or a name instead of a GUID.
INSTANTIATE_TEST_SUITE_P(NotBraced, GuidTextRefused,
                         testing::Values(nullptr, "", "6AEDBD6D-3FB5-418A-83A6-7F45229DC872",
                                         "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872",
                                         "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}x",
                                         "{6AEDBD6D 3FB5-418A-83A6-7F45229DC872}",
                                         "{6AEDBD6G-3FB5-418A-83A6-7F45229DC872}",
                                         "WScript.Shell", "{WScript.Shell}"));

}  // namespace
