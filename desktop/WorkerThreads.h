// Starting a worker thread and, when asked, waiting for it while the calling thread keeps
// handling its window messages.
#pragma once

#include <windows.h>

#include <optional>

using ThreadRoutine = DWORD(WINAPI*)(void* argument);

struct ThreadStartOptions {
    bool wait = false;
    // While waiting, the calling thread's messages are handled every 15 ms.
    bool pump = false;
    std::optional<DWORD> waitLimitMs;
    // Out: the thread's handle while it runs on (closed and null once it ended or when not
    // asked for), its exit code once it ended, its id.
    HANDLE* handle = nullptr;
    DWORD* exitCode = nullptr;
    DWORD* threadId = nullptr;
    bool suspended = false;
    SIZE_T stackSize = 0;
};

// Whether the thread was made and, when waited for, the wait ended without failing.
bool StartThreadAndWait(ThreadRoutine routine, void* argument, const ThreadStartOptions& options = {});
// Handles every message waiting in the thread's queue but WM_QUIT, which stays there.
void ProcessPendingMessages();
