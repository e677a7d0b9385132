/*
 * Tests the text form of hot keys in both directions: parsing a text into modifier flags and a
 * virtual key, and naming a captured key press with its held modifiers. The two directions have to
 * agree, because a text captured in the field is parsed later. A key of 0 means that no usable key
 * was found, even when modifiers were.
 */
#include "desktop/HotKeyText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParseCase {
    const char* text;
    std::uint32_t modifiers;
    int vk;
};

class HotKeyTextParsing : public ::testing::TestWithParam<ParseCase> {};

// Case, order and repeated modifiers do not matter. A digit needs its D, so "Ctrl+1" has no key
// while "Ctrl+D1" gives 0x31. The plus sign also belongs to the name "Num+", so "Ctrl+Num+" is
// 0x6B. A plus at the end is accepted after a modifier, as in "Space+Alt+", but "A+" gives
// nothing. The 15 is all four flags together.
TEST_P(HotKeyTextParsing, GivesTheFlagsAndTheKey)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(ParseHotKeyText(c.text), (HotKeyCombination{c.modifiers, c.vk})) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HotKeyTextParsing,
    ::testing::Values(ParseCase{"Alt+Space", kModAlt, 0x20}, ParseCase{"alt+SPACE", kModAlt, 0x20},
                      ParseCase{"Space+Alt+", kModAlt, 0x20}, ParseCase{"Ctrl+1", kModControl, 0},
                      ParseCase{"Ctrl+D1", kModControl, 0x31}, ParseCase{"Ctrl+Ctrl+A", kModControl, 'A'},
                      ParseCase{"Shift+", kModShift, 0}, ParseCase{"alt+ctrl+x", kModAlt | kModControl, 'X'},
                      ParseCase{"Win+D5", kModWin, 0x35}, ParseCase{"Ctrl+Shift+F12", kModControl | kModShift, 0x7B},
                      ParseCase{"Ctrl+Num+", kModControl, 0x6B}, ParseCase{"Shift+Num+Alt+", kModShift | kModAlt, 0x6B},
                      ParseCase{"Win+Ctrl+Shift+Alt+Num9", 15, 0x69}, ParseCase{"F13", 0, 0},
                      ParseCase{"Ctrl+F0", kModControl, 0}, ParseCase{"", 0, 0}, ParseCase{"Ctrl+Esc", kModControl, 0},
                      ParseCase{"A+", 0, 0}, ParseCase{"space+", 0, 0}, ParseCase{"F5+Ctrl+", kModControl, 0x74}));

// Walks through the whole range of virtual keys, so a name added on one side alone shows up here.
// The total guards against names that vanish, and has to change along with the list.
TEST(HotKeyText, EveryCapturedNameParsesBackToItsKey)
{
    int named = 0;
    for (int vk = 0; vk < 256; ++vk) {
        const std::string name = KeyCaptureName(vk);
        if (name.empty())
            continue;
        ++named;
        EXPECT_EQ(KeyNameToVk(name), vk) << name;
    }
    // 15 signs and keys, F1-F12, D0-D9, A-Z, four arrows, five number-pad signs, Num0-Num9.
    EXPECT_EQ(named, 82);
}

// The order is Win, Ctrl, Shift, Alt, which is also the order of the HeldModifiers fields: {false,
// true, true, false} is Ctrl and Shift.
TEST(HotKeyText, CapturedTextsPutTheHeldModifiersFirstInTheirOwnOrder)
{
    EXPECT_EQ(FormatHotKeyText(0x74, {false, true, true, false}), "Ctrl+Shift+F5");
    EXPECT_EQ(FormatHotKeyText('A', {true, true, true, true}), "Win+Ctrl+Shift+Alt+A");
    EXPECT_EQ(FormatHotKeyText(0x31, {}), "D1");
    EXPECT_EQ(FormatHotKeyText(0x60, {}), "Num0");
    EXPECT_EQ(FormatHotKeyText(0x6E, {}), "Num.");
}

struct TabPress {
    int vk;
    HeldModifiers held;
    bool movesOn;
};

// Tab and Shift+Tab are the usual way from field to field; captured as hot keys, they would trap
// the keyboard in this one. Space and Shift+A stay in the field.
TEST(HotKeyText, TabAloneOrWithShiftMovesOnFromTheFieldAndWithAnotherModifierIsAHotKey)
{
    const TabPress presses[] = {
        {0x09, {}, true},
        {0x09, {false, false, true, false}, true},
        {0x09, {false, true, false, false}, false},
        {0x09, {false, false, false, true}, false},
        {0x09, {true, false, false, false}, false},
        {0x20, {}, false},
        {'A', {false, false, true, false}, false},
    };
    for (const TabPress& press : presses)
        EXPECT_EQ(MovesOnFromHotKeyField(press.vk, press.held), press.movesOn) << press.vk << " " << press.held.ctrl;
}

// The text is wholly empty, without a leftover "Win+Ctrl+" from the held keys. The list includes
// modifier keys pressed by themselves and 0x7C, the key after F12.
TEST(HotKeyText, KeysWithoutANameGiveNoText)
{
    for (int vk : {0x1B, 0x14, 0x10, 0x11, 0x12, 0x5B, 0x7C, 0x2E})
        EXPECT_EQ(FormatHotKeyText(vk, {true, true, false, false}), "") << vk;
}

}  // namespace
