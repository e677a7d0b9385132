// A folder of the running test's own below the scratch folder: `area`, then the test's suite
// and name, emptied and made afresh.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline std::filesystem::path FreshTestFolder(const char* area)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path path =
        std::filesystem::current_path() / area / (std::string(test->test_suite_name()) + "." + test->name());
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}
