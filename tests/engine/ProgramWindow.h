// The windows of a program that a test started.
#pragma once

#include <windows.h>

#include <string_view>

namespace programwindow {

struct Search {
    DWORD processId;
    bool other;
    HWND window;
};

inline BOOL CALLBACK TakeVisibleWindow(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (processId == search.processId && IsWindowVisible(window) && (std::wstring_view(name) == L"OrviLauncher") != search.other) {
        search.window = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window of the process whose class is (or, with `other`, is not) the
// panel's; null while it has none.
inline HWND VisibleWindow(DWORD processId, bool other)
{
    Search search{processId, other, nullptr};
    EnumWindows(TakeVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.window;
}

}  // namespace programwindow
