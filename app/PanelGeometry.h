// Where the panel opens: its saved rectangle from "cfg.ini", centred on the screen where a
// value is missing, and on a first start above 96 DPI scaled up with the page's zoom.
#pragma once

#include "app/ConfigRecord.h"

#include <cstdint>
#include <optional>

// The panel's last position and size in screen pixels ("top", "left", "height", "width").
struct SavedPanelRect {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t height = 0;
    std::int32_t width = 0;
};

struct PanelPlacementInput {
    std::int32_t currentWidth = 0;
    std::int32_t currentHeight = 0;
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::int32_t dpi = 96;
};

struct PanelPlacement {
    SavedPanelRect rect;
    // Set on a first start above 96 DPI: the zoom to store under "zoomLevel".
    std::optional<std::int32_t> firstStartZoom;
};

// screen / 2 - size / 2, truncated toward zero, as the stored default's text reads back.
std::int32_t CentredOffset(std::int32_t screen, std::int32_t size);

PanelPlacement PlanPanelPlacement(const PanelPlacementInput& input, const CfgReader& read);

// value * numerator / denominator rounded half away from zero, as the system's MulDiv.
std::int32_t MulDivRound(std::int32_t value, std::int32_t numerator, std::int32_t denominator);

// The page's zoom factor for a stored "zoomLevel" in percent, used within 70..600.
float PanelZoomFactor(std::int32_t zoomLevel);
