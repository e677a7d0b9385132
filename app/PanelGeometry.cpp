/*
 * Works out the panel's opening rectangle and first-start zoom from stored values, screen size and
 * DPI. PlanPanelPlacement reads the size before the position, because a missing position is
 * centred from the size just read. Without a stored height above 96 DPI, it scales the size and
 * centres it again.
 */
#include "app/PanelGeometry.h"

#include "app/ConfigValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Given as the fallback text; getting it back means that the key is not stored.
constexpr char kAbsent[] = "^_^";

std::int32_t ReadInt(const CfgReader& read, const char* key, std::int32_t fallback)
{
    return CfgTextToInt(read(key, std::to_string(fallback)));
}

}  // namespace

std::int32_t CentredOffset(std::int32_t screen, std::int32_t size)
{
    return static_cast<std::int32_t>(std::trunc(screen / 2.0 - size / 2.0));
}

PanelPlacement PlanPanelPlacement(const PanelPlacementInput& input, const CfgReader& read)
{
    PanelPlacement placement;
    SavedPanelRect& rect = placement.rect;
    rect.height = ReadInt(read, "height", input.currentHeight);
    rect.width = ReadInt(read, "width", input.currentWidth);
    rect.top = ReadInt(read, "top", CentredOffset(input.screenHeight, rect.height));
    rect.left = ReadInt(read, "left", CentredOffset(input.screenWidth, rect.width));
    if (input.dpi <= 96 || read("height", kAbsent) != kAbsent)
        return placement;
    // At 144 DPI the zoom is 150 and a width of 400 becomes 600, which puts left at 660 on a 1920
    // wide screen. A panel larger than the screen starts at 0.
    placement.firstStartZoom = static_cast<std::int32_t>(std::lround(input.dpi / 96.0 * 100));
    rect.width = MulDivRound(rect.width, input.dpi, 96);
    rect.height = MulDivRound(rect.height, input.dpi, 96);
    rect.left = std::max(0, CentredOffset(input.screenWidth, rect.width));
    rect.top = std::max(0, CentredOffset(input.screenHeight, rect.height));
    return placement;
}

std::int32_t MulDivRound(std::int32_t value, std::int32_t numerator, std::int32_t denominator)
{
    if (denominator == 0)
        return -1;
    const std::int64_t product = std::int64_t{value} * numerator;
    // Half the divisor is added to the magnitude, so 5 / 2 gives (5 + 1) / 2 = 3 and -5 / 2 gives
    // -3.
    const std::int64_t half = std::abs(std::int64_t{denominator}) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (std::abs(product) + half) / std::abs(std::int64_t{denominator});
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

float PanelZoomFactor(std::int32_t zoomLevel)
{
    return static_cast<float>(ClampInt(zoomLevel, 70, 600) / 100.0);
}
