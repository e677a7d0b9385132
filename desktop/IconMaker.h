// Makes item icons on a thread of its own, one after the other, so that the thread answering
// the pages never waits for the shell. The owner's thread takes the ended jobs and puts their
// pictures into place (IconJobs decides which).
#pragma once

#include "desktop/IconJobs.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct EndedIconJob {
    IconJob job;
    IconJobEnd end;
};

class IconMaker {
public:
    // Writes the job's picture to its output; whether it did.
    using Make = std::function<bool(const IconJob& job)>;
    // Called on the maker's thread after each making, to have the owner's thread call TakeEnded
    // (which takes all that ended by then).
    using Notify = std::function<void()>;

    IconMaker(Make make, Notify notify);
    // Ends after the making in hand; the jobs still waiting are dropped.
    ~IconMaker();
    IconMaker(const IconMaker&) = delete;
    IconMaker& operator=(const IconMaker&) = delete;

    void Request(const std::string& id, const std::string& spec, const std::string& target);
    void Forget(const std::string& id);
    // The jobs ended since the last call, in the order they ended.
    std::vector<EndedIconJob> TakeEnded();

private:
    void Work();

    Make make_;
    Notify notify_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    IconJobs jobs_;
    std::vector<std::pair<IconJob, bool>> ended_;
    std::thread worker_;
};
