// The program's own module, where its bitmap, icon and cursor resources lie.
#pragma once

#include <windows.h>

inline HINSTANCE ProgramModule()
{
    return GetModuleHandleW(nullptr);
}
