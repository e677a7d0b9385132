/*
 * Keeps one current set of objects behind a pointer, which Globals fills on first use and
 * ScopedGlobals swaps for a while.
 */
#include "app/Globals.h"

namespace {

LauncherGlobals*& Current()
{
    static LauncherGlobals* current = nullptr;
    return current;
}

}  // namespace

LauncherGlobals& Globals()
{
    LauncherGlobals*& current = Current();
    if (!current)
        current = new LauncherGlobals;  // never freed, see Globals.h
    return *current;
}

ScopedGlobals::ScopedGlobals() : own_(std::make_unique<LauncherGlobals>()), previous_(Current())
{
    Current() = own_.get();
}

ScopedGlobals::~ScopedGlobals()
{
    // Runs before own_ is destroyed, so the pointer never refers to a dead set.
    Current() = previous_;
}
