/*
 * Paints a window's background from its stored properties and lets callers change them. Painting
 * fills an off-screen canvas with the colour, draws the image over it in the chosen layout and
 * copies the result to the window, so a missing or unusable image still leaves the plain colour.
 * Colours are stored as ARGB but exchanged with callers as COLORREF, whose red and blue bytes are
 * swapped. The window holds its own reference to the image object.
 */
#include "window/BackgroundPainter.h"

#include "graphics/Image.h"
#include "graphics/ImageAttributes.h"
#include "graphics/MemoryCanvas.h"
#include "window/BaseWindow.h"
#include "window/FormProperties.h"
#include "window/WindowState.h"

namespace {

void SetQuality(MemoryCanvas& canvas)
{
    canvas.SetSmoothingMode(gdip::SmoothingModeHighQuality);
    canvas.SetInterpolationMode(gdip::InterpolationModeHighQualityBilinear);
    canvas.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
}

void Tile(MemoryCanvas& canvas, const Image& image, int width, int height)
{
    // If no texture can be made, the canvas keeps its background colour. The brush belongs to this
    // function and is deleted once the fill is done.
    gdip::GpTexture* brush = nullptr;
    if (gdip::GdipCreateTexture(image.GetNative(), gdip::WrapModeTile, &brush) != gdip::Ok)
        return;
    canvas.FillRectangle(brush, 0, 0, static_cast<float>(width), static_cast<float>(height));
    gdip::GdipDeleteBrush(brush);
}

void DrawImage(MemoryCanvas& canvas, const Image& image, int mode, int width, int height)
{
    if (mode == image_layout::kTile) {
        Tile(canvas, image, width, height);
        return;
    }
    ImageAttributes attributes;
    attributes.Create();
    // Drawn at the image's pixel size from the top left corner, so nearest-neighbour sampling
    // suffices; what exceeds the canvas is cut off. A mode outside the four layouts draws nothing.
    if (mode == image_layout::kOwnSize) {
        canvas.SetInterpolationMode(gdip::InterpolationModeNearestNeighbor);
        canvas.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
        canvas.DrawImageRectRect(image, 0, 0, static_cast<float>(image.GetWidth()),
                                 static_cast<float>(image.GetHeight()), 0, 0, std::nullopt,
                                 std::nullopt, gdip::UnitPixel, &attributes);
    } else if (mode == image_layout::kStretch) {
        SetQuality(canvas);
        canvas.DrawImageStretched(image, 0, 0, static_cast<float>(width),
                                  static_cast<float>(height), gdip::UnitPixel, &attributes);
    } else if (mode == image_layout::kFit) {
        SetQuality(canvas);
        canvas.DrawImageFitted(image, 0, 0, width, height, gdip::UnitPixel, &attributes);
    }
}

}  // namespace

int PaintFormBackground(WindowState* state, HWND hwnd, HDC dc)
{
    // Tests for presence, not value: a "BackColor" stored as 0 still paints, with the button face.
    if (!state->Has(prop::pBackImage) && !state->Has(prop::BackColor))
        return 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    PaintBackground(hwnd, dc, static_cast<int>(state->Get(prop::ShowImageType)), client,
                    reinterpret_cast<InnerObject*>(state->Get(prop::pBackImage)),
                    static_cast<std::uint32_t>(state->Get(prop::BackColor)));
    return 1;
}

void PaintBackground(HWND, HDC dc, int mode, const RECT& client, InnerObject* image,
                     std::uint32_t argb)
{
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // An empty client area has nothing to show, and no canvas can be made for it.
    if (width <= 0 || height <= 0)
        return;
    MemoryCanvas canvas;
    if (!canvas.Create(width, height, dc))
        return;
    canvas.Clear(argb ? argb : ColorRefToArgb(GetButtonFaceColor()));
    if (image) {
        Image shared;
        if (shared.AttachInnerObject(image))
            DrawImage(canvas, shared, mode, width, height);
    }
    // The canvas starts at 0,0 whatever the client rectangle's origin; the offset is applied only
    // in this copy.
    canvas.BlitTo(dc, client.left, client.top, width, height);
    canvas.Dispose();
}

std::uint32_t ColorRefToArgb(COLORREF colour, std::optional<std::uint8_t> alpha)
{
    const std::uint32_t red = colour & 0xFF;
    const std::uint32_t green = (colour >> 8) & 0xFF;
    const std::uint32_t blue = (colour >> 16) & 0xFF;
    // COLORREF 0x00332211 has red 0x11, green 0x22 and blue 0x33, so with the default alpha of 255
    // it becomes 0xFF112233.
    return (static_cast<std::uint32_t>(alpha.value_or(255)) << 24) | (red << 16) | (green << 8) | blue;
}

COLORREF ArgbToColorRef(std::uint32_t argb, int* alpha)
{
    if (alpha)
        *alpha = static_cast<std::int32_t>(argb) >> 24;
    return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

COLORREF GetButtonFaceColor()
{
    return GetSysColor(COLOR_BTNFACE);
}

int BackgroundLayout(BaseWindow& window, std::optional<int> layout)
{
    const auto previous = static_cast<int>(window.GetProperty(prop::ShowImageType));
    if (layout) {
        window.SetProperty(prop::ShowImageType, *layout);
        window.Invalidate(true);
    }
    return previous;
}

COLORREF BackgroundColour(BaseWindow& window, std::optional<COLORREF> colour)
{
    const COLORREF previous =
        ArgbToColorRef(static_cast<std::uint32_t>(window.GetProperty(prop::BackColor)));
    if (colour) {
        // The full alpha keeps black apart from the default: black is stored as 0xFF000000,
        // whereas a stored 0 would paint as the button face.
        window.SetProperty(prop::BackColor, static_cast<std::intptr_t>(ColorRefToArgb(*colour, 255)));
        window.Invalidate(true);
    }
    return previous;
}

void HoldBackImage(BaseWindow& window, InnerObject* image)
{
    if (auto* previous = reinterpret_cast<InnerObject*>(window.GetProperty(prop::pBackImage)))
        ReleaseObject(previous);
    // The window takes a reference of its own, so the caller keeps the one it has. Nothing is
    // repainted here; the caller invalidates the window when the change should show.
    if (image)
        AddRefObject(image);
    window.SetProperty(prop::pBackImage, reinterpret_cast<std::intptr_t>(image));
}

Image ShareBackImage(const BaseWindow& window)
{
    Image image;
    if (auto* current = reinterpret_cast<InnerObject*>(window.GetProperty(prop::pBackImage)))
        image.AttachInnerObject(current);
    return image;
}
