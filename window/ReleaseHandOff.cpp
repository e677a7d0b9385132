/*
 * Moves the release of a reference to another thread by posting the object's pointer to a hidden
 * window there, whose procedure releases it. The target thread must have called OfThisThread first
 * and must keep dispatching messages.
 */
#include "window/ReleaseHandOff.h"

#include "core/InnerObject.h"

namespace {

constexpr wchar_t kHandOffClass[] = L"kjReleaseHandOff";
// Only this module posts to its message-only windows.
constexpr UINT kReleaseMessage = WM_APP;

LRESULT CALLBACK HandOffProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kReleaseMessage)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    ReleaseObject(reinterpret_cast<InnerObject*>(lParam));
    return 0;
}

bool RegisterHandOffClass()
{
    // The static initialiser registers the class once for the process, even when several threads
    // arrive together, and its outcome is remembered.
    static const bool registered = [] {
        WNDCLASSEXW handOff{};
        handOff.cbSize = sizeof handOff;
        handOff.lpfnWndProc = HandOffProc;
        handOff.hInstance = GetModuleHandleW(nullptr);
        handOff.lpszClassName = kHandOffClass;
        return RegisterClassExW(&handOff) != 0;
    }();
    return registered;
}

}  // namespace

HWND ReleaseHandOff::OfThisThread()
{
    // One window per thread; after a failed creation, the next call tries again.
    thread_local HWND window = nullptr;
    if (!window && RegisterHandOffClass())
        window = CreateWindowExW(0, kHandOffClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    return window;
}

void ReleaseHandOff::Release(HWND handOff, InnerObject* object)
{
    if (!handOff ||
        !PostMessageW(handOff, kReleaseMessage, 0, reinterpret_cast<LPARAM>(object)))
        ReleaseObject(object);
}
