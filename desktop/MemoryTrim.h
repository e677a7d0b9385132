// While the panel is hidden and "enableActiveMemoryManagement" is on, the launcher's working
// set is emptied at once and every 10 s, so that the idle program can be paged out.
#pragma once

#include <windows.h>

// The window timer's id on the main window.
UINT_PTR TrimTimerId();
// Starts (or restarts) the timer and trims, or stops it, as the panel and the setting stand.
void UpdateTrimTimer();
bool TrimWorkingSet();
