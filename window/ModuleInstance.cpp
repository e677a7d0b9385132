/*
 * Keeps one process-wide module handle behind a getter and setter.
 */
#include "window/ModuleInstance.h"

namespace {
HINSTANCE g_moduleInstance = nullptr;
}

HINSTANCE ModuleInstance()
{
    return g_moduleInstance;
}

void SetModuleInstance(HINSTANCE instance)
{
    g_moduleInstance = instance;
}
