/*
 * Switches the panel's window at once or slides a picture of it. TogglePanel picks the way from
 * the settings and the panel's present state, and falls back to ShowOrHidePanel when an animated
 * call leaves the panel as it was. The animated functions measure the panel and its monitor, get a
 * SlidePlan and move edgeSlidePicture through its steps. A hide stores the page's snapshot in
 * edgeSnapshotPicture, and the next show slides that same picture.
 */
#include "desktop/EdgeDocking.h"

#include "app/Foreground.h"
#include "app/Globals.h"
#include "desktop/DelayPumping.h"
#include "desktop/DockGeometry.h"
#include "desktop/KeepOnMonitor.h"

namespace {

// The slide window's background has this colour and LWA_COLORKEY makes it see-through, so only the
// moving picture shows. Red and blue are equal, so COLORREF's reversed byte order makes no
// difference.
constexpr COLORREF kColourKey = 0xFF00FF;
constexpr COLORREF kSnapshotBackground = 0xFFFFFF;
constexpr int kStretchedImage = 1;
constexpr int kTopmostOrder = 3;
constexpr unsigned kSlideStepMs = 2;

// EdgeAnimating for one slide, cleared on every way out.
class SlideGuard {
public:
    SlideGuard() { Globals().edgeAnimating = 1; }
    ~SlideGuard() { Globals().edgeAnimating = 0; }
    SlideGuard(const SlideGuard&) = delete;
    SlideGuard& operator=(const SlideGuard&) = delete;
};

int Width(const ScreenRect& rect)
{
    return rect.right - rect.left;
}

int Height(const ScreenRect& rect)
{
    return rect.bottom - rect.top;
}

LRESULT OnEdgeHideWindowCreated(HWND window)
{
    Globals().edgeHideWindow.BackColor(kColourKey);
    SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    // LWA_ALPHA is not passed, so the 255 has no effect. The call needs WS_EX_LAYERED, hence the
    // style change before it.
    SetLayeredWindowAttributes(window, kColourKey, 255, LWA_COLORKEY);
    return 0;
}

// The slide window over the panel, inset on every side; the snapshot lines up with the panel.
void PlaceSlideWindow(const ScreenRect& panel)
{
    LauncherGlobals& globals = Globals();
    const int width = Width(panel);
    const int height = Height(panel);
    const int inset = 2 * kSlideInset;
    globals.edgeHideWindow.Move(panel.left + kSlideInset, panel.top + kSlideInset, width - inset, height - inset);
    globals.edgeSlidePicture.Move(0, 0, width - inset, height - inset);
    // The snapshot picture sits inside the slide picture, so its negative offset cancels the
    // window's inset: panel.left + kSlideInset + 0 - kSlideInset is panel.left again.
    globals.edgeSnapshotPicture.Move(-kSlideInset, -kSlideInset, width, height);
}

void MoveSlidePicture(const SlidePlan& plan, int at)
{
    PictureBox& picture = Globals().edgeSlidePicture;
    if (plan.horizontal)
        picture.Left(at);
    else
        picture.Top(at);
}

void RunSlide(const SlidePlan& plan)
{
    for (int at : plan.steps) {
        MoveSlidePicture(plan, at);
        DelayPumping(kSlideStepMs);
    }
}

void SlideOut(const ScreenRect& panel, const ScreenRect& monitor)
{
    LauncherGlobals& globals = Globals();
    PlaceSlideWindow(panel);
    // The page is captured while the panel is still shown, and the slide window is up before
    // HidePanel, so the desktop does not show through between the two.
    const ByteArray snapshot = globals.mainWebView.SnapshotBmp();
    globals.edgeSnapshotPicture.BackImageBytes(&snapshot);
    globals.edgeHideWindow.Visible(true);
    globals.edgeHideWindow.SetZOrder(kTopmostOrder);
    HidePanel();
    RunSlide(SlideOutPlan(DockedEdge(panel, monitor), Width(panel), Height(panel)));
    globals.edgeHideWindow.Visible(false);
}

// Reuses the snapshot of the last hide; without one, or without a docked edge, nothing slides.
void SlideIn(const ScreenRect& panel, const ScreenRect& monitor)
{
    LauncherGlobals& globals = Globals();
    if (globals.edgeSnapshotPicture.BackImageBytes().empty())
        return;
    PlaceSlideWindow(panel);
    globals.edgeHideWindow.SetZOrder(kTopmostOrder);
    const DockEdge edge = DockedEdge(panel, monitor);
    if (edge == DockEdge::None)
        return;
    const SlidePlan plan = SlideInPlan(edge, Width(panel), Height(panel));
    // Set while the window is still hidden; otherwise the picture would first appear where the
    // last slide left it.
    MoveSlidePicture(plan, plan.start);
    globals.edgeHideWindow.Visible(true);
    RunSlide(plan);
}

}  // namespace

void ShowOrHidePanel(std::optional<int> flag)
{
    const HWND window = State().mainWindow;
    // A flag other than 1 hides; no flag inverts what IsWindowVisible reports.
    const bool show = flag ? *flag == 1 : !IsWindowVisible(window);
    ShowWindow(window, show ? SW_SHOW : SW_HIDE);
}

void HidePanel()
{
    ShowOrHidePanel(0);
}

void TogglePanel(bool showOnly)
{
    const ConfigRecord& config = Config();
    Form& panel = Globals().mainForm;
    if (config.edgeHide && !config.winFollowMouse && !panel.Visible()) {
        // Does nothing while another slide runs, so the panel is checked afterwards and shown
        // directly if it is still hidden. The hiding branch below works the same way.
        ShowPanelAnimated();
        if (!panel.Visible())
            ShowOrHidePanel(1);
        return;
    }
    if (config.edgeHide && !config.winFollowMouse && !showOnly) {
        HidePanelAnimated();
        if (panel.Visible())
            HidePanel();
        return;
    }
    if (!config.winTop && State().panelVisible && IsPanelCovered()) {
        // winTop is false here: topmost lifts the panel over the other windows, and taking it away
        // again keeps the panel from staying above them.
        SetTopmost(State().mainWindow, true);
        SetTopmost(State().mainWindow, config.winTop);
        return;
    }
    if (showOnly)
        ShowOrHidePanel(1);
    else
        ShowOrHidePanel();
}

bool IsPanelCovered()
{
    const HWND panel = State().mainWindow;
    RECT bounds{};
    if (!GetWindowRect(panel, &bounds))
        return false;
    const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    // Walks up the z-order from the panel and stops at the first window that meets it. GetParent
    // also returns the owner of an owned popup, so such dialogs are passed over too.
    for (HWND above = GetWindow(panel, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        const bool topmost = (GetWindowLongPtrW(above, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        if (above == taskbar || !IsWindowVisible(above) || topmost || GetParent(above))
            continue;
        RECT other{};
        if (GetWindowRect(above, &other) && RectsMeet(ToScreenRect(other), ToScreenRect(bounds)))
            return true;
    }
    return false;
}

bool IsPanelAtScreenEdge()
{
    const auto rects = ReadWindowOnMonitor(State().mainWindow);
    return rects && DockedEdge(rects->window, rects->monitor) != DockEdge::None;
}

void CreateEdgeHideWindow()
{
    LauncherGlobals& globals = Globals();
    if (globals.edgeHideWindowCreated)
        return;
    globals.edgeHideWindowCreated = 1;
    Form& window = globals.edgeHideWindow;
    // Set before CreateA, so that the handler is in place when the window is created and gives it
    // the layered style.
    window.SetOnCreate(OnEdgeHideWindowCreated);
    FormCreateArgsA args;
    args.title = State().programName + "EdgeHide";
    args.className = args.title;
    args.size = MakeSize(100, 100);
    args.style = WS_POPUP;
    args.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    args.noTaskbar = true;
    window.CreateA(args);
    globals.edgeSlidePicture.Create(window);
    globals.edgeSnapshotPicture.Create(globals.edgeSlidePicture);
    globals.edgeSnapshotPicture.ShowImageType(kStretchedImage);
    globals.edgeSnapshotPicture.BackColor(kSnapshotBackground);
}

void HidePanelAnimated()
{
    LauncherGlobals& globals = Globals();
    if (globals.edgeAnimating || !globals.mainForm.IsAlive() || !globals.mainForm.Visible())
        return;
    SlideGuard guard;
    const auto rects = ReadWindowOnMonitor(State().mainWindow);
    if (Config().edgeHideAnimate && rects)
        SlideOut(rects->window, rects->monitor);
    else
        HidePanel();
}

void ShowPanelAnimated()
{
    LauncherGlobals& globals = Globals();
    if (globals.edgeAnimating || !globals.mainForm.IsAlive() || globals.mainForm.Visible())
        return;
    SlideGuard guard;
    const bool animate = Config().edgeHideAnimate;
    if (const auto rects = ReadWindowOnMonitor(State().mainWindow); animate && rects)
        SlideIn(rects->window, rects->monitor);
    ShowOrHidePanel(1);
    // The slide window goes only after the real panel is shown, which avoids a gap. This also runs
    // when SlideIn returned early.
    if (animate) {
        globals.edgeHideWindow.Invalidate();
        globals.edgeHideWindow.Visible(false);
    }
}
