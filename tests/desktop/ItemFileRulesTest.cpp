/*
 * Checks the rules for files made for items: clean shortcut names, the path of a new desktop
 * shortcut, the filter list of the open dialog, the kind of a custom icon, and random texts and
 * numbers. The path rule takes its question "does it exist" as a function, so no test here needs a
 * real file. Random results cannot be compared with fixed values; their length, characters and
 * range are checked instead, with MadeOf testing the characters.
 */
#include "desktop/ItemFileRules.h"
#include "desktop/RandomText.h"

#include <gmock/gmock.h>

#include <cctype>
#include <set>
#include <string_view>

namespace {

// Both trees' tests use it: the Windows build of the test framework knows no character classes.
bool MadeOf(std::string_view text, std::string_view allowed)
{
    // An empty text passes, so callers check the length as well.
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

constexpr std::string_view kDigitsAndSmall = "0123456789abcdefghijklmnopqrstuvwxyz";

struct NameCase {
    const char* name;
    const char* cleaned;
};

class ShortcutName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ShortcutName, ForbiddenCharactersBecomeUnderscores)
{
    // Each forbidden character gives one underscore, so the length stays the same: "a:b?" becomes
    // "a_b_".
    EXPECT_EQ(CleanShortcutName(GetParam().name), GetParam().cleaned);
}

// "\x81\x5C" and "\x81\x7C" are single characters whose second byte is "\" or "|".
INSTANTIATE_TEST_SUITE_P(Names, ShortcutName,
                         ::testing::Values(NameCase{"a:b?", "a_b_"}, NameCase{"\\/:*?\"<>|", "_________"},
                                           NameCase{"plain name.txt", "plain name.txt"}, NameCase{"", ""},
                                           NameCase{"\x81\x5C\x81\x7C", "\x81\x5C\x81\x7C"},
                                           NameCase{"\x81\x5C/\\", "\x81\x5C__"}));

TEST(ShortcutPath, TakesTheCleanNameOrOneRandomVariantWhenItExists)
{
    int asked = 0;
    EXPECT_EQ(DesktopShortcutPath("C:\\D\\", "a:b?", ".lnk",
                                  [&](const std::string&) {
                                      ++asked;
                                      return false;
                                  }),
              "C:\\D\\a_b_.lnk");
    // This answer says that every path exists. The function must still return, so it may not
    // search until a free name turns up.
    const std::string unique = DesktopShortcutPath("C:\\D\\", "a:b?", ".url", [&](const std::string&) {
        ++asked;
        return true;
    });
    const std::string stem = "C:\\D\\a_b_-";
    // The variant adds "-" and ten random characters before the four of ".url".
    ASSERT_EQ(unique.size(), stem.size() + 10 + 4);
    EXPECT_EQ(unique.substr(0, stem.size()), stem);
    EXPECT_TRUE(MadeOf(unique.substr(stem.size(), 10), kDigitsAndSmall)) << unique;
    EXPECT_EQ(unique.substr(stem.size() + 10), ".url");
    // One question for each call: the random variant itself is not looked up again.
    EXPECT_EQ(asked, 2);
}

TEST(OpenFileFilter, PartsEndWithNulsAndTheListWithTwo)
{
    // The length is given because the text holds nuls, at which a plain literal would end: 9
    // characters, a nul, 3 characters and two nuls make 15.
    EXPECT_EQ(OpenFileFilterList("All (*.*)|*.*"), std::u16string(u"All (*.*)\0*.*\0\0", 15));
    EXPECT_EQ(OpenFileFilterList(""), std::u16string(u"\0\0", 2));
}

struct IconCase {
    const char* extension;
    CustomIconKind kind;
};

class CustomIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(CustomIcon, IsStoredByItsExtension)
{
    EXPECT_EQ(ClassifyCustomIcon(GetParam().extension), GetParam().kind);
}

// Case is ignored, but the whole extension must match: ".pngx" begins like a picture and is still
// Other.
INSTANTIATE_TEST_SUITE_P(
    Extensions, CustomIcon,
    ::testing::Values(IconCase{".png", CustomIconKind::Picture}, IconCase{".JPG", CustomIconKind::Picture},
                      IconCase{".jpeg", CustomIconKind::Picture}, IconCase{".Bmp", CustomIconKind::Picture},
                      IconCase{".ico", CustomIconKind::IconFile}, IconCase{".ICO", CustomIconKind::IconFile},
                      IconCase{".exe", CustomIconKind::Program}, IconCase{".DLL", CustomIconKind::Program},
                      IconCase{".gif", CustomIconKind::Other}, IconCase{"", CustomIconKind::Other},
                      IconCase{".pngx", CustomIconKind::Other}));

TEST(RandomText, TenDigitsAndSmallLettersThatDoNotRepeat)
{
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string text = RandomText();
        EXPECT_EQ(text.size(), 10u);
        EXPECT_TRUE(MadeOf(text, kDigitsAndSmall)) << text;
        seen.insert(text);
    }
    // A set drops duplicates, so 50 entries mean 50 different texts. With 36 to the power of 10
    // possible texts, a repeat by chance is hardly possible.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(RandomText, PrefixCountsTowardTheLengthAndModeOneMakesLetterPairs)
{
    const std::string prefixed = RandomText("tmp", 0, 8);
    EXPECT_EQ(prefixed.substr(0, 3), "tmp");
    EXPECT_EQ(prefixed.size(), 8u);
    EXPECT_TRUE(MadeOf(prefixed.substr(3), kDigitsAndSmall)) << prefixed;
    // A prefix longer than the wanted length is returned whole, neither cut nor extended.
    EXPECT_EQ(RandomText("longer", 0, 3), "longer");
    for (int i = 0; i < 20; ++i) {
        const std::string text = RandomText({}, 1, 6);
        // In mode 1 the length counts steps, not characters: six steps that each give a capital
        // with a small letter make 12.
        EXPECT_LE(text.size(), 12u);
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (std::isupper(static_cast<unsigned char>(text[at]))) {
                // Stops before the next line reads past the end when a capital stands last.
                ASSERT_LT(at + 1, text.size()) << text;
                // The increment takes the small letter together with its capital, so the loop goes
                // on with the next digit or pair.
                EXPECT_TRUE(std::islower(static_cast<unsigned char>(text[++at]))) << text;
            } else {
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[at]))) << text;
            }
        }
    }
}

TEST(RandomInt, StaysInItsRange)
{
    for (int i = 0; i < 200; ++i) {
        const int value = RandomInt(1, 3);
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 3);
    }
    // Both bounds belong to the range, so equal bounds leave one possible value. With the bounds
    // reversed, as in the next line, the result is still not below the first.
    EXPECT_EQ(RandomInt(7, 7), 7);
    EXPECT_GE(RandomInt(5, 0), 5);
}

}  // namespace
