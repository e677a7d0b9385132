/*
 * Checks the decisions behind backups without touching the disk: which names count, which
 * candidate is newest or oldest, and whether the data differs from the last copy. Names, times,
 * digests and bytes are passed in directly, so no test depends on another.
 */
#include "desktop/BackupRules.h"

#include <gtest/gtest.h>

namespace {

TEST(BackupRules, DotNamedFilesAreNoBackups)
{
    EXPECT_TRUE(IsBackupName("JDB-20210630_143005.json"));
    EXPECT_FALSE(IsBackupName(".JDB.json"));
    EXPECT_FALSE(IsBackupName(""));
    EXPECT_EQ(BackupFileName("20210630_143005"), "JDB-20210630_143005.json");
}

struct AgeCase {
    std::vector<const char*> times;
    int newest;
    int oldest;
};

class BackupAge : public ::testing::TestWithParam<AgeCase> {};

// Equal times pick index 0 both ways, and an empty time ranks below a real one. The year case sets
// 2020-12-31 against 2021-01-01, where month and day alone would pick the wrong one.
TEST_P(BackupAge, PicksByTheFullDateAndTimeAndTheFirstAmongEquals)
{
    std::vector<BackupCandidate> candidates;
    for (const char* time : GetParam().times)
        candidates.push_back({"p" + std::to_string(candidates.size()), time});
    EXPECT_EQ(PickBackupByAge(candidates, true), static_cast<std::size_t>(GetParam().newest));
    EXPECT_EQ(PickBackupByAge(candidates, false), static_cast<std::size_t>(GetParam().oldest));
}

INSTANTIATE_TEST_SUITE_P(
    Times, BackupAge,
    ::testing::Values(AgeCase{{"2021-06-30 14:30:05"}, 0, 0},
                      AgeCase{{"2021-06-29 14:30:05", "2021-06-30 14:30:05", "2021-06-28 14:30:05"}, 1, 2},
                      AgeCase{{"2020-12-31 23:59:59", "2021-01-01 00:00:00"}, 1, 0},
                      AgeCase{{"2021-01-01 00:00:00", "2021-01-01 00:00:00"}, 0, 0},
                      AgeCase{{"", "2021-01-01 00:00:00"}, 1, 0}));

TEST(BackupRules, NoCandidatesPickNothing)
{
    EXPECT_FALSE(PickBackupByAge({}, true));
}

// Two present digests decide alone: with "x" and "x" the differing bytes a and b count for
// nothing. One empty digest is enough to fall back to the bytes.
TEST(BackupRules, ComparesDigestsOrTheBytesWhenADigestIsMissing)
{
    const ByteArray a{'a'};
    const ByteArray b{'b'};
    EXPECT_FALSE(BackupNeeded("x", "x", a, b));
    EXPECT_TRUE(BackupNeeded("x", "y", a, a));
    EXPECT_TRUE(BackupNeeded("", "", {}, a));
    EXPECT_FALSE(BackupNeeded("", "", a, a));
    EXPECT_TRUE(BackupNeeded("x", "", a, b));
}

}  // namespace
