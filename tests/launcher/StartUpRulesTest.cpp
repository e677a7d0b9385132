/*
 * Pins two start-up rules as plain input and result: the interface language chosen for a Windows
 * language id, and the recognition of a command line that asks for an icon file.
 */
#include "launcher/StartUpRules.h"

#include <gtest/gtest.h>

namespace {

struct LanguageCase {
    std::uint16_t langId;
    const char* language;
};

class SystemLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(SystemLanguage, FollowsTheLocalesLanguageId)
{
    EXPECT_EQ(LanguageForLangId(GetParam().langId), GetParam().language);
}

// English is matched by its full id: 0x0409 gives "en", but 0x0809, with the same primary language
// 0x09, falls to "zh-CN" like 0x0411 and 0.
INSTANTIATE_TEST_SUITE_P(
    Ids, SystemLanguage,
    ::testing::Values(LanguageCase{0x0004, "zh-CN"}, LanguageCase{0x0804, "zh-CN"}, LanguageCase{0x1004, "zh-CN"},
                      LanguageCase{0x7804, "zh-CN"}, LanguageCase{0x0404, "zh-TW"}, LanguageCase{0x0C04, "zh-TW"},
                      LanguageCase{0x1404, "zh-TW"}, LanguageCase{0x7C04, "zh-TW"}, LanguageCase{0x0409, "en"},
                      LanguageCase{0x0809, "zh-CN"}, LanguageCase{0x0411, "zh-CN"}, LanguageCase{0, "zh-CN"}));

TEST(CacheIconCommand, TakesExactlyTheWordAnIconSourceAndAPngPath)
{
    const auto command = ParseCacheIconCommand({"createCacheIcon", "C:\\a b\\x.exe", "C:\\out.png"});
    ASSERT_TRUE(command);
    EXPECT_EQ(command->iconSource, "C:\\a b\\x.exe");
    EXPECT_EQ(command->pngPath, "C:\\out.png");
}

// The word is case-sensitive and the count must be exactly three, so two or four arguments fail;
// an empty list must be accepted as input.
TEST(CacheIconCommand, AnyOtherCommandLineStartsTheLauncher)
{
    EXPECT_FALSE(ParseCacheIconCommand({}));
    EXPECT_FALSE(ParseCacheIconCommand({"createCacheIcon", "C:\\x.exe"}));
    EXPECT_FALSE(ParseCacheIconCommand({"createCacheIcon", "C:\\x.exe", "C:\\out.png", "extra"}));
    EXPECT_FALSE(ParseCacheIconCommand({"createcacheicon", "C:\\x.exe", "C:\\out.png"}));
    EXPECT_FALSE(ParseCacheIconCommand({"-AutoStart"}));
}

}  // namespace
