/*
 * Routes numbered commands to a web view. An id is offered first to the editing commands and then
 * to the page commands, and the bool result tells the caller whether it was used up. The settings
 * window tries this route before its own close command, as DoWindowCommand does for the main
 * window.
 */
#include "launcher/ViewCommands.h"

#include "app/Globals.h"
#include "launcher/WindowCommandIds.h"

namespace {

// The editing commands 1101 to 1107 on a view; false for any other id.
bool RunEditCommand(WebView& view, int id)
{
    switch (id) {
    case cmd::kUndo:
        view.EditorUndo();
        return true;
    case cmd::kCut:
        view.EditorCut();
        return true;
    case cmd::kCopy:
        view.EditorCopy();
        return true;
    case cmd::kPaste:
        view.EditorPaste();
        return true;
    case cmd::kDelete:
        view.EditorDelete();
        return true;
    case cmd::kSelectAll:
        view.EditorSelectAll();
        return true;
    case cmd::kDeleteAll:
        // Delete acts on the selection, so everything has to be selected first.
        view.EditorSelectAll();
        view.EditorDelete();
        return true;
    default:
        return false;
    }
}

// Reload (2001) and the developer tools (2002) on a view; false for any other id.
bool RunPageCommand(WebView& view, int id)
{
    if (id == cmd::kReload) {
        view.Reload();
        return true;
    }
    if (id == cmd::kDevTools) {
        // The path is joined without a separator because programFolder already ends in a
        // backslash.
        view.SetDebugConfig("showDevTools", State().programFolder + "front_end\\inspector.html");
        return true;
    }
    return false;
}

}  // namespace

bool RunViewCommand(WebView& view, int id)
{
    // The second group is tried only when the first did not know the id, so one id runs at most
    // one command.
    return RunEditCommand(view, id) || RunPageCommand(view, id);
}

void DoSettingsCommand(int id)
{
    if (RunViewCommand(Globals().settingsWebView, id))
        return;
    if (id == cmd::kExit) {
        // The form disappears at once, while the close is posted and handled later from the
        // message queue, after this command has returned.
        Globals().settingsForm.Visible(false);
        PostMessageW(State().settingsWindow, WM_CLOSE, 0, 0);
    }
}
