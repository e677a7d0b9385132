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

TEST(TimerQueue, PeriodicTimerFiresAtOnceThenEvery100Ms)
{
    TimerQueue queue;
    std::atomic<int> ticks{0};
    HANDLE timer = queue.AddTimer(CountTick, &ticks, 0, 100);
    ASSERT_NE(timer, nullptr);
    Sleep(50);
    EXPECT_GE(ticks.load(), 1);
    Sleep(500);
    ASSERT_TRUE(queue.DeleteTimer(&timer, 1));
    EXPECT_EQ(timer, nullptr);
    // 0, 100, ..., 500 ms: six ticks, with room for a slow scheduler.
    EXPECT_GE(ticks.load(), 4);
    EXPECT_LE(ticks.load(), 7);
    int after = ticks.load();
    Sleep(250);
    EXPECT_EQ(ticks.load(), after);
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
