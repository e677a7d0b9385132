/*
 * Opens the settings window and prepares its web view. OpenSettings reuses a living window or has
 * CreateSettingsWindow make one; creation then continues in OnSettingsWindowCreated, which places
 * the window, sets up the view, puts the message handler in front and loads the page. The form,
 * the view and the earlier window procedure are kept in Globals(), the window handle in State().
 */
#include "launcher/SettingsWindow.h"

#include "app/Foreground.h"
#include "app/Globals.h"
#include "desktop/WorkerThreads.h"
#include "launcher/PageGuard.h"
#include "launcher/PageScheme.h"
#include "launcher/SettingsBridge.h"
#include "launcher/SettingsPlacement.h"
#include "launcher/SettingsWindowMessages.h"
#include "webview/WebViewRuntime.h"

namespace {

void SetUpSettingsWebView(HWND window)
{
    WebView& view = Globals().settingsWebView;
    view.Create(window, true);
    view.SetNavigationToNewWindowEnable(false);
    view.SetDragDropEnable(false);
    view.SetMemoryCacheEnable(true);
    // The page loads its scripts and styles through the page scheme, which these checks refuse.
    view.SetCspCheckEnable(false);
    // The view exists only from here on, which is why the first placement leaves the zoom out.
    ApplySettingsZoom(State().dpi);
    view.SetCookieJarFullPath(State().webDataFolder + "cookies.dat");
    view.SetLocalStorageFullPath(State().webDataFolder);
    BindJsFunction("sendMessage_set", FromProgramPage<ProgramPage::Settings, DispatchSettingsMessage>, 6);
    if (Config().debug)
        BindJsFunction("Debug_set", FromProgramPage<ProgramPage::Settings, OnDebugSet>, 5);
    view.OnLoadUrlBegin(LoadUrlBeginCallback);
    view.OnNavigation(OnSettingsNavigation);
    view.OnCreateView(RefuseNewWindow);
    view.OnURLChanged2(OnPageCommitted);
    view.OnDidCreateScriptContext(OnScriptContextMade);
    view.OnWillReleaseScriptContext(OnScriptContextGone);
}

}  // namespace

void OpenSettings()
{
    // Messages already waiting are handled first, so the check below sees the form in the state
    // they leave it in.
    ProcessPendingMessages();
    Form& form = Globals().settingsForm;
    if (!form.IsAlive()) {
        CreateSettingsWindow();
        return;
    }
    CentreSettingsWindow();
    ApplySettingsZoom(State().dpi);
    const HWND window = State().settingsWindow;
    ShowWindow(window, SW_SHOWNORMAL);
    SetTopmost(window, true);
    form.Show();
    form.SetFocus();
}

void CreateSettingsWindow()
{
    Form& form = Globals().settingsForm;
    // Set before the form is created, so that the callback is in place when the window comes into
    // being.
    form.SetOnCreate(OnSettingsWindowCreated);
    FormCreateArgsA args;
    args.title = State().programName + "Setting";
    args.size = MakeSize(kSettingsWidth, kSettingsHeight);
    args.style = WS_POPUP | WS_VISIBLE;
    args.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    args.noTaskbar = true;
    args.className = State().programName + "Setting";
    form.CreateA(args);
}

LRESULT OnSettingsWindowCreated(HWND window)
{
    // Has to come first: placing the window reads the handle from State().
    State().settingsWindow = window;
    Globals().settingsForm.AddKeyboardFlags(1 | 2 | 4);
    PlaceSettingsWindow(State().dpi, true, false);
    SetUpSettingsWebView(window);
    Globals().settingsOldWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SettingsViewWndProcEntry)));
    // Loading comes last, so the bound functions and view callbacks exist before the page's
    // scripts run.
    Globals().settingsWebView.LoadFile(kSettingsPageUrl);
    return 0;
}
