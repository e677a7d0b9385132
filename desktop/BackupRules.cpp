/*
 * Pure decisions over names, time texts and digests, without file access; the caller gathers the
 * values and acts on the answers.
 */
#include "desktop/BackupRules.h"

bool IsBackupName(std::string_view name)
{
    return !name.empty() && name.front() != '.';
}

std::string BackupFileName(std::string_view stamp)
{
    return "JDB-" + std::string(stamp) + ".json";
}

std::optional<std::size_t> PickBackupByAge(const std::vector<BackupCandidate>& candidates, bool newest)
{
    std::optional<std::size_t> picked;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // The texts run year first in fixed widths, so their order is the times' order.
        const std::string& created = candidates[i].created;
        // The strict comparison keeps the first of equals. An empty time sorts before any real
        // one, so it counts as the oldest.
        if (!picked || (newest ? created > candidates[*picked].created : created < candidates[*picked].created))
            picked = i;
    }
    return picked;
}

bool BackupNeeded(std::string_view newestDigest, std::string_view dataDigest, const ByteArray& newest,
                  const ByteArray& data)
{
    // Two failed digests would compare as equal, so the bytes decide here.
    if (newestDigest.empty() || dataDigest.empty())
        return newest != data;
    return newestDigest != dataDigest;
}
