/*
 * Runs the system helper against real Windows: routine lookup, screen DPI, window message filters
 * and path tests. For the filters, a probe library takes the place of user32 and reports the calls
 * it received.
 */
#include "core/SysHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SysHelper, LooksUpUser32RoutinesByName)
{
    SysHelper helper;
    EXPECT_NE(helper.GetUser32Proc("MessageBoxW"), nullptr);
    EXPECT_EQ(helper.GetUser32Proc("NoSuchRoutineAnywhere"), nullptr);
}

TEST(SysHelper, SystemDpiMatchesTheScreenAfterAwareness)
{
    SysHelper helper;
    // Must come before the screen is measured, because Windows reports a scaled DPI to a process
    // that is not aware.
    helper.SetDpiAware();
    HDC dc = GetDC(nullptr);
    int screen = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    EXPECT_GT(helper.GetSystemDpi(), 0);
    EXPECT_EQ(helper.GetSystemDpi(), screen);
}

using ProbeFilterCallsRoutine = int(__cdecl*)(void* window, unsigned* messages, int capacity);

TEST(SysHelper, AllowDropAndCopyDataOnAWindow)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Goes to the real user32 and checks no result; the probe below shows the exact calls.
    SysHelper().AllowDropAndCopyData(window);
    // The filter opens for dropped files, copy data and the two messages a drop sends first,
    // each allowed for this window alone, in that order.
    const HMODULE probe = LoadLibraryW(L"sys_helper_probe.dll");
    ASSERT_NE(probe, nullptr);
    const auto calls = reinterpret_cast<ProbeFilterCallsRoutine>(
        reinterpret_cast<void*>(GetProcAddress(probe, "ProbeFilterCalls")));
    ASSERT_NE(calls, nullptr);
    // The probe exports a routine of the same name as user32, so the helper's lookup finds that
    // one.
    SysHelper(probe, nullptr, nullptr).AllowDropAndCopyData(window);
    unsigned messages[8] = {};
    ASSERT_EQ(calls(window, messages, 8), 4);
    EXPECT_EQ(std::vector<unsigned>(messages, messages + 4), (std::vector<unsigned>{WM_DROPFILES, WM_COPYDATA, 0x49, 0x31}));
    // Where user32 lacks the routine nothing is called.
    SysHelper(GetModuleHandleW(L"kernel32.dll"), nullptr, nullptr).AllowDropAndCopyData(window);
    // The probe's count runs on across calls, so an unchanged 4 means no further call arrived.
    EXPECT_EQ(calls(window, messages, 8), 4);
    DestroyWindow(window);
}

TEST(SysHelper, PathTestsRunWithRedirectionSwitched)
{
    SysHelper helper;
    char folder[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
    char file[MAX_PATH];
    ASSERT_NE(GetTempFileNameA(folder, "sys", 0, file), 0u);
    EXPECT_TRUE(helper.FileExistsNative(file));
    EXPECT_FALSE(helper.DirExistsNative(file));
    EXPECT_TRUE(helper.DirExistsNative(folder));
    // A folder passes the file test too, so that test means "something exists at this path".
    EXPECT_TRUE(helper.FileExistsNative(folder));
    DeleteFileA(file);
    EXPECT_FALSE(helper.FileExistsNative(file));

    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    PVOID previous = nullptr;
    BOOL off = helper.DisableFsRedirection(&previous);
    if (!wow64) {
        EXPECT_FALSE(off) << "only a 32-bit process on 64-bit Windows has redirection";
    }
    // Reverting must succeed exactly when disabling did. It also restores this thread's
    // redirection for whatever runs next.
    EXPECT_EQ(helper.RevertFsRedirection(previous), off);
}

}  // namespace
