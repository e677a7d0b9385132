/*
 * Checks the tray's decisions as plain functions of their arguments, with no window or panel. One
 * test maps the picture setting to a file name; the other runs a table of requests and states
 * through PlanTrayUpdate and compares the whole result.
 */
#include "desktop/TrayRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TrayRules, TheSettingPicksOneOfThreePictures)
{
    EXPECT_EQ(std::string(TrayIconFileName(1)), "tray/1.ico");
    EXPECT_EQ(std::string(TrayIconFileName(2)), "tray/2.ico");
    // Zero, a negative number and 3 itself share the third picture, so an out-of-range setting
    // still yields a file name.
    for (int other : {0, 3, -1})
        EXPECT_EQ(std::string(TrayIconFileName(other)), "tray/3.ico") << other;
}

// The first three fields are the arguments of PlanTrayUpdate in order; the last is the result
// expected.
struct UpdateCase {
    std::uint32_t requested;
    bool hide;
    bool added;
    TrayUpdate update;
};

class TrayUpdates : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(TrayUpdates, Plan)
{
    const UpdateCase& c = GetParam();
    EXPECT_EQ(PlanTrayUpdate(c.requested, c.hide, c.added), c.update);
}

// Hiding turns a modify or an add into a delete, whether or not the icon is there. When shown, a
// modify without an icon becomes an add, while an add with one stays an add. The result's flag is
// true beside add and modify, false beside delete.
INSTANTIATE_TEST_SUITE_P(
    Table, TrayUpdates,
    ::testing::Values(UpdateCase{kTrayModify, true, false, {kTrayDelete, false}},
                      UpdateCase{kTrayModify, false, false, {kTrayAdd, true}},
                      UpdateCase{kTrayModify, false, true, {kTrayModify, true}},
                      UpdateCase{kTrayAdd, false, true, {kTrayAdd, true}},
                      UpdateCase{kTrayAdd, true, true, {kTrayDelete, false}},
                      UpdateCase{kTrayDelete, false, true, {kTrayDelete, false}}));

}  // namespace
