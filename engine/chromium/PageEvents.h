// What a view's page reports, turned into the engine's callbacks on the UI thread: the pages
// its frames are to show to the navigation callback, resource requests to the URL-begin
// handler, bound calls to the native functions, dialogs to their handlers, frames to the
// paint-updated callback, and the title, address and load events. The title is the
// document's when it is ready and when it has loaded.
#pragma once

#include "engine/chromium/Browser.h"

#include <optional>
#include <string>

namespace rig {

void OnPageEvent(EngineView& view, const std::string& method, const ProtocolMessage& event);
// The page or the whole browser went away: a load in progress fails.
void OnPageGone(EngineView& view);
// Loads the text (a load's text as engine/EngineRules.h makes it) in the page; a navigation the
// browser refuses finishes as a failed load. The view answers the text as its address until
// the page commits.
void Navigate(EngineView& view, const std::string& text);
// Loads the address the browser shows a page at, leaving the view's address as it is.
void Browse(EngineView& view, const std::string& url);

// The page as it is now, captured at once; nothing when the browser gives no picture.
std::optional<PagePixels> CapturePage(EngineView& view);
// The pictures of the page, as the browser sends them while it changes, start once the view's
// host shows, with the page as it is then: the browser sends none of a page that stays as it
// is, and may have sent its last one before the host showed, or none at all.
void StartPicturesOnceShown(EngineView& view);
// The page's default background: transparent for a transparent view, else the browser's own.
void SendDefaultBackground(EngineView& view);

// The callback registered with that registration function, or null.
const Registration* FindCallback(const EngineView& view, const std::string& registration);

}  // namespace rig
