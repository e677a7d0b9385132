// Both windows keep their own page. Each view refuses every navigation to another address,
// whatever starts it (a link, a script, a redirect, an address dropped onto it), and the
// functions bound into the pages answer only while the program's views show its own pages:
// the engine binds them into every page, so any page a view came to show could call them.
#pragma once

#include "webview/EngineTypes.h"
#include "webview/WebViewRuntime.h"

// The navigation handlers of the main and the settings view: true lets the navigation go on;
// a refused one leaves the shown page as it was.
bool OnPanelNavigation(EngineView* view, void* parameter, int navigationType, EngineString* url);
bool OnSettingsNavigation(EngineView* view, void* parameter, int navigationType, EngineString* url);

// True while each view of the program shows its own page, or no page yet. A bound call does
// not name the view it comes from, so every view that could be calling is asked.
bool ViewsShowProgramPages();

// The bound call handed to the handler while the views show the program's pages; otherwise
// nothing is done and the page gets undefined.
ScriptValue CallFromProgramPage(ScriptState state, BoundHandler handler);

// The handler as it is bound into the pages.
template <BoundHandler handler>
ScriptValue FromProgramPage(ScriptState state)
{
    return CallFromProgramPage(state, handler);
}
