// Where a file the program will not save over is kept: beside itself, under a name that tells
// why and when, never over an earlier one.
#pragma once

#include <string>
#include <string_view>

inline constexpr int kKeptNameAttempts = 100;

// The file's path without its extension, then "." `why` ("damaged", "doubted") "-" and the
// stamp ("yyyyMMdd-hhmmss"), from the second attempt on "-" and the attempt's number, then the
// extension.
std::string KeptFilePath(std::string_view path, std::string_view why, std::string_view stamp, int attempt);

// Keeps the file by `keep(path, kept)`, which never replaces a file, under the first name of
// the stamp that `exists(kept)` finds free; the name it was kept under, empty when it could not
// be kept.
template <typename Keep, typename Exists>
std::string KeepUnderFreeName(const std::string& path, std::string_view why, std::string_view stamp, Keep keep,
                              Exists exists)
{
    for (int attempt = 1; attempt <= kKeptNameAttempts; ++attempt) {
        const std::string kept = KeptFilePath(path, why, stamp, attempt);
        if (exists(kept))
            continue;
        if (keep(path, kept))
            return kept;
        // Not for want of a free name: the file cannot be kept at all.
        if (!exists(kept))
            return {};
    }
    return {};
}
