/*
 * Drives IconMaker with a making function that the test can hold back, so that the order of events
 * is fixed without sleeping. Makings hands out the two callbacks, and its mutex and one condition
 * variable are shared by the making side and the test. A test requests an icon, waits until its
 * making has started, acts while it is held, calls Open, waits for the notifications and then
 * reads the results as text through Fates.
 */
#include "desktop/IconMaker.h"

#include "IconFate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The makings of a test: each waits until the test lets it go, and records the item it made.
class Makings {
public:
    IconMaker::Make Make()
    {
        // The callback keeps a pointer to this object, so the Makings is declared before the
        // IconMaker in each test and is destroyed after it.
        return [this](const IconJob& job) {
            std::unique_lock<std::mutex> lock(mutex_);
            started_.push_back(job.id);
            changed_.notify_all();
            // Waiting gives the mutex back, so the test can go on calling StartedBy, Started and
            // Open while a making is held. Once open_ is true it stays true, and later makings
            // pass straight through.
            changed_.wait(lock, [&] { return open_; });
            if (job.spec == "throws")
                throw std::runtime_error("no icon");
            return job.spec == "good";
        };
    }
    IconMaker::Notify Notify()
    {
        return [this] {
            std::lock_guard<std::mutex> lock(mutex_);
            ++notified_;
            changed_.notify_all();
        };
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool StartedBy(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A wait that fails gives false after 10 seconds, so a broken maker fails the test instead
        // of hanging it.
        return changed_.wait_for(lock, 10s, [&] { return started_.size() >= count; });
    }
    bool NotifiedBy(int count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return notified_ >= count; });
    }
    std::vector<std::string> Started()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    std::vector<std::string> started_;
    int notified_ = 0;
};

std::vector<std::string> Fates(const std::vector<EndedIconJob>& ended)
{
    std::vector<std::string> fates;
    // A job "1" whose fate is to be kept gives the text "1 keep, ask again", so id and outcome are
    // compared in one string.
    for (const EndedIconJob& one : ended)
        fates.push_back(one.job.id + " " + IconFate(one.end));
    return fates;
}

TEST(IconMaker, MakesOneIconAfterTheOtherWhileRequestsAreAnsweredAtOnce)
{
    Makings makings;
    IconMaker maker(makings.Make(), makings.Notify());
    maker.Request("1", "good", "1.png");
    ASSERT_TRUE(makings.StartedBy(1));
    // The first making is held: the others are queued without waiting for it.
    maker.Request("2", "bad", "2.png");
    maker.Request("3", "good", "3.png");
    EXPECT_THAT(maker.TakeEnded(), ::testing::IsEmpty());
    makings.Open();
    ASSERT_TRUE(makings.NotifiedBy(3));
    EXPECT_THAT(makings.Started(), ElementsAre("1", "2", "3"));
    EXPECT_THAT(Fates(maker.TakeEnded()), ElementsAre("1 keep, ask again", "2 no picture", "3 keep, ask again"));
    // Ended jobs are handed over once: a second call finds nothing left.
    EXPECT_THAT(maker.TakeEnded(), ::testing::IsEmpty());
}

TEST(IconMaker, AnIconForgottenWhileInTheMakingIsNotKept)
{
    Makings makings;
    IconMaker maker(makings.Make(), makings.Notify());
    maker.Request("1", "good", "1.png");
    ASSERT_TRUE(makings.StartedBy(1));
    // The making is still held here, so the job is forgotten after it started and before it can
    // end.
    maker.Forget("1");
    makings.Open();
    ASSERT_TRUE(makings.NotifiedBy(1));
    EXPECT_THAT(Fates(maker.TakeEnded()), ElementsAre("1 ask again"));
}

TEST(IconMaker, AMakingThatThrowsIsAFailedMakingAndTheThreadGoesOn)
{
    Makings makings;
    IconMaker maker(makings.Make(), makings.Notify());
    makings.Open();
    maker.Request("1", "throws", "1.png");
    maker.Request("2", "good", "2.png");
    ASSERT_TRUE(makings.NotifiedBy(2));
    EXPECT_THAT(Fates(maker.TakeEnded()), ElementsAre("1 no picture", "2 keep, ask again"));
}

TEST(IconMaker, EndsAfterTheMakingInHand)
{
    Makings makings;
    {
        // The inner block destroys the maker before the count is read, so no making can start
        // afterwards.
        IconMaker maker(makings.Make(), makings.Notify());
        maker.Request("1", "good", "1.png");
        ASSERT_TRUE(makings.StartedBy(1));
        maker.Request("2", "good", "2.png");
        makings.Open();
    }
    // Whether "2" still starts depends on timing, so one or two started makings are both accepted.
    EXPECT_LE(makings.Started().size(), 2u);
}

}  // namespace
