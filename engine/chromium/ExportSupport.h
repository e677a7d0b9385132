// What the definitions of the exports share. Each export is declared in engine/Exports.h with
// the product's signature, so a definition with another signature does not compile.
#pragma once

#include "engine/Exports.h"
#include "engine/chromium/Browser.h"
#include "engine/chromium/EngineText.h"

#include <string>

#define ENGINE_API extern "C" __declspec(dllexport)

namespace rig {

// The view when it is one of the engine's live views, else null.
inline EngineView* Live(EngineView* view)
{
    return Browser::Get().IsLive(view) && Browser::Get().OnEngineThread("a view function") ? view : nullptr;
}

// Runs script in the page without waiting for it.
void RunDetached(EngineView& view, const std::string& script);

}  // namespace rig
