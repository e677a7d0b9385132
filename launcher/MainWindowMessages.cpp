/*
 * Messages reach MainWindowHook first, which either answers them itself or leaves the switch and
 * hands them to the procedure the window had before. Panel requests and the "panel shown" notice
 * come as posted messages, so their work runs from the message loop. The handlers share state in
 * Globals(): edgeAnimating and retakingFocus hold back hiding on focus loss, hotKeyCapture diverts
 * keys to the page, and hotKeyForeground carries the earlier foreground window from the hotkey to
 * the moment the panel is shown.
 */
#include "launcher/MainWindowMessages.h"

#include "app/Globals.h"
#include "core/SmallRoutines.h"
#include "desktop/DockGeometry.h"
#include "desktop/DroppedFiles.h"
#include "desktop/EdgeDocking.h"
#include "desktop/ItemHotKeys.h"
#include "desktop/KeepOnMonitor.h"
#include "desktop/MouseHook.h"
#include "desktop/PanelHotKey.h"
#include "desktop/PanelMessages.h"
#include "desktop/PanelPolling.h"
#include "desktop/PanelScripts.h"
#include "desktop/ShellExecute.h"
#include "desktop/TrayIcon.h"
#include "launcher/PopupMenus.h"
#include "launcher/Settings.h"
#include "launcher/SingleInstance.h"
#include "launcher/WindowCommands.h"

#include <imm.h>
#include <utility>
#include <shellapi.h>

#include <string>

namespace {

LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(Globals().mainOldWndProc, window, message, wParam, lParam);
}

// The first rule that matches wins: a slide at the screen edge, then the corner, then plain
// hiding. With edgeHide on and the panel away from an edge, the last branch is closed, so only the
// corner rule can still hide it.
void OnMouseLeave()
{
    const ConfigRecord& config = Config();
    if (config.edgeHide && IsPanelAtScreenEdge())
        HidePanelAnimated();
    else if (config.deskCornerShow && IsInMonitorCorner())
        HidePanel();
    else if (config.hidePanelMouseOut && !config.edgeHide && !Globals().edgeAnimating)
        HidePanel();
}

// Whether the hotkey was the launcher's.
bool OnHotKey(WPARAM id)
{
    // A false result sends the message on to the earlier procedure.
    if (Config().fullScreenMode && ForegroundIsFullScreen())
        return false;
    if (id == kPanelHotKeyId) {
        // Read before the toggle, because showing the panel can change the foreground window.
        // RetakeFocusOnceShown takes the value and clears it.
        Globals().hotKeyForeground = Sys().ForegroundWindow();
        TogglePanel(false);
        return true;
    }
    // While the page is capturing a key, pressing an item's hotkey must not start the item.
    if (id < kItemHotKeyIdBase || Globals().hotKeyCapture.on)
        return false;
    const JsonDocument& map = Globals().itemHotKeyMap;
    // An id of 1205 reads the texts at "1205.cid" and "1205.id".
    const std::string key = std::to_string(id);
    RunItemByHotKey(map.GetText(key + ".cid"), map.GetText(key + ".id"), true);
    return true;
}

void OnTrayCallback(LPARAM notification)
{
    switch (notification) {
    case WM_MOUSEMOVE:
        if (Config().mouseNotifyIconShow)
            TrayHoverShow();
        break;
    case WM_LBUTTONUP:
        TogglePanel(false);
        break;
    case WM_RBUTTONUP:
        ShowPopupMenu(kTrayMenu);
        break;
    default:
        break;
    }
}

void CaptureKey(WPARAM vk)
{
    const std::string script = KeyCaptureScript(Globals().hotKeyCapture.elementId, GetHotKeyText(static_cast<int>(vk)));
    if (!script.empty())
        Globals().mainWebView.RunScript(script);
}

// The shown panel takes the keyboard on the screen too (SystemApi::RetakeKeyboardFocus).
void RetakeFocusOnceShown(HWND window)
{
    if (!IsWindowVisible(window))
        return;
    // On X a layered window is on the screen only once it has a picture, and focus goes only to
    // a window on the screen.
    Globals().mainWebView.ShowPictureNow();
    // Moving the focus can send WM_KILLFOCUS to this very window. The flag stays set over both
    // attempts, so the panel does not hide itself while it is being shown.
    Globals().retakingFocus = 1;
    Sys().RetakeKeyboardFocus(window);
    // On X the window whose menu mode ended takes X's focus back: the panel takes it again.
    if (const HWND before = std::exchange(Globals().hotKeyForeground, nullptr);
        before && before != window && Sys().EndMenuMode(before))
        Sys().RetakeKeyboardFocus(window);
    Globals().retakingFocus = 0;
}

// Moves and sizes during set-up come before mainWindowReady and must not replace the saved values.
// The lock belongs to the message, not to the values: a size change with only the position locked
// still saves all four numbers.
void SaveWindowRectUnless(int locked)
{
    if (Globals().mainWindowReady && !locked)
        SaveWindowRect();
}

}  // namespace

LRESULT CALLBACK MainWindowHookEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MainWindowHook(window, message, wParam, lParam);
}

LRESULT MainWindowHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const ConfigRecord& config = Config();
    LauncherGlobals& globals = Globals();
    // This id is known only at run time, so it cannot be a case label. Zero is ruled out because
    // an id not yet registered would match WM_NULL.
    if (message == globals.taskbarCreatedMessageId && message != 0) {
        UpdateTrayIcon(NIM_ADD);
        RegisterPanelHotKey();
        return PassOn(window, message, wParam, lParam);
    }
    // A start failure that an item-run worker handed over.
    if (HandleShellFailureMessage(message))
        return 0;
    switch (message) {
    // Once the result is posted as characters the message stops here, so the earlier procedure
    // does not handle the same text too. A composition without a result goes on.
    case WM_IME_COMPOSITION:
        if (PostImeText(window))
            return 0;
        break;
    case WM_COPYDATA:
        if (HandleInstanceMessage(lParam))
            return 1;
        break;
    case WM_DROPFILES:
        AddDroppedFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_COMMAND:
        DoWindowCommand(LOWORD(wParam));
        break;
    case WM_KILLFOCUS:
        if (config.hidePanelKillFocus && !globals.edgeAnimating && !globals.retakingFocus)
            HidePanel();
        break;
    case WM_WINDOWPOSCHANGED:
        // Posted, not called, so the earlier procedure finishes the position change before the
        // focus is moved.
        if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)
            PostMessageW(window, kPanelShownMessage, 0, 0);
        break;
    case WM_MOUSEMOVE:
        // A leave request is used up when WM_MOUSELEAVE arrives, so each move renews it.
        TrackMouseEvent(&globals.mainMouseTrack);
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    case WM_NCHITTEST:
        if (config.edgeHide && globals.edgeAnimating)
            return HTNOWHERE;
        break;
    case WM_HOTKEY:
        if (OnHotKey(wParam))
            return 1;
        break;
    case WM_DPICHANGED:
        State().dpi = HighWord(static_cast<std::uint32_t>(wParam));
        break;
    case WM_DESTROY:
        UpdateTrayIcon(NIM_DELETE);
        break;
    case WM_MOVE:
        SaveWindowRectUnless(config.lockPanelPosition);
        break;
    case WM_SIZE: {
        // The view takes its new size further down the chain; the size saved is that one.
        const LRESULT result = PassOn(window, message, wParam, lParam);
        SaveWindowRectUnless(config.lockPanelSize);
        return result;
    }
    case kTrayCallbackMessage:
        OnTrayCallback(lParam);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // WM_SYSKEYDOWN brings the keys pressed with Alt, which a hotkey may contain. A captured
        // key is not passed on, so it has no effect of its own in the page.
        if (globals.hotKeyCapture.on && CapturesKey(static_cast<int>(wParam))) {
            CaptureKey(wParam);
            return 1;
        }
        break;
    case WM_CHAR:
        // Characters are swallowed for the whole capture, or the pressed key would also be typed
        // into the page.
        if (globals.hotKeyCapture.on)
            return 1;
        break;
    case kPanelToggleMessage:
        OnPanelToggleRequest();
        return 0;
    case kPanelPollMessage:
        RunPanelPollCheck(wParam, lParam);
        return 0;
    case kPanelShownMessage:
        RetakeFocusOnceShown(window);
        return 0;
    default:
        break;
    }
    return PassOn(window, message, wParam, lParam);
}

bool PostImeText(HWND window)
{
    const HIMC context = ImmGetContext(window);
    // Without a buffer the call returns the size needed; zero means no committed text and a
    // negative value is an error, and both end in false after the context is released.
    const LONG size = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
    std::wstring text;
    if (size >= 1) {
        // The size is in bytes and counts no terminator: three Chinese characters give 6, so the
        // text gets 3 units.
        text.resize(static_cast<std::size_t>(size) / sizeof(wchar_t));
        ImmGetCompositionStringW(context, GCS_RESULTSTR, text.data(), static_cast<DWORD>(size));
    }
    ImmReleaseContext(window, context);
    if (size < 1)
        return false;
    PostCharacters(window, text);
    return true;
}

void PostCharacters(HWND window, std::wstring_view text)
{
    // A character outside the basic plane goes as two messages, its high surrogate first.
    for (wchar_t unit : text)
        PostMessageW(window, WM_CHAR, unit, 0);
}

void RunItemByHotKey(std::string_view cid, std::string_view id, bool noHide)
{
    const std::string script = RunItemScript(cid, id, noHide);
    if (!script.empty())
        Globals().mainWebView.RunScript(script);
}

void SaveWindowRect()
{
    RECT bounds{};
    GetWindowRect(State().mainWindow, &bounds);
    SavedPanelRect& rect = Globals().savedPanelRect;
    rect.top = bounds.top;
    rect.left = bounds.left;
    // Once the web view is ready the saved size is the view's, not the window's; before that the
    // window rectangle stands in. The position is the window's in both cases.
    if (State().webViewReady) {
        rect.height = Globals().mainWebView.GetHeight();
        rect.width = Globals().mainWebView.GetWidth();
    } else {
        rect.height = bounds.bottom - bounds.top;
        rect.width = bounds.right - bounds.left;
    }
    WriteCfg("top", std::to_string(rect.top));
    WriteCfg("left", std::to_string(rect.left));
    WriteCfg("height", std::to_string(rect.height));
    WriteCfg("width", std::to_string(rect.width));
}

bool IsInMonitorCorner()
{
    // A window or monitor that cannot be read counts as not in a corner.
    const auto rects = ReadWindowOnMonitor(State().mainWindow);
    return rects && IsAtMonitorCorner(rects->window, rects->monitor);
}
