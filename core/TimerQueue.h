// Timers of the system's timer queues; their callbacks run on pool threads. Each operation is
// one system call; a null queue is the process's default queue. A delete waits for a running
// callback only when `wait` is exactly 1 (never from inside that timer's own callback).
#pragma once

#include <windows.h>

class TimerQueue {
public:
    // The new timer; null on failure. A period of 0 fires once.
    HANDLE AddTimer(WAITORTIMERCALLBACK callback, PVOID parameter, DWORD dueMs, DWORD periodMs) const;
    bool ChangeTimer(HANDLE timer, DWORD dueMs, DWORD periodMs) const;
    // On success the caller's handle becomes null; a delete that the system finishes after a
    // running callback counts as done. A null handle is refused without a call.
    bool DeleteTimer(HANDLE* timer, int wait = 0) const;

    HANDLE CreateQueue() const;
    bool DeleteQueue(HANDLE queue, int wait = 0) const;
    HANDLE AddTimerOnQueue(HANDLE queue, WAITORTIMERCALLBACK callback, PVOID parameter, DWORD dueMs,
                           DWORD periodMs) const;
    bool ChangeTimerOnQueue(HANDLE queue, HANDLE timer, DWORD dueMs, DWORD periodMs) const;
    bool DeleteTimerOnQueue(HANDLE queue, HANDLE* timer, int wait = 0) const;
};
