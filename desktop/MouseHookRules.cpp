/*
 * Judges one mouse message from plain values, without calling Windows or keeping anything between
 * calls. DecideMouseHook drops the messages that have no part in it, then follows one of two
 * paths: the taskbar double click, which shuts out the mouse button while it is on, or the
 * configured button. The caller supplies the previous click tick and has to store the new one when
 * the verdict sets taskbarClick.
 */
#include "desktop/MouseHookRules.h"

namespace {

constexpr std::uint32_t kMouseMove = 0x200;
constexpr std::uint32_t kLeftButtonUp = 0x202;
constexpr std::uint32_t kMouseWheel = 0x20A;
constexpr std::uint32_t kXButtonDown = 0x20B;
constexpr std::uint32_t kXButtonUp = 0x20C;
// As numbers, 523 and 524 equal the messages 0x20B and 0x20C, yet as settings they name a button.
// MouseHotKey therefore has to handle them before its general branch, which reads the setting as a
// release message.
constexpr int kSecondXButtonKey = 523;
constexpr int kFirstXButtonKey = 524;
constexpr std::uint32_t kFirstXButtonData = 0x10000;
constexpr std::uint32_t kSecondXButtonData = 0x20000;

bool ShouldMouseHotKeyToggle(const MouseHookEvent& event, const MouseHookSettings& settings)
{
    return settings.mouseMiddleTogglePanel ||
           (settings.mouseMiddleDesktopShow && IsDesktopIconList(event.windowClass, event.rootOwnerClass));
}

MouseHookVerdict TaskbarDoubleClick(const MouseHookEvent& event, std::uint64_t lastTaskbarClick)
{
    MouseHookVerdict verdict;
    if (event.message != kLeftButtonUp)
        return verdict;
    // Set for a left release over any window that got this far; the task list matters only for the
    // toggle.
    verdict.taskbarClick = true;
    // The limit is inclusive: after a release at tick 1000, one at 1200 toggles and one at 1201
    // does not.
    verdict.toggle = event.tick - lastTaskbarClick <= kTaskbarDoubleClickMs &&
                     IsTaskbarTaskList(event.windowClass, event.rootOwnerClass);
    return verdict;
}

MouseHookVerdict MouseHotKey(const MouseHookEvent& event, const MouseHookSettings& settings)
{
    const bool toggles = ShouldMouseHotKeyToggle(event, settings);
    MouseHookVerdict verdict;
    if (settings.mouseHotKey == kSecondXButtonKey || settings.mouseHotKey == kFirstXButtonKey) {
        const std::uint32_t button = settings.mouseHotKey == kSecondXButtonKey ? kSecondXButtonData : kFirstXButtonData;
        // Both X buttons send the same messages, so only the button data tells them apart.
        const bool ours = event.mouseData == button && toggles;
        verdict.toggle = ours && event.message == kXButtonUp;
        // The press is swallowed along with the release, so the window below doesn't receive half
        // a click. Only the release toggles, which gives one toggle per click.
        verdict.swallow = ours && (event.message == kXButtonUp || event.message == kXButtonDown);
        return verdict;
    }
    const auto up = static_cast<std::uint32_t>(settings.mouseHotKey);
    verdict.toggle = toggles && event.message == up;
    // The setting is the button's release message, and the press is the number before it: 520
    // (0x208) is the middle button's release, 519 its press.
    verdict.swallow = toggles && (event.message == up || event.message == up - 1);
    return verdict;
}

}  // namespace

MouseHookVerdict DecideMouseHook(const MouseHookEvent& event, const MouseHookSettings& settings,
                                 std::uint64_t lastTaskbarClick)
{
    if (event.message == kMouseMove || event.message == kMouseWheel || event.fullScreenBlocks || event.onOwnWindow)
        return {};
    if (settings.dblclickShowTask)
        return TaskbarDoubleClick(event, lastTaskbarClick);
    if (!(settings.mouseHotKeyEnable && settings.mouseMiddleTogglePanel) && !settings.mouseMiddleDesktopShow)
        return {};
    return MouseHotKey(event, settings);
}

bool MouseHookNeeded(const MouseHookSettings& settings)
{
    return settings.mouseHotKeyEnable || settings.dblclickShowTask || settings.mouseMiddleDesktopShow;
}

bool IsDesktopIconList(std::string_view windowClass, std::string_view rootOwnerClass)
{
    // Many programs use SysListView32 for their lists, so the class alone proves nothing; the root
    // owner must be one of the desktop's windows.
    return windowClass == "SysListView32" && (rootOwnerClass == "Progman" || rootOwnerClass == "WorkerW");
}

bool IsTaskbarTaskList(std::string_view windowClass, std::string_view rootOwnerClass)
{
    return windowClass == "MSTaskListWClass" && rootOwnerClass == "Shell_TrayWnd";
}

bool IsFullScreenClient(const ScreenRect& client, const ScreenRect& desktop, std::string_view windowClass)
{
    const bool covers = client.left <= desktop.left && client.top <= desktop.top && client.right >= desktop.right &&
                        client.bottom >= desktop.bottom;
    return covers && windowClass != "WorkerW";
}
