// The launcher from process start to its main window: the global objects and the start routine
// with the icon-making command line and the single-instance rule. The exit routine is window
// command 1004 (WindowCommands.h).
#pragma once

#include <cstdint>
#include <string>

// Builds the global objects, runs the start routine and ends the process with code 0.
void ProgramEntry();
void ProgramMain();
// Returns only when the main window phase ends (it does not in practice).
void StartUp();
// Steps 1 to 4 of the start routine: the program, its folders, the UI language and the
// folder's CRC-32.
void FillAppState();
std::string DetectSystemLanguage();
// Serves "createCacheIcon <icon source> <png path>" and ends the process; returns for any
// other command line.
void RunCommandLineMode();
std::uintptr_t StartGdiplus(int version = 1);
