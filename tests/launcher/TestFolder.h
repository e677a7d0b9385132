// A folder of the running test's own below the scratch folder: `area`, then the test's suite
// and name, emptied and made afresh.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

inline std::filesystem::path FreshTestFolder(const char* area)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path path =
        std::filesystem::current_path() / area / (std::string(test->test_suite_name()) + "." + test->name());
    // A run of the same program just before may still hold the old folder's files: Wine's server
    // closes an ended program's handles a little later, seen as "Access denied" on a rerun.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::error_code error;
    while (std::filesystem::remove_all(path, error) == static_cast<std::uintmax_t>(-1)
        && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (error)
        std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}
