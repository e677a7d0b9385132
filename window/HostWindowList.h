// The control-host windows a form lists for the dialog message loop ("ATLWindows" holds the
// list's address): key and mouse messages for their descendants are offered to them first.
#pragma once

#include <windows.h>

#include <vector>

class HostWindowList {
public:
    void Add(HWND window) { windows_.push_back(window); }
    const std::vector<HWND>& Windows() const { return windows_; }

private:
    std::vector<HWND> windows_;
};
