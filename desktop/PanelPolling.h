// Corner showing and edge showing: two 100 ms ticks watch the cursor. A hidden panel in a
// corner of its monitor shows when the cursor is pushed into that corner; a docked panel
// slides in when the cursor rests on its edge. The checks run on the UI thread.
#pragma once

#include <windows.h>

// Starts the corner tick while "deskCornerShow" is on, stops it otherwise.
void SetCornerShowTimer();
// Starts the edge tick once; it keeps running when "edgeHide" goes off and then does nothing.
void SetEdgeShowTimer();
// The check of a tick posted to the main window (wParam its kind, lParam its generation).
void RunPanelPollCheck(WPARAM kind, LPARAM generation);
void CornerShowTick();
void EdgeShowTick();
// The fixed message box when a tick could not be made.
void ReportTimerFailure(bool made);
