/*
 * Pure geometry for a panel at a monitor's edge: which side it touches, whether the cursor asks
 * for it to be shown, and the positions of a slide. EdgeStripHit relies on DockedEdge to choose
 * the one side whose strip counts. The slide plans only list offsets from the panel's place and
 * move no window, so the caller applies them in order.
 */
#include "desktop/DockGeometry.h"

#include <algorithm>

namespace {

constexpr int kEdgeStrip = 5;

bool Horizontal(DockEdge edge)
{
    return edge == DockEdge::Left || edge == DockEdge::Right;
}

}  // namespace

DockEdge DockedEdge(const ScreenRect& panel, const ScreenRect& monitor)
{
    // Sides must be exactly equal; one pixel off is not docked. A panel filling the monitor
    // matches all four and counts as Left.
    if (panel.left == monitor.left)
        return DockEdge::Left;
    if (panel.top == monitor.top)
        return DockEdge::Top;
    if (panel.right == monitor.right)
        return DockEdge::Right;
    if (panel.bottom == monitor.bottom)
        return DockEdge::Bottom;
    return DockEdge::None;
}

bool IsAtMonitorCorner(const ScreenRect& panel, const ScreenRect& monitor)
{
    const bool top = panel.top == monitor.top;
    const bool left = panel.left == monitor.left;
    const bool right = panel.right == monitor.right;
    const bool bottom = panel.bottom == monitor.bottom;
    // Two adjoining sides must match; a panel that touches only top and bottom is in no corner.
    return (top && left) || (top && right) || (left && bottom) || (right && bottom);
}

bool CornerShowHit(const ScreenRect& panel, const ScreenRect& monitor, const ScreenPoint& cursor)
{
    // The right side lies one past the last pixel: on a monitor from 0 to 1920 the cursor stops at
    // 1919, and 1919 + 1 reaches 1920. The bottom works the same way.
    const bool atRight = cursor.x + 1 >= monitor.right;
    const bool atBottom = cursor.y + 1 >= monitor.bottom;
    if (cursor.x == monitor.left && cursor.y == monitor.top)
        return panel.top == monitor.top && panel.left == monitor.left;
    if (atRight && cursor.y <= monitor.top)
        return panel.top == monitor.top && panel.right == monitor.right;
    if (cursor.x <= monitor.left && atBottom)
        return panel.left == monitor.left && panel.bottom == monitor.bottom;
    if (atRight && atBottom)
        return panel.right == monitor.right && panel.bottom == monitor.bottom;
    return false;
}

bool EdgeStripHit(const ScreenRect& panel, const ScreenRect& monitor, const ScreenPoint& cursor)
{
    const bool inside = panel.left > monitor.left && panel.top > monitor.top && panel.right < monitor.right &&
                        panel.bottom < monitor.bottom;
    const bool outside = panel.left < monitor.left || panel.top < monitor.top || panel.right > monitor.right ||
                         panel.bottom > monitor.bottom;
    // What remains has no side beyond the monitor and at least one exactly on it, so DockedEdge
    // finds an edge below.
    if (inside || outside)
        return false;
    const bool acrossRows = panel.top <= cursor.y && cursor.y <= panel.bottom;
    const bool acrossColumns = panel.left <= cursor.x && cursor.x <= panel.right;
    switch (DockedEdge(panel, monitor)) {
    case DockEdge::Left:
        // With the monitor's left at 0 this takes x from 0 to 4; for a right side at 1920 the case
        // below takes 1916 to 1920.
        return monitor.left <= cursor.x && cursor.x < monitor.left + kEdgeStrip && acrossRows;
    case DockEdge::Top:
        return monitor.top <= cursor.y && cursor.y < monitor.top + kEdgeStrip && acrossColumns;
    case DockEdge::Right:
        return monitor.right - kEdgeStrip < cursor.x && cursor.x <= monitor.right && acrossRows;
    case DockEdge::Bottom:
        return monitor.bottom - kEdgeStrip < cursor.y && cursor.y <= monitor.bottom && acrossColumns;
    case DockEdge::None:
        break;
    }
    return false;
}

bool RectsMeet(const ScreenRect& a, const ScreenRect& b)
{
    // The rectangles are apart when one ends before the other begins on either axis. The strict
    // comparison lets a right side of 100 meet a left side of 100.
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

int SlideStep(DockEdge edge, int panelWidth, int panelHeight)
{
    // The minimum of 1 keeps the plans' loops ending: a 7-pixel panel would otherwise get a step
    // of 0.
    return std::max(1, (Horizontal(edge) ? panelWidth : panelHeight) / 8);
}

SlidePlan SlideOutPlan(DockEdge edge, int panelWidth, int panelHeight)
{
    SlidePlan plan;
    plan.horizontal = Horizontal(edge);
    if (edge == DockEdge::None)
        return plan;
    const int extent = plan.horizontal ? panelWidth : panelHeight;
    // A window is never narrower than nothing.
    const int picture = std::max(0, extent - 2 * kSlideInset);
    const int step = SlideStep(edge, panelWidth, panelHeight);
    const bool back = edge == DockEdge::Left || edge == DockEdge::Top;
    // For Left and width 100 the picture is 90 wide and the step 12, so the offsets run -12, -24
    // and on to -96, where -96 + 90 is no longer above 0. For Right they run from 12 to 108, the
    // first at or past 100. The last step may overshoot, as the picture is out of view by then.
    for (int at = 0; back ? at + picture > 0 : at < extent;)
        plan.steps.push_back(at += back ? -step : step);
    return plan;
}

SlidePlan SlideInPlan(DockEdge edge, int panelWidth, int panelHeight)
{
    SlidePlan plan;
    plan.horizontal = Horizontal(edge);
    if (edge == DockEdge::None)
        return plan;
    const int extent = plan.horizontal ? panelWidth : panelHeight;
    const int step = SlideStep(edge, panelWidth, panelHeight);
    const bool fromBack = edge == DockEdge::Left || edge == DockEdge::Top;
    plan.start = fromBack ? -extent : extent;
    // For Left and width 100 this starts at -100 and gives -88, -76 and on to -4, then 0. The
    // clamp is what ends the loop: without it -4 + 12 would jump past 0 and never equal it.
    for (int at = plan.start; at != 0;)
        plan.steps.push_back(at = fromBack ? std::min(at + step, 0) : std::max(at - step, 0));
    return plan;
}
