// Both windows keep their own page. Each view refuses every navigation to another address,
// whatever starts it (a link, a script, a redirect, an address dropped onto it), and the
// functions bound into the pages answer only while the program's views show its own pages, and
// only the main frame of their own page: the engine binds them into every page and every frame
// of it, so any page a view came to show, or a frame inside the program's page, could call them.
#pragma once

#include "launcher/PageSchemeRoute.h"
#include "webview/EngineTypes.h"
#include "webview/WebViewRuntime.h"

// The navigation handlers of the main and the settings view: true lets the navigation go on;
// a refused one leaves the shown page as it was.
bool OnPanelNavigation(EngineView* view, void* parameter, int navigationType, EngineString* url);
bool OnSettingsNavigation(EngineView* view, void* parameter, int navigationType, EngineString* url);

// True while each view of the program shows its own page, or no page yet. A bound call does
// not name the view it comes from, so every view that could be calling is asked.
bool ViewsShowProgramPages();

// True when the call runs in the main frame of the view that shows the page: the engine hands a
// call the execution state of the frame it runs in.
bool CallsFromMainFrameOf(ScriptState state, ProgramPage page);

// The bound call of the page's function handed to the handler while the views show the
// program's pages and the call comes from the main frame of that page; otherwise nothing is
// done and the caller gets undefined.
ScriptValue CallFromProgramPage(ScriptState state, ProgramPage page, BoundHandler handler);

// The handler as it is bound into the page.
template <ProgramPage page, BoundHandler handler>
ScriptValue FromProgramPage(ScriptState state)
{
    return CallFromProgramPage(state, page, handler);
}
