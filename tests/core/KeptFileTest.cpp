/*
 * Checks how a file's keep-aside name is built and how a free one is searched for. The search
 * takes its copy and existence checks as callables, so a set of names plays the disk.
 */
#include "core/KeptFile.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(KeptFile, IsBesideItselfUnderWhyAndTheTime)
{
    EXPECT_EQ(KeptFilePath("C:\\Orva\\JDB.json", "damaged", "20261216-153000", 1), "C:\\Orva\\JDB.damaged-20261216-153000.json");
    EXPECT_EQ(KeptFilePath("C:\\Orva\\JDB.json", "damaged", "20261216-153000", 2), "C:\\Orva\\JDB.damaged-20261216-153000-2.json");
    EXPECT_EQ(KeptFilePath("C:\\Orva\\JDB.json", "damaged", "20261216-153000", 12), "C:\\Orva\\JDB.damaged-20261216-153000-12.json");
    EXPECT_EQ(KeptFilePath("C:\\Orva\\cfg.ini", "doubted", "20261216-153000", 1), "C:\\Orva\\cfg.doubted-20261216-153000.ini");
    // The dot in the folder name starts no extension, so the suffix goes at the very end.
    EXPECT_EQ(KeptFilePath("C:\\v1.2\\data", "doubted", "20261216-153000", 3), "C:\\v1.2\\data.doubted-20261216-153000-3");
    EXPECT_EQ(KeptFilePath("a.b.ini", "doubted", "s", 1), "a.b.doubted-s.ini");
}

TEST(KeptFile, TakesTheFirstFreeNameAndNeverReplacesOne)
{
    std::set<std::string> files{"x.doubted-s.ini", "x.doubted-s-2.ini"};
    const auto exists = [&](const std::string& path) { return files.count(path) > 0; };
    // Inserting a name already present yields false, like a copy that refuses to overwrite.
    const auto copy = [&](const std::string&, const std::string& kept) { return files.insert(kept).second; };
    EXPECT_EQ(KeepUnderFreeName("x.ini", "doubted", "s", copy, exists), "x.doubted-s-3.ini");
    // A keep that fails for another reason than a taken name is not tried again.
    int tries = 0;
    const auto failing = [&](const std::string&, const std::string&) { return ++tries, false; };
    EXPECT_EQ(KeepUnderFreeName("x.ini", "doubted", "s", failing, exists), "");
    EXPECT_EQ(tries, 1);
    // Attempts 1 to 3 are taken by now. Filling the rest exhausts the search, which then returns
    // an empty name.
    for (int attempt = 4; attempt <= kKeptNameAttempts; ++attempt)
        files.insert(KeptFilePath("x.ini", "doubted", "s", attempt));
    EXPECT_EQ(KeepUnderFreeName("x.ini", "doubted", "s", copy, exists), "");
}

}  // namespace
