// Item runs: each run is filed in PendingRuns under a new number, then carried out at once, on
// a worker thread of its own ("ThreadRun") or directly: a command window, a "$$" system
// command, or a shell start by the run mode with the priority of its "|pc-N" suffix. Texts are
// program text (code page 936).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// One run as taken out of PendingRuns.
struct PendingRun {
    std::string mode;
    std::string path;
    std::string parameter;
    std::string directory;
};

// False only when the run's worker thread could not be started.
bool RunItem(const std::string& mode, const std::string& path, const std::string& parameter,
             const std::string& directory);
// Takes the run out of PendingRuns and carries it out on this thread; a number that is not
// filed starts nothing.
void RunQueuedItem(int runNumber);
// The worker's routine: carries out the PendingRun it is given and frees it.
DWORD WINAPI ItemRunThread(void* run);
void RunSystemCommand(std::string_view name);
// Sets each "|pc-N" of the mode in rising order, so the highest stays; nothing for id 0.
void ApplyPriorityFromMode(DWORD processId, std::string_view mode);
bool SetProcessPriority(DWORD processId, int level);
