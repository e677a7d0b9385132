// What the desktop tests share: the launcher's fixture with the panel made hidden, the shell
// start answered with a process of the test's own, and the tools' folder.
#pragma once

#include "LauncherFixture.h"

#include <string>

class DesktopFixture : public LauncherFixture {
protected:
    DesktopFixture();

    // The shell start succeeds and hands out a handle of this process, so priorities apply.
    void AnswerWithOwnProcess();
    // The system folder as the launcher's tools are started from, in UTF-8.
    static std::string SystemFolder();
    // A file beside the test program.
    static std::string BesideTests(const char* name);
};
