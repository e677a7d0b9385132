// Keeping a window inside its monitor: the top-left corner that brings a rectangle back
// inside, the size kept.
#pragma once

#include <cstdint>
#include <optional>

struct ScreenRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The top edge, the left, the right, then the bottom are brought inside in that order; nothing
// when the window is inside already.
std::optional<ScreenPoint> FitOnMonitor(const ScreenRect& window, const ScreenRect& monitor);
