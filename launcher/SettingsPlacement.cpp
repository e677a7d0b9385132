/*
 * Moves, sizes and zooms the settings window. Each placement reads the window's present rectangle,
 * adjusts it and hands it to MoveSettingsWindow, so State().settingsWindow must be set beforehand;
 * zooming needs the web view as well.
 */
#include "launcher/SettingsPlacement.h"

#include "app/Globals.h"
#include "launcher/SettingsPageConfig.h"

#include <algorithm>

namespace {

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
    // A window larger than the screen would get a negative offset when centred; the limit of 0
    // keeps its top left corner in view.
    MoveWindow(State().settingsWindow, std::max(0, box.left), std::max(0, box.top), box.width, box.height, TRUE);
}

}  // namespace

void PlaceSettingsWindow(int dpi, bool centre, bool zoom)
{
    const WindowBox box = SettingsBox();
    // At 144 DPI, 640 by 470 becomes 960 by 705. With centre set, the scaled left and top are
    // replaced and only the size counts.
    MoveSettingsWindow({MulDivRound(box.left, dpi, 96), MulDivRound(box.top, dpi, 96), MulDivRound(box.width, dpi, 96),
                        MulDivRound(box.height, dpi, 96)},
                       centre);
    if (zoom)
        ApplySettingsZoom(dpi);
}

void CentreSettingsWindow()
{
    // The rectangle is passed on unscaled, since the size already includes the DPI.
    MoveSettingsWindow(SettingsBox(), true);
}

void ApplySettingsZoom(int dpi)
{
    Globals().settingsWebView.SetZoomFactor(SettingsZoomFactor(dpi));
}
