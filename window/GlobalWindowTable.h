// The process-wide map from a window handle to the state of the framework object bound to it.
// It holds no reference of its own: entries leave when their windows are unbound. The first
// AppObject::Init creates it; before that, nothing is found and nothing can be entered. It
// lives until the process ends, past every window object.
#pragma once

#include <windows.h>

class WindowState;

class GlobalWindowTable {
public:
    static void Create();
    static WindowState* Find(HWND hwnd);
    static void Enter(HWND hwnd, WindowState* state);
    static void Remove(HWND hwnd);
};
