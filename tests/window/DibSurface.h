// A top-down 32-bpp DIB section in a memory DC, so painted pixels can be read back.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class DibSurface {
public:
    DibSurface(int width, int height) : width_(width), height_(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the rows run top-down, so row 0 is the top one and pixel (x, y)
        // sits at y * width + x. At 32 bits per pixel the rows need no padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;
    ~DibSurface()
    {
        // The first bitmap goes back in before the deletes, because GDI does not delete a bitmap
        // that is still selected into a DC.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }

    HDC Dc() const { return dc_; }
    // The pixel as 0xRRGGBB.
    std::uint32_t At(int x, int y) const
    {
        // GDI may hold drawing calls back in a batch, so they are flushed before the memory is
        // read directly.
        GdiFlush();
        // The mask drops the top byte, which plain GDI drawing does not keep meaningful:
        // 0xFF102030 reads as 0x102030.
        return static_cast<const std::uint32_t*>(bits_)[y * width_ + x] & 0xFFFFFF;
    }
    void Fill(std::uint32_t value) const
    {
        GdiFlush();
        auto* pixels = static_cast<std::uint32_t*>(bits_);
        for (std::size_t i = 0; i < static_cast<std::size_t>(width_) * height_; ++i)
            pixels[i] = value;
    }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};
