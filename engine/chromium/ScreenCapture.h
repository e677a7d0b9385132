// What the screen shows of a window: its pixels copied from the screen, not asked of the
// window, so a picture holds exactly what a person would see there.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rig {

struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top first

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // One colour everywhere: nothing painted yet.
    bool Uniform() const;
    bool operator==(const ScreenPixels& other) const = default;
};

// The screen's pixels inside the rectangle (screen coordinates); nothing for an empty one.
std::optional<ScreenPixels> CaptureScreen(const RECT& area);
// The window's rectangle as the screen shows it.
std::optional<ScreenPixels> CaptureWindow(HWND window);
// A PNG file of the pixels, replaced whole. GDI+ must be started.
bool SavePng(const ScreenPixels& picture, const std::wstring& path);

}  // namespace rig
