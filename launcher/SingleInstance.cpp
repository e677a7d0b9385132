/*
 * Detects a running copy through a named event and passes messages between copies through
 * WM_COPYDATA. The sender finds the other main windows by class and title; the receiver compares
 * the tag with its own folder's CRC and shows the panel when asked.
 */
#include "launcher/SingleInstance.h"

#include "app/Globals.h"
#include "app/SystemApi.h"
#include "app/WideText.h"
#include "desktop/EdgeDocking.h"
#include "launcher/InstanceMessage.h"

bool InstanceExists(const std::string& eventName)
{
    // One call decides: two simultaneous starts cannot both find the name free.
    SetLastError(ERROR_SUCCESS);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, ToWide(eventName).c_str());
    const DWORD error = GetLastError();
    // A copy running elevated holds an event that this one may not open: it exists all the same.
    const bool existed = error == ERROR_ALREADY_EXISTS || (!event && error == ERROR_ACCESS_DENIED);
    if (existed) {
        // This handle belongs to the event of the other copy; kept open, it would hold the name
        // after that copy ends.
        if (event)
            CloseHandle(event);
        return true;
    }
    // Any other failure also arrives here, with a null handle, and the start goes on as the first
    // one.
    Globals().instanceEvent = event;
    return false;
}

void SendInstanceMessage(std::string_view command)
{
    const std::string text = BuildInstanceText(command);
    const ULONG_PTR tag = static_cast<ULONG_PTR>(InstanceMessageTag(State().folderCrc));
    for (HWND window : FindWindowsByClass(nullptr, State().programName + "Launcher")) {
        if (GetWindowTitle(window) == State().programName && window != State().mainWindow)
            Sys().SendCopyData(window, tag, text);
    }
}

std::vector<HWND> FindWindowsByClass(HWND parent, const std::string& className)
{
    const std::wstring name = ToWide(className);
    std::vector<HWND> windows;
    // Each search continues after the window found last, and null ends the loop. A null parent
    // searches the top-level windows.
    for (HWND found = nullptr; (found = FindWindowExW(parent, found, name.c_str(), nullptr));)
        windows.push_back(found);
    return windows;
}

std::string GetWindowTitle(HWND window)
{
    // One extra character makes room for the terminating null. The resize then uses the length
    // really copied, so a failed read gives an empty title.
    std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
    return FromWide(title);
}

bool HandleInstanceMessage(LPARAM copyData)
{
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(copyData);
    if (!data)
        return false;
    switch (ClassifyInstanceMessage(data->dwData, data->lpData, data->cbData, State().folderCrc)) {
    case InstanceMessageKind::Foreign:
        return false;
    case InstanceMessageKind::Show:
        TogglePanel(true);
        return true;
    case InstanceMessageKind::Ignored:
        // Recognised but without effect: it is reported as answered so that it does not go on to
        // the window.
        return true;
    }
    return true;
}
