// A message-only window of one thread that releases the inner objects posted to it. A
// reference dropped on another thread goes through it, so that a last release, and all it
// frees (window-table entries, GDI objects, child objects), runs on the thread that owns the
// object's windows.
#pragma once

#include <windows.h>

class InnerObject;

class ReleaseHandOff {
public:
    // The calling thread's hand-off window, made at the first call; null when none can be made.
    static HWND OfThisThread();
    // Posts the release of one reference on `object` to the window's thread; without a window
    // to take it (its thread has ended), releases on the calling thread.
    static void Release(HWND handOff, InnerObject* object);
};
