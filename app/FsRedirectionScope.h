// File-system redirection of a 32-bit program on 64-bit Windows switched off on the calling
// thread for the scope, and the previous state restored.
#pragma once

#include "app/Globals.h"

class FsRedirectionScope {
public:
    FsRedirectionScope() : switched_(Globals().systemHelper.DisableFsRedirection(&previous_) != FALSE) {}
    ~FsRedirectionScope()
    {
        if (switched_)
            Globals().systemHelper.RevertFsRedirection(previous_);
    }
    FsRedirectionScope(const FsRedirectionScope&) = delete;
    FsRedirectionScope& operator=(const FsRedirectionScope&) = delete;

private:
    PVOID previous_ = nullptr;
    bool switched_;
};
