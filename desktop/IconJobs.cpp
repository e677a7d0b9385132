/*
 * Jobs move from waiting_ to making_ with Take and leave with End, which decides what is kept and
 * told. Makings are keyed by job number, not item id, because a new job of an item can be in the
 * making beside a forgotten one. Nothing here locks; callers on several threads must.
 */
#include "desktop/IconJobs.h"

#include <algorithm>

namespace {

auto OfItem(const std::string& id)
{
    return [&id](const IconJob& job) { return job.id == id; };
}

}  // namespace

std::string IconJob::Output() const
{
    return target + "." + std::to_string(number) + ".new";
}

void IconJobs::Request(const std::string& id, const std::string& spec, const std::string& target)
{
    const auto queued = std::find_if(waiting_.begin(), waiting_.end(), OfItem(id));
    if (queued != waiting_.end()) {
        // The waiting job keeps its place and number and takes the newest source.
        queued->spec = spec;
        queued->target = target;
    } else if (!IsMaking(id, false)) {
        waiting_.push_back({id, spec, target, ++lastNumber_});
    }
}

void IconJobs::Forget(const std::string& id)
{
    std::erase_if(waiting_, OfItem(id));
    for (auto& [number, making] : making_) {
        if (making.id == id)
            making.forgotten = true;
    }
}

std::optional<IconJob> IconJobs::Take()
{
    if (waiting_.empty())
        return std::nullopt;
    IconJob job = std::move(waiting_.front());
    waiting_.pop_front();
    making_[job.number] = {job.id, false};
    return job;
}

IconJobEnd IconJobs::End(const IconJob& job, bool made)
{
    const auto found = making_.find(job.number);
    // An unknown number gives an end that neither keeps the picture nor tells the page.
    if (found == making_.end())
        return {};
    const bool forgotten = found->second.forgotten;
    // Erased before the checks below, or the job would count itself as still in the making and
    // never tell.
    making_.erase(found);
    return {made && !forgotten, !IsWaiting(job.id) && !IsMaking(job.id, true), forgotten};
}

IconNotice IconJobEnd::Notice(bool placed) const
{
    if (!tells)
        return IconNotice::None;
    return placed || forgotten ? IconNotice::AskAgain : IconNotice::NoPicture;
}

bool IconJobs::IsWaiting(const std::string& id) const
{
    return std::any_of(waiting_.begin(), waiting_.end(), OfItem(id));
}

// With `counted`, forgotten makings count too: each of them still ends, and the last to end tells.
bool IconJobs::IsMaking(const std::string& id, bool counted) const
{
    return std::any_of(making_.begin(), making_.end(), [&](const auto& entry) {
        return entry.second.id == id && (counted || !entry.second.forgotten);
    });
}
