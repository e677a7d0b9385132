// The decisions of the data-file backups: which files count, which is newest or oldest, and
// whether the data changed since the newest copy.
#pragma once

#include "core/ByteArray.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxBackups = 10;

// A name the backup folder's "*.json" search returned that counts as a backup: dot-named files
// are someone else's and are neither counted nor pruned.
bool IsBackupName(std::string_view name);

// "JDB-" + the stamp ("yyyyMMdd_hhmmss") + ".json".
std::string BackupFileName(std::string_view stamp);

struct BackupCandidate {
    std::string path;
    std::string created;  // "yyyy-MM-dd HH:mm:ss" local time, or empty when unknown
};

// The index of the latest (newest) or earliest creation time; the first found among equals.
std::optional<std::size_t> PickBackupByAge(const std::vector<BackupCandidate>& candidates, bool newest);

// Whether the data differs from the newest copy: by their digests, or byte for byte when
// either digest could not be made.
bool BackupNeeded(std::string_view newestDigest, std::string_view dataDigest, const ByteArray& newest,
                  const ByteArray& data);
