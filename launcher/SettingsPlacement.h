// Where the settings window stands and how far its page is zoomed.
#pragma once

// Scales the window's rectangle by dpi / 96; with centre it is centred on the screen, with
// zoom the page's zoom follows the DPI. On creation and on DPI changes.
void PlaceSettingsWindow(int dpi, bool centre, bool zoom);
// The window centred on the screen at its size, as it opens again.
void CentreSettingsWindow();
// The page's zoom for the DPI.
void ApplySettingsZoom(int dpi);
