#include "launcher/SettingsWindow.h"

#include "app/Foreground.h"
#include "app/Globals.h"
#include "app/WideText.h"
#include "desktop/WorkerThreads.h"
#include "launcher/PageGuard.h"
#include "launcher/PageScheme.h"
#include "launcher/Settings.h"
#include "launcher/SettingsBridge.h"
#include "launcher/SettingsPageConfig.h"
#include "launcher/SettingsWindowMessages.h"
#include "webview/WebViewRuntime.h"

#include <algorithm>

namespace {

constexpr char kConfigReloadTimerText[] = "{EBC47FE4-620E-49A6-B923-4CB9A375A97E}";
constexpr UINT kConfigReloadDelayMs = 1;

UINT_PTR ConfigReloadTimerId()
{
    return reinterpret_cast<UINT_PTR>(kConfigReloadTimerText);
}

struct WindowBox {
    int left;
    int top;
    int width;
    int height;
};

WindowBox SettingsBox()
{
    RECT bounds{};
    GetWindowRect(State().settingsWindow, &bounds);
    return {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// Centred on the screen when asked; never above or left of it.
void MoveSettingsWindow(WindowBox box, bool centre)
{
    if (centre) {
        box.left = CentredOffset(GetSystemMetrics(SM_CXSCREEN), box.width);
        box.top = CentredOffset(GetSystemMetrics(SM_CYSCREEN), box.height);
    }
    MoveWindow(State().settingsWindow, std::max(0, box.left), std::max(0, box.top), box.width, box.height, TRUE);
}

void ApplySettingsZoom(int dpi)
{
    Globals().settingsWebView.SetZoomFactor(SettingsZoomFactor(dpi));
}

void SetUpSettingsWebView(HWND window)
{
    WebView& view = Globals().settingsWebView;
    view.Create(window, true);
    view.SetNavigationToNewWindowEnable(false);
    view.SetDragDropEnable(false);
    view.SetMemoryCacheEnable(true);
    // The page loads its scripts and styles through the page scheme, which these checks refuse.
    view.SetCspCheckEnable(false);
    ApplySettingsZoom(State().dpi);
    view.SetCookieJarFullPath(State().webDataFolder + "cookies.dat");
    view.SetLocalStorageFullPath(State().webDataFolder);
    BindJsFunction("sendMessage_set", FromProgramPage<DispatchSettingsMessage>, 6);
    if (Config().debug)
        BindJsFunction("Debug_set", FromProgramPage<OnDebugSet>, 5);
    view.OnLoadUrlBegin(LoadUrlBeginCallback);
    view.OnNavigation(OnSettingsNavigation);
}

}  // namespace

void OpenSettings()
{
    ProcessPendingMessages();
    Form& form = Globals().settingsForm;
    if (!form.IsAlive()) {
        CreateSettingsWindow();
        return;
    }
    MoveSettingsWindow(SettingsBox(), true);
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
    State().settingsWindow = window;
    Globals().settingsForm.AddKeyboardFlags(1 | 2 | 4);
    PlaceSettingsWindow(State().dpi, true, false);
    SetUpSettingsWebView(window);
    Globals().settingsOldWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SettingsViewWndProcEntry)));
    Globals().settingsWebView.LoadFile(kSettingsPageUrl);
    return 0;
}

void PlaceSettingsWindow(int dpi, bool centre, bool zoom)
{
    const WindowBox box = SettingsBox();
    MoveSettingsWindow({MulDivRound(box.left, dpi, 96), MulDivRound(box.top, dpi, 96), MulDivRound(box.width, dpi, 96),
                        MulDivRound(box.height, dpi, 96)},
                       centre);
    if (zoom)
        ApplySettingsZoom(dpi);
}

void ScheduleConfigReload()
{
    SetTimer(State().settingsWindow, ConfigReloadTimerId(), kConfigReloadDelayMs, OnConfigReloadTimer);
}

void CALLBACK OnConfigReloadTimer(HWND, UINT, UINT_PTR, DWORD)
{
    KillTimer(State().settingsWindow, ConfigReloadTimerId());
    if (IsWindow(State().mainWindow))
        LoadConfig();
}
