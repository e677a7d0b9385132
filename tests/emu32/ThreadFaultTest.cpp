// Faults as a program sees them, on many threads at once. Under 32-bit Wine in the emulator these
// went wrong until the preload library (emu32/) mended them: page faults came as illegal
// instructions, and after a fault's handler returned a thread could be running on another
// thread's data.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 200;

std::atomic<int> g_unexpected{0};
std::atomic<int> g_writes{0};

// Opens the page that faulted, so that the access is made again and succeeds; records what the
// exception said of it.
LONG CALLBACK OpenFaultedPage(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record.NumberParameters < 2) {
        ++g_unexpected;
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (record.ExceptionInformation[0] == 1)
        ++g_writes;
    DWORD old = 0;
    void* address = reinterpret_cast<void*>(record.ExceptionInformation[1]);
    return VirtualProtect(address, 1, PAGE_READWRITE, &old) ? EXCEPTION_CONTINUE_EXECUTION
                                                             : EXCEPTION_CONTINUE_SEARCH;
}

struct Worker {
    int id = 0;
    int wrongData = 0;
    int faults = 0;
};

thread_local int t_ownId = -1;

DWORD WINAPI FaultRepeatedly(void* parameter)
{
    auto* worker = static_cast<Worker*>(parameter);
    t_ownId = worker->id;
    auto* page = static_cast<volatile int*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
    if (!page)
        return 1;
    DWORD old = 0;
    for (int round = 0; round < kRounds; ++round) {
        VirtualProtect(const_cast<int*>(page), 4096, PAGE_NOACCESS, &old);
        if (round % 2)
            *page = round;
        else
            (void)*page;
        ++worker->faults;
        if (t_ownId != worker->id)
            ++worker->wrongData;
    }
    VirtualFree(const_cast<int*>(page), 0, MEM_RELEASE);
    return 0;
}

TEST(ThreadFaults, PageFaultsOnManyThreadsAreAccessViolationsAndKeepEachThreadsData)
{
    g_unexpected = 0;
    g_writes = 0;
    void* handler = AddVectoredExceptionHandler(1, OpenFaultedPage);
    ASSERT_NE(handler, nullptr);
    std::vector<Worker> workers(kThreads);
    std::vector<HANDLE> threads;
    for (int i = 0; i < kThreads; ++i) {
        workers[i].id = i;
        threads.push_back(CreateThread(nullptr, 0, FaultRepeatedly, &workers[i], 0, nullptr));
        ASSERT_NE(threads.back(), nullptr);
    }
    EXPECT_EQ(WaitForMultipleObjects(kThreads, threads.data(), TRUE, 60000), WAIT_OBJECT_0);
    for (HANDLE thread : threads) {
        DWORD code = 99;
        GetExitCodeThread(thread, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(thread);
    }
    RemoveVectoredExceptionHandler(handler);
    EXPECT_EQ(g_unexpected, 0);
    EXPECT_EQ(g_writes, kThreads * kRounds / 2);
    for (const Worker& worker : workers) {
        EXPECT_EQ(worker.faults, kRounds) << "thread " << worker.id;
        EXPECT_EQ(worker.wrongData, 0) << "thread " << worker.id;
    }
}

}  // namespace
