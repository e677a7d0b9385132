// The reply of "Appx","get": the installed Store apps as JSON text in UTF-16, so that names and
// paths reach the page whole, asked of PowerShell on a worker thread and kept for five minutes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

// The waiting UI thread keeps handling its messages while the list is built.
std::u16string LoadStoreApps();
// From the cache, or built anew; builds never overlap.
std::u16string GetStoreApps();

// The file name part of the path (PathFindFileName), without its extension unless asked to
// keep it or the path names a folder; a path whose attributes cannot be read, one that does
// not exist among them, counts as a folder.
std::string FileTitle(const std::string& path, bool keepExtension);

// Runs the command line hidden with its standard output and error captured: the output when
// it exits with 0 (true), else the error output (false).
bool RunCaptureOutput(const std::string& commandLine, std::string& output, std::string* errorOutput = nullptr,
                      DWORD* exitCode = nullptr);

// What a build asks of the system: PowerShell's full path, a hidden run that waits, a run with
// its output captured, and the tick count in milliseconds.
struct StoreAppsSystem {
    std::string powerShell;
    std::function<void(const std::string& program, const std::string& parameters)> runHidden;
    std::function<bool(const std::string& commandLine, std::string& output)> capture;
    std::function<std::uint64_t()> now;
};
StoreAppsSystem ProductStoreAppsSystem();

// Another system for the scope, with an empty cache before and after (tests).
class ScopedStoreAppsSystem {
public:
    explicit ScopedStoreAppsSystem(StoreAppsSystem system);
    ~ScopedStoreAppsSystem();
    ScopedStoreAppsSystem(const ScopedStoreAppsSystem&) = delete;
    ScopedStoreAppsSystem& operator=(const ScopedStoreAppsSystem&) = delete;

private:
    StoreAppsSystem previous_;
};
