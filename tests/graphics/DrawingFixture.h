// What the drawing tests share: a 32-bpp top-down DIB section on a memory DC whose pixels
// are read back after GdiFlush, bitmaps painted pixel by pixel, and Wine detection for the
// checks Wine's GDI+ does not implement.
#pragma once

#include "graphics/Bitmap.h"
#include "graphics/DibInfo.h"

#include <windows.h>

#include <cstdint>
#include <functional>

namespace drawing {

// A pixel's colour without its alpha, as the drawn surfaces are compared.
constexpr std::uint32_t Rgb(std::uint32_t argb)
{
    return argb & 0xFFFFFF;
}

// ARGB words as GDI+ takes them; a DIB section's pixels read back with the same layout.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;

inline bool RunningUnderWine()
{
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

class DibSurface {
public:
    DibSurface(int width, int height) : width_(width), height_(height)
    {
        BITMAPINFO info = Dib32Info(width, -height);  // top-down: row y at pixels_ + y * width
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<std::uint32_t*>(bits);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~DibSurface()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Fill(std::uint32_t colour)
    {
        GdiFlush();
        for (int i = 0; i < width_ * height_; ++i)
            pixels_[i] = colour;
    }
    std::uint32_t Pixel(int x, int y) const
    {
        GdiFlush();
        return pixels_[y * width_ + x];
    }
    // The colour without its alpha byte: GDI writes none.
    std::uint32_t Rgb(int x, int y) const { return Pixel(x, y) & 0xFFFFFF; }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
};

// A 32-bpp ARGB bitmap whose pixel (x, y) is paint(x, y).
inline Bitmap PaintedBitmap(int width, int height, const std::function<std::uint32_t(int, int)>& paint)
{
    Bitmap bitmap;
    bitmap.Create(width, height);
    gdip::BitmapData bits{};
    Rect area{0, 0, width, height};
    if (bitmap.LockBits(bits, area, true, PixelFormat32bppARGB, gdip::ImageLockModeWrite)) {
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(bits.Scan0) +
                                                         static_cast<std::ptrdiff_t>(y) * bits.Stride);
            for (int x = 0; x < width; ++x)
                row[x] = paint(x, y);
        }
        bitmap.UnlockBits(bits);
    }
    return bitmap;
}

inline Bitmap SolidBitmap(int width, int height, std::uint32_t colour)
{
    return PaintedBitmap(width, height, [=](int, int) { return colour; });
}

// GDI+ pens and brushes for the tests; the wrapper takes their native handles.
class SolidBrush {
public:
    explicit SolidBrush(std::uint32_t colour)
    {
        gdip::GpSolidFill* fill = nullptr;
        gdip::GdipCreateSolidFill(colour, &fill);
        brush_ = fill;
    }
    ~SolidBrush() { gdip::GdipDeleteBrush(brush_); }
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;
    gdip::GpBrush* Get() const { return brush_; }

private:
    gdip::GpBrush* brush_ = nullptr;
};

class Pen {
public:
    Pen(std::uint32_t colour, float width) { gdip::GdipCreatePen1(colour, width, gdip::UnitPixel, &pen_); }
    ~Pen() { gdip::GdipDeletePen(pen_); }
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    gdip::GpPen* Get() const { return pen_; }

private:
    gdip::GpPen* pen_ = nullptr;
};

}  // namespace drawing
