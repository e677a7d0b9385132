#include "core/TimerQueue.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

void CALLBACK CountTick(PVOID parameter, BOOLEAN)
{
    ++*static_cast<std::atomic<int>*>(parameter);
}

// Signals that it runs, then keeps running for 300 ms.
struct SlowCallback {
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> finished{false};
    ~SlowCallback() { CloseHandle(started); }

    static void CALLBACK Run(PVOID parameter, BOOLEAN)
    {
        auto* self = static_cast<SlowCallback*>(parameter);
        SetEvent(self->started);
        Sleep(300);
        self->finished = true;
    }
};

// Keeps the time of each of the first ticks.
struct TickTimes {
    static constexpr int kKept = 8;
    std::atomic<int> count{0};
    std::atomic<ULONGLONG> at[kKept] = {};

    static void CALLBACK Run(PVOID parameter, BOOLEAN)
    {
        auto* self = static_cast<TickTimes*>(parameter);
        int n = self->count++;
        if (n < kKept)
            self->at[n] = GetTickCount64();
    }
};

TEST(TimerQueue, PeriodicTimerFiresAtOnceThenEvery100Ms)
{
    TimerQueue queue;
    TickTimes ticks;
    ULONGLONG start = GetTickCount64();
    HANDLE timer = queue.AddTimer(TickTimes::Run, &ticks, 0, 100);
    ASSERT_NE(timer, nullptr);
    while (ticks.count < 6 && GetTickCount64() - start < 3000)
        Sleep(10);
    ASSERT_TRUE(queue.DeleteTimer(&timer, 1));
    EXPECT_EQ(timer, nullptr);
    ASSERT_GE(ticks.count.load(), 6);
    // A pool thread may take a moment to start; after that the period holds.
    EXPECT_LT(ticks.at[0] - start, 500u);
    ULONGLONG period = (ticks.at[5] - ticks.at[1]) / 4;
    EXPECT_GE(period, 70u);
    EXPECT_LE(period, 160u);
    int after = ticks.count.load();
    Sleep(250);
    EXPECT_EQ(ticks.count.load(), after);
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
    ASSERT_EQ(WaitForSingleObject(slow.started, 2000), WAIT_OBJECT_0);
    // Whether it waited or not, the delete is done and the handle cleared.
    EXPECT_TRUE(queue.DeleteTimer(&timer, GetParam()));
    EXPECT_EQ(timer, nullptr);
    EXPECT_EQ(slow.finished.load(), GetParam() == 1);
    while (!slow.finished)
        Sleep(10);
}

INSTANTIATE_TEST_SUITE_P(Flags, TimerQueueWait, testing::Values(0, 1, 2));

TEST(TimerQueue, OwnQueueTimers)
{
    TimerQueue queue;
    HANDLE own = queue.CreateQueue();
    ASSERT_NE(own, nullptr);
    std::atomic<int> ticks{0};
    HANDLE timer = queue.AddTimerOnQueue(own, CountTick, &ticks, 10000, 0);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(queue.ChangeTimerOnQueue(own, timer, 0, 0));
    Sleep(150);
    EXPECT_EQ(ticks.load(), 1);
    ASSERT_TRUE(queue.DeleteTimerOnQueue(own, &timer, 1));
    EXPECT_EQ(timer, nullptr);
    EXPECT_TRUE(queue.DeleteQueue(own, 1));
}

}  // namespace
