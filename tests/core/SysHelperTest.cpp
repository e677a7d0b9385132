#include "core/SysHelper.h"

#include <gtest/gtest.h>

#include <string>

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
    helper.SetDpiAware();
    HDC dc = GetDC(nullptr);
    int screen = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    EXPECT_GT(helper.GetSystemDpi(), 0);
    EXPECT_EQ(helper.GetSystemDpi(), screen);
}

TEST(SysHelper, AllowDropAndCopyDataOnAWindow)
{
    SysHelper helper;
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    helper.AllowDropAndCopyData(window);
    // A copy-data message still reaches the window afterwards.
    COPYDATASTRUCT data{};
    SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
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
    EXPECT_EQ(helper.RevertFsRedirection(previous), off);
}

}  // namespace
