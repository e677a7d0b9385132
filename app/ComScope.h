// COM on the calling thread for the scope of one call, undone only when this scope started it.
#pragma once

#include <objbase.h>

class ComScope {
public:
    explicit ComScope(DWORD model = COINIT_APARTMENTTHREADED) : started_(SUCCEEDED(CoInitializeEx(nullptr, model))) {}
    ~ComScope()
    {
        if (started_)
            CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool started_;
};
