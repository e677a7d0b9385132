/*
 * Shows the panel when the cursor reaches its corner or edge. The two Set functions control ticks
 * kept in Globals(), which report to the main window with kPanelPollMessage; RunPanelPollCheck
 * then picks the tick by its kind and hands it the matching check. Both checks rule out unsuitable
 * states first and only then read the cursor and the rectangles.
 */
#include "desktop/PanelPolling.h"

#include "app/Foreground.h"
#include "app/Globals.h"
#include "app/SystemApi.h"
#include "desktop/DelayPumping.h"
#include "desktop/DockGeometry.h"
#include "desktop/EdgeDocking.h"
#include "desktop/KeepOnMonitor.h"
#include "desktop/MouseHook.h"
#include "desktop/PanelMessages.h"

namespace {

constexpr char kTimerFailed[] = "\xB6\xA8\xCA\xB1\xC6\xF7\xB4\xB4\xBD\xA8\xCA\xA7\xB0\xDC\xA3\xA1";  // 定时器创建失败！

void StartTick(PanelPollTick& tick)
{
    // A tick that already runs is left alone, so applying the settings again does not restart it.
    if (!tick.IsRunning())
        ReportTimerFailure(tick.Start(State().mainWindow, kPanelPollMessage));
}

}  // namespace

void SetCornerShowTimer()
{
    PanelPollTick& tick = Globals().cornerShowTick;
    if (Config().deskCornerShow)
        StartTick(tick);
    else
        tick.Stop();
}

void SetEdgeShowTimer()
{
    StartTick(Globals().edgeShowTick);
}

void RunPanelPollCheck(WPARAM kind, LPARAM generation)
{
    if (kind == kCornerShowPoll)
        Globals().cornerShowTick.RunCheck(generation, CornerShowTick);
    else if (kind == kEdgeShowPoll)
        Globals().edgeShowTick.RunCheck(generation, EdgeShowTick);
}

void CornerShowTick()
{
    if (State().panelVisible)
        return;
    const auto cursor = Sys().CursorPos();
    const auto rects = ReadWindowOnMonitor(State().mainWindow);
    // If the cursor or the rectangles can't be read, this round is skipped and the next tick tries
    // again.
    if (cursor && rects && CornerShowHit(rects->window, rects->monitor, ToScreenPoint(*cursor)))
        TogglePanel(true);
}

void EdgeShowTick()
{
    const ConfigRecord& config = Config();
    // The full-screen test comes after its setting, so the foreground window is examined only when
    // that setting is on.
    if (!config.edgeHide || (config.fullScreenMode && ForegroundIsFullScreen()) || !Globals().mainForm.IsAlive())
        return;
    const auto cursor = Sys().CursorPos();
    const auto rects = ReadWindowOnMonitor(State().mainWindow);
    if (!cursor || !rects || !EdgeStripHit(rects->window, rects->monitor, ToScreenPoint(*cursor)))
        return;
    // Comes last, so the delay is spent only once the cursor is on the edge strip.
    if (CursorStaysFor(*cursor, config.edgeShowDelay))
        ShowPanelAnimated();
}

void ReportTimerFailure(bool made)
{
    if (!made)
        MsgBox(kTimerFailed);
}
