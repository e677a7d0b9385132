/*
 * One worker thread takes waiting jobs, runs make_ without the lock and puts the results in
 * ended_. The mutex guards jobs_, ended_ and stopping_. A finished job still counts as in the
 * making until TakeEnded passes it to End, so Forget can reach it until then.
 */
#include "desktop/IconMaker.h"

#include <utility>

// The worker is the last member declared, so it starts when everything it uses has been
// constructed.
IconMaker::IconMaker(Make make, Notify notify)
    : make_(std::move(make)), notify_(std::move(notify)), worker_([this] { Work(); })
{
}

IconMaker::~IconMaker()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void IconMaker::Request(const std::string& id, const std::string& spec, const std::string& target)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.Request(id, spec, target);
    }
    wake_.notify_one();
}

void IconMaker::Forget(const std::string& id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.Forget(id);
}

std::vector<EndedIconJob> IconMaker::TakeEnded()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<EndedIconJob> ended;
    for (auto& [job, made] : std::exchange(ended_, {})) {
        const IconJobEnd end = jobs_.End(job, made);
        ended.push_back({std::move(job), end});
    }
    return ended;
}

void IconMaker::Work()
{
    for (;;) {
        IconJob job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is tested before sleeping, so a request made while a picture was in
            // the making is not missed.
            wake_.wait(lock, [this] { return stopping_ || jobs_.HasWaiting(); });
            if (stopping_)
                return;
            job = *jobs_.Take();
        }
        bool made = false;
        try {
            made = make_(job);
        } catch (...) {
            // A making that fails in any way is a failed making; the thread goes on.
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_.emplace_back(std::move(job), made);
        }
        // Called with the lock released, so that the callback may itself take it.
        notify_();
    }
}
