// A GDI+ bitmap: an Image with the bitmap constructors, pixel access and rotation. Every
// constructor first lets go of what the object held.
#pragma once

#include "graphics/Image.h"

#include <optional>

class Graphics;

class Bitmap : public Image {
public:
    static constexpr UINT kReadWrite = gdip::ImageLockModeRead | gdip::ImageLockModeWrite;

    bool Create(int width, int height, gdip::PixelFormat format = PixelFormat32bppARGB);
    bool FromFileA(const char* fileName);
    bool FromFile(const wchar_t* fileName);
    bool FromBytes(const ByteArray& bytes);
    bool FromGraphics(int width, int height, const Graphics& graphics);
    bool FromGdiDib(const BITMAPINFO* info, void* pixels);
    bool FromHBitmap(HBITMAP bitmap, HPALETTE palette = nullptr);
    // 32-bit pixels, alpha included, taken as premultiplied ARGB; fewer bits per pixel as
    // FromHBitmap does it.
    bool FromHBitmapKeepAlpha(HBITMAP bitmap);
    bool FromHIcon(HICON icon);
    // The icon drawn at its mask's size with its alpha channel.
    bool FromHIconKeepAlpha(HICON icon);
    // A resource of the program's module, by name or integer identifier.
    bool FromResource(const wchar_t* name);

    Bitmap CloneArea(const RectF& area, gdip::PixelFormat format = PixelFormat32bppARGB) const;
    // Without `areaGiven` the whole bitmap is locked and its bounds are written into `area`;
    // without a format the bitmap's own. Locks that only read pass ImageLockModeRead.
    bool LockBits(gdip::BitmapData& record, Rect& area, bool areaGiven = true,
                  std::optional<gdip::PixelFormat> format = std::nullopt,
                  UINT lockMode = kReadWrite);
    bool UnlockBits(gdip::BitmapData& record);
    bool SetResolution(float dpiX, float dpiY);
    // A new bitmap of this one turned about its centre; empty after a failure.
    Bitmap Rotate(float angle, std::optional<gdip::ARGB> background = std::nullopt,
                  std::optional<gdip::InterpolationMode> interpolation = std::nullopt,
                  std::optional<SizeF> size = std::nullopt) const;
    static void RotatedBounds(float width, float height, int degrees, float& rotatedWidth,
                              float& rotatedHeight);

private:
    gdip::GpBitmap* NativeBitmap() const { return reinterpret_cast<gdip::GpBitmap*>(GetNative()); }
    template <class Make>
    bool Construct(Make&& make);
};
