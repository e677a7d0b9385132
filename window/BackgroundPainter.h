// The background of forms and picture boxes: colour and image drawn off screen into one
// canvas of the client size, then copied to the window in one step, so it never flickers.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

class BaseWindow;
class Image;
class InnerObject;
class WindowState;

// Image layouts ("ShowImageType").
namespace image_layout {
inline constexpr int kTile = 0;
inline constexpr int kOwnSize = 1;
inline constexpr int kStretch = 2;
inline constexpr int kFit = 3;
}  // namespace image_layout

// 1 when it painted; 0 when the object has neither "BackColor" nor "pBackImage".
int PaintFormBackground(WindowState* state, HWND hwnd, HDC dc);
// `image` may be null; a colour of 0 is the button face.
void PaintBackground(HWND hwnd, HDC dc, int mode, const RECT& client, InnerObject* image,
                     std::uint32_t argb);
std::uint32_t ColorRefToArgb(COLORREF colour, std::optional<std::uint8_t> alpha = std::nullopt);
// The inverse on the low 24 bits; `alpha` (when given) gets bits 24-31 with their sign.
COLORREF ArgbToColorRef(std::uint32_t argb, int* alpha = nullptr);
COLORREF GetButtonFaceColor();

// The background properties forms and picture boxes share. The setters give the value before
// and repaint the window when given a value.
int BackgroundLayout(BaseWindow& window, std::optional<int> layout);
COLORREF BackgroundColour(BaseWindow& window, std::optional<COLORREF> colour);
// Releases the held "pBackImage" and holds `image` (null for none) in its place.
void HoldBackImage(BaseWindow& window, InnerObject* image);
// An image sharing "pBackImage"; empty without one.
Image ShareBackImage(const BaseWindow& window);
