// The instance handle for window classes, dialogs, menus and resources; AppObject::Init
// sets it, null until then.
#pragma once

#include <windows.h>

HINSTANCE ModuleInstance();
void SetModuleInstance(HINSTANCE instance);
