// A wait that keeps the UI thread's windows alive: messages that arrive meanwhile are handled,
// so window procedures, timers and page calls can run again inside the wait.
#pragma once

#include <windows.h>

enum class DelayUnit { Milliseconds = 0, Seconds = 1, Minutes = 2, Hours = 3 };

// True when the time passed; false when no timer could be made, or when the program was asked
// to quit (the request is posted again for the outer loop).
bool DelayPumping(unsigned amount, DelayUnit unit = DelayUnit::Milliseconds);

// Whether the cursor is still at `cursor` after the delay (none below 1 ms), read again at the end.
bool CursorStaysFor(const POINT& cursor, int delayMs);
