// Edge docking and corner showing as functions of rectangles: the panel's rectangle, its
// monitor's whole rectangle (not the work area) and the cursor.
#pragma once

#include "desktop/MonitorFit.h"

#include <vector>

enum class DockEdge { None, Left, Top, Right, Bottom };

// The first side that lies on the monitor's same side: left, top, right, then bottom.
DockEdge DockedEdge(const ScreenRect& panel, const ScreenRect& monitor);

// The panel sits in one of the monitor's corners.
bool IsAtMonitorCorner(const ScreenRect& panel, const ScreenRect& monitor);

// The cursor is pushed into the monitor's corner in which the panel sits.
bool CornerShowHit(const ScreenRect& panel, const ScreenRect& monitor, const ScreenPoint& cursor);

// The panel touches the monitor's border from inside and the cursor rests in the 5-pixel strip
// along its docked edge, within the panel's span.
bool EdgeStripHit(const ScreenRect& panel, const ScreenRect& monitor, const ScreenPoint& cursor);

// The two rectangles overlap or touch.
bool RectsMeet(const ScreenRect& a, const ScreenRect& b);

// A slide of the snapshot inside the slide window: the picture's left (horizontal) or top
// edge, first where it is put before the window shows, then after each step.
struct SlidePlan {
    bool horizontal = true;
    int start = 0;
    std::vector<int> steps;
};

// An eighth of the panel's extent across the docked edge, at least 1.
int SlideStep(DockEdge edge, int panelWidth, int panelHeight);
// Out through the docked edge, from where the picture lines up with the panel.
SlidePlan SlideOutPlan(DockEdge edge, int panelWidth, int panelHeight);
// In from just outside the docked edge, back to 0.
SlidePlan SlideInPlan(DockEdge edge, int panelWidth, int panelHeight);

// The slide window covers the panel inset by this on every side.
inline constexpr int kSlideInset = 5;
