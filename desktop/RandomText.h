// Random names for temporary and unique files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A number from min to max inclusive; max 0 stands for 2147483647.
int RandomInt(int min, int max);

// The prefix followed by random characters up to the length (10 when absent): digits and small
// letters, or with mode 1 digits, capital-and-small letter pairs and skipped rounds.
std::string RandomText(std::string_view prefix = {}, int mode = 0, std::optional<int> length = std::nullopt);
