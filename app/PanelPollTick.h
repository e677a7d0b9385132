// One 100 ms tick of PanelPollTimers (corner showing or edge showing). Its callback runs on a
// pool thread and only posts a check to the main window; the check runs on the UI thread. At
// most one check of the tick is pending or running, and checks posted for a timer that was
// stopped since are dropped.
#pragma once

#include "core/TimerQueue.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

// The two ticks, as posted with their checks.
enum PanelPollKind : WPARAM { kCornerShowPoll = 1, kEdgeShowPoll = 2 };

class PanelPollTick {
public:
    // `kind` goes with each posted check as its wParam.
    PanelPollTick(const TimerQueue& queue, WPARAM kind);
    // Stops the timer and waits for a callback that still runs.
    ~PanelPollTick();
    PanelPollTick(const PanelPollTick&) = delete;
    PanelPollTick& operator=(const PanelPollTick&) = delete;

    bool IsRunning() const { return timer_ != nullptr; }
    // Posts `message` to `target` every 100 ms from now; false when the timer was refused.
    bool Start(HWND target, UINT message);
    void Stop();
    // For a posted check: runs it unless it is stale, and lets the next check be posted.
    void RunCheck(LPARAM generation, void (*check)());

private:
    static VOID CALLBACK OnPoolTick(PVOID self, BOOLEAN);
    void Post();

    const TimerQueue& queue_;
    const WPARAM kind_;
    HANDLE timer_ = nullptr;
    HWND target_ = nullptr;
    UINT message_ = 0;
    std::atomic<std::uint32_t> generation_{0};
    std::atomic<bool> pending_{false};
};
