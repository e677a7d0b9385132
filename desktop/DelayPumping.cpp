/*
 * Holds the caller for a set time while the thread's messages are still dispatched: a one-shot
 * timer and the message queue are waited on together, and the loop ends when the timer fires, a
 * quit request arrives or the wait fails. CursorStaysFor uses this to compare two cursor readings.
 */
#include "desktop/DelayPumping.h"

#include "app/SystemApi.h"

namespace {

// Indexed by the values of DelayUnit, so the order must match: 2 minutes are 2 * 60000 = 120000
// ms.
constexpr LONGLONG kUnitMs[] = {1, 1000, 60000, 3600000};
constexpr LONGLONG kTicksPerMs = 10000;

class WaitableTimer {
public:
    WaitableTimer() : handle_(CreateWaitableTimerW(nullptr, FALSE, nullptr)) {}
    ~WaitableTimer()
    {
        if (handle_)
            CloseHandle(handle_);
    }
    WaitableTimer(const WaitableTimer&) = delete;
    WaitableTimer& operator=(const WaitableTimer&) = delete;
    HANDLE Get() const { return handle_; }
    // Due once, that many milliseconds from now.
    bool SetDue(LONGLONG ms) const
    {
        LARGE_INTEGER due{};
        // A negative due time counts from now, in units of 100 ns: 5 ms becomes -50000. A positive
        // one would be an absolute date.
        due.QuadPart = -kTicksPerMs * ms;
        return handle_ && SetWaitableTimer(handle_, &due, 0, nullptr, nullptr, FALSE);
    }

private:
    HANDLE handle_;
};

// False when a quit request came; it is posted again.
bool HandlePendingMessages()
{
    MSG message;
    // The queue has to be emptied, because the wait wakes only for input that is new since the
    // last look; a message left behind could sit until another arrives.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

}  // namespace

bool DelayPumping(unsigned amount, DelayUnit unit)
{
    WaitableTimer timer;
    if (!timer.SetDue(static_cast<LONGLONG>(amount) * kUnitMs[static_cast<int>(unit)]))
        return false;
    const HANDLE handle = timer.Get();
    for (;;) {
        const DWORD woken = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0)
            return true;
        if (woken != WAIT_OBJECT_0 + 1 || !HandlePendingMessages())
            return false;
    }
}

bool CursorStaysFor(const POINT& cursor, int delayMs)
{
    if (delayMs >= 1)
        DelayPumping(static_cast<unsigned>(delayMs));
    const auto again = Sys().CursorPos();
    // An unreadable cursor position counts as moved.
    return again && again->x == cursor.x && again->y == cursor.y;
}
