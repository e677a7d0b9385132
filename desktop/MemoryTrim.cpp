/*
 * Runs a window timer that trims the process's working set. UpdateTrimTimer decides from the
 * current state whether the timer runs, and each tick reaches TrimWorkingSet through OnTrimTimer.
 */
#include "desktop/MemoryTrim.h"

#include "app/Globals.h"
#include "app/SystemApi.h"

namespace {

constexpr char kTrimTimerName[] = "{26B59C7D-99A8-4918-8AF6-3E32967D4426}";
constexpr UINT kTrimPeriodMs = 10000;

void CALLBACK OnTrimTimer(HWND, UINT, UINT_PTR, DWORD)
{
    TrimWorkingSet();
}

}  // namespace

UINT_PTR TrimTimerId()
{
    return reinterpret_cast<UINT_PTR>(kTrimTimerName);
}

void UpdateTrimTimer()
{
    if (!Globals().mainForm.IsAlive())
        return;
    const HWND panel = State().mainWindow;
    if (!State().panelVisible && Config().enableActiveMemoryManagement) {
        // Setting a timer again under the same window and id replaces it, so repeated calls never
        // stack timers.
        SetTimer(panel, TrimTimerId(), kTrimPeriodMs, OnTrimTimer);
        TrimWorkingSet();
    } else {
        KillTimer(panel, TrimTimerId());
    }
}

bool TrimWorkingSet()
{
    return Sys().TrimWorkingSet();
}
