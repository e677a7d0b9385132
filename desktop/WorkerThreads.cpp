/*
 * Starts a thread and, if asked, waits for it, either in one blocking wait or in short steps with
 * the caller's messages handled between them. The thread's handle is closed here once the thread
 * has ended; otherwise HandOut settles who owns it.
 */
#include "desktop/WorkerThreads.h"

#include "app/SystemApi.h"

namespace {

constexpr DWORD kPumpStepMs = 15;

DWORD WaitForThread(HANDLE thread, const ThreadStartOptions& options)
{
    if (!options.pump)
        return WaitForSingleObject(thread, options.waitLimitMs.value_or(INFINITE));
    DWORD waited = 0;
    while (true) {
        const DWORD result = WaitForSingleObject(thread, kPumpStepMs);
        // Counts the steps, not the time spent on messages: a limit of 40 ends after the third
        // step, at 45.
        waited += kPumpStepMs;
        if (result != WAIT_TIMEOUT || (options.waitLimitMs && waited >= *options.waitLimitMs))
            return result;
        ProcessPendingMessages();
    }
}

// The handle goes to the caller when asked for, else it is closed.
void HandOut(HANDLE thread, const ThreadStartOptions& options)
{
    if (options.handle)
        *options.handle = thread;
    else
        CloseHandle(thread);
}

}  // namespace

bool StartThreadAndWait(ThreadRoutine routine, void* argument, const ThreadStartOptions& options)
{
    if (options.handle)
        *options.handle = nullptr;
    DWORD id = 0;
    const HANDLE thread = Sys().StartThread(routine, argument, options.stackSize,
                                            options.suspended ? CREATE_SUSPENDED : 0, &id);
    if (options.threadId)
        *options.threadId = id;
    if (!thread)
        return false;
    if (!options.wait) {
        HandOut(thread, options);
        return true;
    }
    const DWORD result = WaitForThread(thread, options);
    if (result == WAIT_OBJECT_0) {
        if (options.exitCode)
            GetExitCodeThread(thread, options.exitCode);
        CloseHandle(thread);
        return true;
    }
    // After a timeout the thread runs on and the result is still true; exitCode is left untouched.
    HandOut(thread, options);
    return result != WAIT_FAILED;
}

void ProcessPendingMessages()
{
    MSG message;
    // Looks without removing first, so that a WM_QUIT is seen and left in the queue.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_QUIT) {
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(message.wParam));  // it stays for the loop it ends
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}
