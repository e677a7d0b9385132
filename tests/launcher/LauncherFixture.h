// What the launcher's Windows tests share: a fresh set of global objects, the recording system
// interface, the stand-in engine reset, and a program folder of the test's own under the
// scratch folder, with the state a start would have filled in.
#pragma once

#include "../app/RecordingSystemApi.h"
#include "app/Globals.h"
#include "engine/StandIn.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

class LauncherFixture : public ::testing::Test {
protected:
    LauncherFixture();
    ~LauncherFixture() override;

    // A value in the test's "cfg.ini", written without the launcher's own writer.
    void SetCfg(const char* key, const char* value) const;
    // The raw value in "cfg.ini"; "<missing>" when absent.
    std::string StoredCfg(const char* key) const;
    // The whole file as bytes; empty when missing.
    static std::string FileText(const std::string& path);
    static void WriteBytes(const std::string& path, const std::string& bytes);
    static bool FileExists(const std::string& path);

    // The main window made as the start routine makes it; destroyed with the fixture.
    HWND CreatePanel();

    std::vector<std::string> Engine(const std::string& prefix = {}) const;

    ScopedGlobals globals;
    RecordingSystemApi system;
    std::string folder;  // the program folder, with a trailing "\"
};

// Handles every message waiting in the thread's queue.
void PumpMessages();
