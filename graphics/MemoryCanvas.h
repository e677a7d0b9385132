// An off-screen surface: a 32-bpp DIB section selected into a memory DC, with a GDI+ graphics
// on that DC, so every Graphics operation draws into the bitmap; and the copies of the canvas
// to a DC, to another graphics or onto a layered window.
#pragma once

#include "core/SmallRoutines.h"
#include "graphics/Graphics.h"

#include <optional>

class MemoryCanvas : public Graphics {
public:
    // HandleBlock words: 0 the graphics, then these.
    static constexpr std::size_t kDcWord = 1;
    static constexpr std::size_t kBitmapWord = 2;
    static constexpr std::size_t kWidthWord = 3;
    static constexpr std::size_t kHeightWord = 4;
    static constexpr std::size_t kOldBitmapWord = 5;

    MemoryCanvas();

    // Frees the whole canvas: graphics, bitmap and DC.
    void Dispose() override;
    bool FromHdc(HDC dc, int width = 0, int height = 0) override { return CreateFromHdc(dc, width, height); }
    bool FromHwnd(HWND window) override { return CreateForWindow(window); }
    bool FromImage(const Image& image, gdip::ARGB background = 0) override
    {
        return CreateFromImage(image, background);
    }

    // A size of 0 is the screen's; the canvas starts with a copy of the DC's pixels.
    bool CreateFromHdc(HDC dc, int width = 0, int height = 0);
    // The window's client size, compatible with the screen.
    bool CreateForWindow(HWND window);
    // The image's pixels on `background`.
    bool CreateFromImage(const Image& image, gdip::ARGB background = 0);
    // Compatible with `dc`, or with the screen when none is given; rows are stored bottom-up.
    bool Create(int width, int height, HDC dc = nullptr);

    HDC GetHdc() const { return HandleAs<HDC>(kDcWord); }
    HBITMAP GetHBitmap() const { return HandleAs<HBITMAP>(kBitmapWord); }
    int GetWidth() const { return static_cast<int>(GetHandle(kWidthWord)); }
    int GetHeight() const { return static_cast<int>(GetHandle(kHeightWord)); }

    // A size left out is the canvas's.
    bool BlitTo(HDC target, int x = 0, int y = 0, std::optional<int> width = std::nullopt,
                std::optional<int> height = std::nullopt, int sourceX = 0, int sourceY = 0,
                DWORD rop = SRCCOPY) const;
    // A source size left out is the destination's; the target is left in HALFTONE mode.
    bool StretchTo(HDC target, int x = 0, int y = 0, std::optional<int> width = std::nullopt,
                   std::optional<int> height = std::nullopt, int sourceX = 0, int sourceY = 0,
                   std::optional<int> sourceWidth = std::nullopt,
                   std::optional<int> sourceHeight = std::nullopt, DWORD rop = SRCCOPY) const;
    bool BlitToGraphics(Graphics& target, int x = 0, int y = 0, std::optional<int> width = std::nullopt,
                        std::optional<int> height = std::nullopt, int sourceX = 0, int sourceY = 0,
                        DWORD rop = SRCCOPY) const;
    // Per-pixel alpha times `alpha`; a size left out, source or destination, is the canvas's.
    bool AlphaBlendTo(HDC target, int x = 0, int y = 0, std::optional<int> width = std::nullopt,
                      std::optional<int> height = std::nullopt, int sourceX = 0, int sourceY = 0,
                      std::optional<int> sourceWidth = std::nullopt,
                      std::optional<int> sourceHeight = std::nullopt, BYTE alpha = 255) const;
    bool AlphaBlendToGraphics(Graphics& target, int x = 0, int y = 0,
                              std::optional<int> width = std::nullopt,
                              std::optional<int> height = std::nullopt, int sourceX = 0,
                              int sourceY = 0, std::optional<int> sourceWidth = std::nullopt,
                              std::optional<int> sourceHeight = std::nullopt, BYTE alpha = 255) const;
    // The window keeps its position; a size left out is the canvas's, a source left out (0, 0).
    bool UpdateLayered(HWND window, HDC destination = nullptr, const SizeRecord* size = nullptr,
                       const Point* source = nullptr, BYTE alpha = 255) const;

private:
    static void DestroyCanvas(HandleBlock& block);
    // The canvas words once every part is made.
    void Store(gdip::GpGraphics* graphics, HDC dc, HBITMAP bitmap, HGDIOBJ old, int width, int height);
};
