#include "core/TimerQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Every wait here ends as soon as what it waits for has happened; the bound only keeps a fault
// from hanging the run.
constexpr ULONGLONG kWaitMs = 30000;

template <typename Condition>
bool WaitFor(Condition condition)
{
    const ULONGLONG end = GetTickCount64() + kWaitMs;
    while (!condition()) {
        if (GetTickCount64() > end)
            return false;
        Sleep(5);
    }
    return true;
}

void CALLBACK CountTick(PVOID parameter, BOOLEAN)
{
    ++*static_cast<std::atomic<int>*>(parameter);
}

// Signals that it runs, then runs on until it is let go.
struct SlowCallback {
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> finished{false};
    ~SlowCallback()
    {
        CloseHandle(started);
        CloseHandle(release);
    }

    static void CALLBACK Run(PVOID parameter, BOOLEAN)
    {
        auto* self = static_cast<SlowCallback*>(parameter);
        SetEvent(self->started);
        WaitForSingleObject(self->release, static_cast<DWORD>(kWaitMs));
        self->finished = true;
    }
};

// Keeps the time of each of the first ticks.
struct TickTimes {
    static constexpr int kKept = 256;
    std::atomic<int> count{0};
    std::atomic<ULONGLONG> at[kKept] = {};

    static void CALLBACK Run(PVOID parameter, BOOLEAN)
    {
        auto* self = static_cast<TickTimes*>(parameter);
        int n = self->count++;
        if (n < kKept)
            self->at[n] = GetTickCount64();
    }

    int Between(ULONGLONG from, ULONGLONG to) const
    {
        int ticks = 0;
        for (int i = 0; i < std::min(count.load(), kKept); ++i)
            ticks += at[i] >= from && at[i] < to;
        return ticks;
    }
};

TEST(TimerQueue, PeriodicTimerFiresAtOnceThenEvery100Ms)
{
    TimerQueue queue;
    // Due at once with a period of a minute: a first tick within the wait came at once.
    std::atomic<int> once{0};
    HANDLE first = queue.AddTimer(CountTick, &once, 0, 60000);
    ASSERT_NE(first, nullptr);
    // Every 100 ms beside every 300 ms on the same queue: a moment of load on the machine delays
    // both alike, so over the same span their ticks keep the ratio of their periods.
    TickTimes fast, slow;
    HANDLE timer = queue.AddTimer(TickTimes::Run, &fast, 0, 100);
    ASSERT_NE(timer, nullptr);
    HANDLE beside = queue.AddTimer(TickTimes::Run, &slow, 0, 300);
    ASSERT_NE(beside, nullptr);
    EXPECT_TRUE(WaitFor([&] { return once > 0; })) << "the first tick did not come at once";
    ASSERT_TRUE(WaitFor([&] { return slow.at[4] != 0; }));
    // Three periods of the slow timer hold nine of the fast one, give or take a tick at each end.
    const int ticks = fast.Between(slow.at[1], slow.at[4]);
    EXPECT_GE(ticks, 6);
    EXPECT_LE(ticks, 12);

    ASSERT_TRUE(queue.DeleteTimer(&timer, 1));
    EXPECT_EQ(timer, nullptr);
    // The deleted timer stays silent while the one beside it ticks three times more, in which
    // time it would have ticked some nine times.
    const int after = fast.count.load();
    const int besideBefore = slow.count.load();
    ASSERT_TRUE(WaitFor([&] { return slow.count >= besideBefore + 3; }));
    EXPECT_EQ(fast.count.load(), after);
    ASSERT_TRUE(queue.DeleteTimer(&beside, 1));
    ASSERT_TRUE(queue.DeleteTimer(&first, 1));
}

TEST(TimerQueue, SecondDeleteOfClearedHandleFails)
{
    TimerQueue queue;
    std::atomic<int> ticks{0};
    HANDLE timer = queue.AddTimer(CountTick, &ticks, 10000, 0);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(queue.ChangeTimer(timer, 20000, 0));
    ASSERT_TRUE(queue.DeleteTimer(&timer));
    EXPECT_EQ(timer, nullptr);
    EXPECT_FALSE(queue.DeleteTimer(&timer));
    EXPECT_EQ(ticks.load(), 0);
}

class TimerQueueWait : public testing::TestWithParam<int> {};

TEST_P(TimerQueueWait, OnlyFlagOneWaitsForRunningCallback)
{
    TimerQueue queue;
    SlowCallback slow;
    HANDLE timer = queue.AddTimer(SlowCallback::Run, &slow, 0, 0);
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(WaitForSingleObject(slow.started, static_cast<DWORD>(kWaitMs)), WAIT_OBJECT_0);
    // The callback ends only once let go: after the delete, unless the delete waits for it, in
    // which case it is let go a moment later from another thread.
    std::thread letGo;
    if (GetParam() == 1)
        letGo = std::thread([&slow] {
            Sleep(300);
            SetEvent(slow.release);
        });
    // Whether it waited or not, the delete is done and the handle cleared.
    EXPECT_TRUE(queue.DeleteTimer(&timer, GetParam()));
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(slow.finished.load(), GetParam() == 1);
    SetEvent(slow.release);
    if (letGo.joinable())
        letGo.join();
    EXPECT_TRUE(WaitFor([&] { return slow.finished.load(); }));
}

INSTANTIATE_TEST_SUITE_P(Flags, TimerQueueWait, testing::Values(0, 1, 2));

TEST(TimerQueue, OwnQueueTimers)
{
    TimerQueue queue;
    HANDLE own = queue.CreateQueue();
    ASSERT_NE(own, nullptr);
    std::atomic<int> ticks{0};
    // Due in ten minutes until changed to now: a tick within the wait comes from the change.
    HANDLE timer = queue.AddTimerOnQueue(own, CountTick, &ticks, 600000, 0);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(queue.ChangeTimerOnQueue(own, timer, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return ticks > 0; }));
    // After a delete that waits for a running callback, no tick can come any more: it fired once.
    ASSERT_TRUE(queue.DeleteTimerOnQueue(own, &timer, 1));
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(ticks.load(), 1);
    EXPECT_TRUE(queue.DeleteQueue(own, 1));
}

}  // namespace
