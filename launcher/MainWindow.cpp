/*
 * Creates the panel window with its web view and keeps the recorded visibility in step with it.
 * CreateMainWindow has the form created with its handlers and then runs the message loop. The
 * creation handler places the window, loads the configuration, sets up the view, hooks the window
 * procedure and loads the page, in that order. The show and hide handlers set State().panelVisible
 * before they call UpdateTrimTimer. The steps share their data through State(), Globals() and
 * Config().
 */
#include "launcher/MainWindow.h"

#include "app/Foreground.h"
#include "app/Globals.h"
#include "app/Languages.h"
#include "app/SystemApi.h"
#include "desktop/KeepOnMonitor.h"
#include "desktop/MemoryTrim.h"
#include "launcher/MainWindowMessages.h"
#include "launcher/PageGuard.h"
#include "launcher/PageScheme.h"
#include "launcher/PanelBridge.h"
#include "launcher/ScriptDialogs.h"
#include "launcher/Settings.h"
#include "launcher/WindowCommandIds.h"
#include "launcher/WindowCommands.h"
#include "launcher/WindowRoutines.h"
#include "webview/WebViewRuntime.h"

#include <shellapi.h>

#include <string>

namespace {

constexpr int kPanelWidth = 590;
constexpr int kPanelHeight = 540;
constexpr DWORD kHoverTimeMs = 10;
constexpr int kExitCreateFailed = 1;

// The saved rectangle, centred where values are missing, scaled on a first high-DPI start.
void PlacePanel(HWND window)
{
    RECT bounds{};
    GetWindowRect(window, &bounds);
    PanelPlacementInput input;
    input.currentWidth = bounds.right - bounds.left;
    input.currentHeight = bounds.bottom - bounds.top;
    input.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    input.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    input.dpi = State().dpi;
    const PanelPlacement placement = PlanPanelPlacement(input, CfgSnapshotReader());
    if (placement.firstStartZoom) {
        // Set in memory and written to the stored configuration as well, because LoadConfig runs
        // after this function.
        Config().zoomLevel = *placement.firstStartZoom;
        WriteCfg("zoomLevel", std::to_string(*placement.firstStartZoom));
    }
    // The planned rectangle is kept in Globals(), where OnMainWindowShown finds it when it moves
    // the panel back.
    const SavedPanelRect& rect = Globals().savedPanelRect = placement.rect;
    MoveWindow(window, rect.left, rect.top, rect.width, rect.height, TRUE);
}

// The view, its engine options and storage, the page functions and the engine's callbacks.
bool SetUpMainWebView(HWND window)
{
    InitWebViewRuntime(true, 0, "", false);
    WebView& view = Globals().mainWebView;
    if (!view.Create(window, true))
        return false;
    ApplyPanelSizeLock();
    view.SetNavigationToNewWindowEnable(false);
    // The engine's own drop would open links and texts dropped onto the panel; dropped files
    // reach the window itself.
    view.SetDragDropEnable(false);
    view.SetMemoryCacheEnable(true);
    // The pages load their scripts and styles through the page scheme, which these checks refuse.
    view.SetCspCheckEnable(false);
    ApplyZoomLevel();
    // The file name is appended directly, so webDataFolder must end with a separator.
    view.SetCookieJarFullPath(State().webDataFolder + "cookies.dat");
    view.SetLocalStorageFullPath(State().webDataFolder);
    view.SetDeviceParameter("navigator.platform", "Linux");
    State().webViewReady = 1;
    BindJsFunction("sendMessage", FromProgramPage<ProgramPage::Panel, DispatchPageMessage>, 6);
    // Config().debug is read once, here, so LoadConfig must have run before; a later change does
    // not bind the function.
    if (Config().debug)
        BindJsFunction("Debug", FromProgramPage<ProgramPage::Panel, DispatchDebugMessage>, 5);
    view.OnAlertBox(OnAlertBox);
    view.OnConfirmBox(OnConfirmBox);
    view.OnPromptBox(OnPromptBox);
    view.OnLoadUrlBegin(LoadUrlBeginCallback);
    view.OnNavigation(OnPanelNavigation);
    view.OnCreateView(RefuseNewWindow);
    view.OnURLChanged2(OnPageCommitted);
    view.OnDidCreateScriptContext(OnScriptContextMade);
    view.OnWillReleaseScriptContext(OnScriptContextGone);
    return true;
}

// Dropped files, copy-data messages, mouse tracking and the launcher's own message hook.
void HookMainWindow(HWND window)
{
    Globals().systemHelper.AllowDropAndCopyData(window);
    TRACKMOUSEEVENT& track = Globals().mainMouseTrack;
    track = {sizeof track, TME_HOVER | TME_LEAVE, window, kHoverTimeMs};
    DragAcceptFiles(window, TRUE);
    // SetWindowLongPtrW returns the procedure it replaces, which is kept so that the hook can pass
    // messages on.
    Globals().mainOldWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MainWindowHookEntry)));
    // Explorer broadcasts this message when it creates the taskbar; its number is assigned at run
    // time, so it has to be looked up by name.
    Globals().taskbarCreatedMessageId = RegisterWindowMessageW(L"TaskbarCreated");
}

}  // namespace

bool CreateMainForm()
{
    Form& form = Globals().mainForm;
    // The handlers are set before CreateA so that they are in place when the window is created.
    form.SetOnCreate(OnMainWindowCreated);
    form.SetOnShow(OnMainWindowShown);
    form.SetOnHide(OnMainWindowHidden);
    FormCreateArgsA args;
    args.title = State().programName;
    args.size = MakeSize(kPanelWidth, kPanelHeight);
    args.style = WS_POPUP;
    // A tool window gets no taskbar button and does not appear in the Alt+Tab list.
    args.exStyle = WS_EX_TOOLWINDOW;
    args.noTaskbar = true;
    args.className = State().programName + "Launcher";
    return form.CreateA(args);
}

void CreateMainWindow()
{
    CreateMainForm();
    Globals().app.RunMessageLoop(Globals().mainForm, 0);
}

LRESULT OnMainWindowCreated(HWND window)
{
    State().mainWindow = window;
    Globals().mainForm.AddKeyboardFlags(1 | 2 | 4);
    PlacePanel(window);
    LoadConfig();
    if (!SetUpMainWebView(window)) {
        MsgBox(LangText("tips.creatWinFail"), State().programName, MB_ICONERROR);
        Sys().EndProcess(kExitCreateFailed);
        return 0;
    }
    HookMainWindow(window);
    Globals().mainWebView.LoadUrl(kPanelPageUrl);
    DoWindowCommand(cmd::kShowHide, Config().hidePanelStart ? 0 : 1);
    KeepOnMonitor(window, true);
    // Visibility is read from the window itself, whichever way hidePanelStart sent the command,
    // and has to be set before the timer is updated.
    State().panelVisible = IsWindowVisible(window) ? 1 : 0;
    UpdateTrimTimer();
    Globals().mainWindowReady = 1;
    return 0;
}

LRESULT OnMainWindowShown(HWND)
{
    const HWND window = State().mainWindow;
    // Going topmost first lifts the panel over other windows; the second call then applies the
    // configured state, so with winTop off it comes forward without staying on top.
    SetTopmost(window, true);
    SetTopmost(window, Config().winTop);
    if (Config().winFollowMouse)
        CentreOnCursor();
    // With winFollowMouse on, this move would undo the centring just done; with edgeHide on, the
    // panel stays where it is.
    if (!Config().edgeHide && !Config().winFollowMouse) {
        const SavedPanelRect& rect = Globals().savedPanelRect;
        Globals().mainForm.Move(rect.left, rect.top, rect.width, rect.height);
    }
    Sys().TakeForeground(window);
    Globals().mainForm.Invalidate(false);
    NotifyPageShown();
    State().panelVisible = 1;
    // Only now does the trim timer see the panel shown and stop.
    UpdateTrimTimer();
    return 0;
}

LRESULT OnMainWindowHidden(HWND)
{
    State().panelVisible = 0;
    NotifyPageHidden();
    UpdateTrimTimer();
    return 0;
}
