// The numbered commands a page's web view runs itself, in either window: editing (1101 to
// 1107), reload (2001) and the developer tools (2002); and the settings window's commands,
// which are these and closing the window (1004). Ids in WindowCommandIds.h.
#pragma once

#include "webview/WebView.h"

// Whether the id was one of the view's commands.
bool RunViewCommand(WebView& view, int id);
void DoSettingsCommand(int id);
