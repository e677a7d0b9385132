// Both windows keep their own page. Each view refuses every navigation to another address,
// whatever starts it (a link, a script, a redirect, an address dropped onto it, a frame inside
// the page: the engine asks about those too), and the functions bound into the pages answer
// only while the program's views show its own pages, and only calls made in the view that shows
// the function's page. The engine makes a new execution for every call, so the caller is known
// by the view its execution belongs to, never by the execution itself.
#pragma once

#include "launcher/PageSchemeRoute.h"
#include "webview/EngineTypes.h"
#include "webview/WebViewRuntime.h"

// The navigation handlers of the main and the settings view: true lets the navigation go on;
// a refused one leaves the shown page as it was.
bool OnPanelNavigation(EngineView* view, void* parameter, int navigationType, EngineString* url);
bool OnSettingsNavigation(EngineView* view, void* parameter, int navigationType, EngineString* url);

// The create-view handler of both views: no window is made. Turning the engine's new windows
// off only keeps links and forms in their frame; a script's window.open makes a window of the
// engine's own unless this handler answers none (content/browser/WebPageImpl.cpp,
// createWkeView), and such a window's script could call the opener's functions.
EngineView* RefuseNewWindow(EngineView* view, void* parameter, int navigationType, const EngineString* url,
                            const void* features);

// The script-context handlers of both views. The engine tells of every frame's context as it is
// made, before any script of the frame runs, and as it goes (content/browser/
// WebFrameClientImpl.cpp). With the engine's checks off a document in a frame inside the page
// reaches the page's functions through `parent`, and its calls come with the page's own view:
// while any frame inside a page has a context, no call of that page is answered. A
// main-frame document has its context made after it commits (wkeOnURLChanged2); one made with
// no commit before it is a document the page's address did not load (the text of a
// javascript: address), which gets no answers either, and the view loads its page again.
void OnPageCommitted(EngineView* view, void* parameter, EngineFrame* frame, const EngineString* url);
void OnScriptContextMade(EngineView* view, void* parameter, EngineFrame* frame, void* context, int extensionGroup,
                         int worldId);
void OnScriptContextGone(EngineView* view, void* parameter, EngineFrame* frame, void* context, int worldId);

// True while each view of the program shows its own page, or no page yet. A bound call does
// not name the view it comes from, so every view that could be calling is asked.
bool ViewsShowProgramPages();

// True when the call's execution belongs to the view of the page, that view shows the page and
// no frame inside it has a context.
bool CallsFromViewOf(ScriptState state, ProgramPage page);

// The bound call of the page's function handed to the handler while the views show the
// program's pages and the call comes from the view of that page; otherwise nothing is done and
// the caller gets undefined.
ScriptValue CallFromProgramPage(ScriptState state, ProgramPage page, BoundHandler handler);

// The handler as it is bound into the page.
template <ProgramPage page, BoundHandler handler>
ScriptValue FromProgramPage(ScriptState state)
{
    return CallFromProgramPage(state, page, handler);
}
