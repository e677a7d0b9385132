/*
 * Watches mouse buttons through a hook on its own thread and turns them into panel toggle
 * requests. MouseHookProc collects the facts about a message with ReadMouseHookEvent, leaves the
 * choice to DecideMouseHook, then stores the click time, posts the request and swallows or
 * forwards the message. The hook handle and the last click tick live in Globals(). MouseHookThread
 * hands the outcome of the installation back to StartMouseHookThread through a promise.
 */
#include "desktop/MouseHook.h"

#include "app/Foreground.h"
#include "app/Globals.h"
#include "app/SystemApi.h"
#include "desktop/EdgeDocking.h"
#include "desktop/KeepOnMonitor.h"
#include "desktop/MouseHookRules.h"
#include "desktop/PanelMessages.h"
#include "desktop/WorkerThreads.h"

#include <future>
#include <memory>
#include <string>

namespace {

constexpr char kHookErrorPrefix[] = "MouseHookErrorCode\xA3\xBA";  // MouseHookErrorCode：
constexpr int kClassNameSize = 50;

struct HookInstall {
    HHOOK hook = nullptr;
    DWORD error = 0;
};

LRESULT CALLBACK MouseHookProcEntry(int code, WPARAM wParam, LPARAM lParam)
{
    return MouseHookProc(code, wParam, lParam);
}

DWORD WINAPI MouseHookThread(void* installed)
{
    HookInstall install;
    install.hook = Sys().SetMouseHook(MouseHookProcEntry);
    install.error = install.hook ? 0 : GetLastError();
    // Stored before the promise is set, so the handle is in place by the time the starting thread
    // goes on.
    Globals().mouseHookHandle = install.hook;
    // Owned here, so that the value's shared state outlives the setting of it.
    const std::unique_ptr<std::promise<HookInstall>> own(static_cast<std::promise<HookInstall>*>(installed));
    own->set_value(install);
    MSG message;
    // Windows calls a low-level hook through the message loop of the thread that installed it, so
    // this loop must keep running for the hook to work. Both WM_QUIT (0) and an error (-1) end it.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

MouseHookEvent ReadMouseHookEvent(WPARAM message, const MSLLHOOKSTRUCT& data)
{
    MouseHookEvent event;
    event.message = static_cast<std::uint32_t>(message);
    event.mouseData = data.mouseData;
    // The setting is tested first, so the window queries behind the full-screen test are made only
    // when their answer matters.
    event.fullScreenBlocks = Config().fullScreenMode && ForegroundIsFullScreen();
    const HWND under = Sys().WindowAt(data.pt);
    event.onOwnWindow = under == State().mainWindow || under == State().settingsWindow;
    event.windowClass = WindowClassName(under);
    event.rootOwnerClass = WindowClassName(GetAncestor(under, GA_ROOTOWNER));
    event.tick = Sys().TickCount();
    return event;
}

void RequestPanelToggle()
{
    // Posting does not wait for the UI thread, which keeps the callback short; Windows gives a
    // low-level hook limited time to answer.
    PostMessageW(State().mainWindow, kPanelToggleMessage, 0, 0);
}

}  // namespace

void StartMouseHookThread()
{
    LauncherGlobals& globals = Globals();
    if (globals.mouseHookStarted)
        return;
    auto installed = std::make_unique<std::promise<HookInstall>>();
    std::future<HookInstall> result = installed->get_future();
    if (!StartThreadAndWait(MouseHookThread, installed.get())) {
        // Reported as a refused hook is; the next settings load tries again.
        MsgBox(kHookErrorPrefix + std::to_string(GetLastError()));
        return;
    }
    installed.release();  // the hook thread owns it now
    // Set even if the hook turns out to be refused: the thread exists by then, and a second call
    // must not start another.
    globals.mouseHookStarted = 1;
    const HookInstall install = result.get();
    if (!install.hook)
        MsgBox(kHookErrorPrefix + std::to_string(install.error));
}

LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    const HHOOK hook = Globals().mouseHookHandle;
    // The hook contract requires negative codes to be passed on unprocessed. Moves and wheel turns
    // can arrive in rapid series and have no feature here, so they leave before the window
    // lookups.
    if (code < 0 || wParam == WM_MOUSEMOVE || wParam == WM_MOUSEWHEEL)
        return CallNextHookEx(hook, code, wParam, lParam);
    const MouseHookEvent event = ReadMouseHookEvent(wParam, *reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam));
    // A reference, so the assignment below updates the global. The new tick is stored only after
    // the decision; stored earlier, a release would be measured against itself and give 0 ms.
    std::uint64_t& lastTaskbarClick = Globals().taskbarClickTick;
    const MouseHookVerdict verdict = DecideMouseHook(event, CurrentMouseHookSettings(), lastTaskbarClick);
    if (verdict.taskbarClick)
        lastTaskbarClick = event.tick;
    if (verdict.toggle)
        RequestPanelToggle();
    // A nonzero result keeps the message from the window under the cursor.
    return verdict.swallow ? 1 : CallNextHookEx(hook, code, wParam, lParam);
}

MouseHookSettings CurrentMouseHookSettings()
{
    const ConfigRecord& config = Config();
    MouseHookSettings settings;
    settings.dblclickShowTask = config.dblclickShowTask;
    settings.mouseHotKeyEnable = config.mouseHotKeyEnable;
    settings.mouseMiddleTogglePanel = config.mouseMiddleTogglePanel;
    settings.mouseMiddleDesktopShow = config.mouseMiddleDesktopShow;
    settings.mouseHotKey = config.mouseHotKey;
    return settings;
}

void OnPanelToggleRequest()
{
    TogglePanel(false);
}

bool ForegroundIsFullScreen()
{
    if (Globals().undisturbedMode)
        return true;
    const HWND foreground = Sys().ForegroundWindow();
    const HWND desktop = GetDesktopWindow();
    // The desktop and the shell window span the screen as a matter of course, so having them in
    // front does not count as a full-screen program.
    if (foreground == desktop || foreground == GetShellWindow())
        return false;
    RECT screen{};
    RECT client{};
    // A client rectangle starts at 0,0, so this is a comparison of sizes: on a 1920x1080 desktop a
    // client area of 1920x1080 passes and one of 1920x1040 does not. A failed query, as for a null
    // foreground window, counts as not full screen.
    if (!GetWindowRect(desktop, &screen) || !GetClientRect(foreground, &client))
        return false;
    return IsFullScreenClient(ToScreenRect(client), ToScreenRect(screen), WindowClassName(foreground));
}

std::string WindowClassName(HWND window)
{
    char name[kClassNameSize] = {};
    if (!window || !GetClassNameA(window, name, kClassNameSize))
        return {};
    return name;
}
