/*
 * Wraps the Win32 timer-queue calls. The timer methods without a queue argument pass a null queue
 * to their OnQueue counterparts, so both kinds share one path. Both kinds of delete turn `wait`
 * into a completion handle and judge the outcome by the same test. No state is kept here: the
 * caller holds the handles.
 */
#include "core/TimerQueue.h"

namespace {

HANDLE Completion(int wait)
{
    // The invalid handle makes the system call block until the callbacks have ended; null, chosen
    // also for a `wait` of 2 or -1, makes it return at once.
    return wait == 1 ? INVALID_HANDLE_VALUE : nullptr;
}

// Without waiting, a timer whose callback is running is deleted once the callback ends.
bool Done(BOOL result)
{
    return result || GetLastError() == ERROR_IO_PENDING;
}

}  // namespace

HANDLE TimerQueue::AddTimer(WAITORTIMERCALLBACK callback, PVOID parameter, DWORD dueMs, DWORD periodMs) const
{
    return AddTimerOnQueue(nullptr, callback, parameter, dueMs, periodMs);
}

bool TimerQueue::ChangeTimer(HANDLE timer, DWORD dueMs, DWORD periodMs) const
{
    return ChangeTimerOnQueue(nullptr, timer, dueMs, periodMs);
}

bool TimerQueue::DeleteTimer(HANDLE* timer, int wait) const
{
    return DeleteTimerOnQueue(nullptr, timer, wait);
}

HANDLE TimerQueue::CreateQueue() const
{
    return CreateTimerQueue();
}

bool TimerQueue::DeleteQueue(HANDLE queue, int wait) const
{
    return Done(DeleteTimerQueueEx(queue, Completion(wait)));
}

HANDLE TimerQueue::AddTimerOnQueue(HANDLE queue, WAITORTIMERCALLBACK callback, PVOID parameter, DWORD dueMs,
                                   DWORD periodMs) const
{
    HANDLE timer = nullptr;
    if (!CreateTimerQueueTimer(&timer, queue, callback, parameter, dueMs, periodMs, WT_EXECUTEDEFAULT))
        return nullptr;
    return timer;
}

bool TimerQueue::ChangeTimerOnQueue(HANDLE queue, HANDLE timer, DWORD dueMs, DWORD periodMs) const
{
    return ChangeTimerQueueTimer(queue, timer, dueMs, periodMs) != FALSE;
}

bool TimerQueue::DeleteTimerOnQueue(HANDLE queue, HANDLE* timer, int wait) const
{
    if (!timer || !*timer)
        return false;
    // On failure the caller's handle stays as it was, so the delete can be tried again.
    if (!Done(DeleteTimerQueueTimer(queue, *timer, Completion(wait))))
        return false;
    *timer = nullptr;
    return true;
}
