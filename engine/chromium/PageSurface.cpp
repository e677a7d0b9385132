/*
 * Decodes image bytes into premultiplied 32-bit pixels and keeps the picture last shown in a DIB
 * section, reached through a memory DC. Show lays a decoded picture out at the surface's size with
 * CopyPixels, compares it with what the DIB holds and reports the rectangle that differs. Resize
 * has to come before Show, which answers nothing while there is no DIB. A change of size drops the
 * old DC and bitmap together and starts from cleared pixels.
 */
#include "engine/chromium/PageSurface.h"

#include "graphics/DibInfo.h"
#include "graphics/GdipImage.h"

#include <algorithm>
#include <cstring>

namespace rig {

namespace {

bool StartGdiplus()
{
    // The static's initializer runs once, even when threads arrive together; later calls reuse its
    // result, a failure included.
    static const bool started = [] {
        ULONG_PTR token = 0;
        gdip::GdiplusStartupInput input;
        return gdip::GdiplusStartup(&token, &input, nullptr) == gdip::Ok;
    }();
    return started;
}

}  // namespace

std::optional<PagePixels> DecodeImage(const ByteArray& bytes)
{
    GdipImage image;
    if (!StartGdiplus() || !image.CreateFromBytes(bytes))
        return std::nullopt;
    PagePixels out;
    out.width = static_cast<int>(image.GetWidth());
    out.height = static_cast<int>(image.GetHeight());
    gdip::BitmapData data {};
    const Rect area {0, 0, out.width, out.height};
    if (out.width <= 0 || out.height <= 0 ||
        !image.LockBits(area, gdip::ImageLockModeRead, PixelFormat32bppPARGB, data))
        return std::nullopt;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    // Stride is a signed distance between rows, negative for a bottom-up bitmap, so rows are
    // copied one by one.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width)],
            static_cast<const std::uint8_t*>(data.Scan0) +
                static_cast<std::ptrdiff_t>(y) * data.Stride,
            static_cast<std::size_t>(out.width) * 4);
    image.UnlockBits(data);
    return out;
}

void CopyPixels(const PagePixels& image, void* bits, int width, int height, int pitch)
{
    if (pitch == 0)
        pitch = width * 4;
    const int columns = std::min(width, image.width);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(y) * pitch;
        // Zero is transparent in premultiplied pixels: a 6-pixel row on a width of 10 leaves 4
        // clear ones at the right.
        std::memset(row, 0, static_cast<std::size_t>(width) * 4);
        if (y < image.height && columns > 0)
            std::memcpy(row,
                &image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)],
                static_cast<std::size_t>(columns) * 4);
    }
}

PageSurface::~PageSurface()
{
    Release();
}

void PageSurface::Release()
{
    if (!dc_)
        return;
    // GDI does not delete a bitmap that is still selected into a DC, so the first one goes back in
    // before.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
}

void PageSurface::Resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (dc_ && width == width_ && height == height_)
        return;
    Release();
    // The negative height makes the DIB top-down, so row y starts at pixel y * width_, as Show
    // counts on.
    BITMAPINFO info = Dib32Info(width, -height);
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
}

std::optional<RECT> PageSurface::Show(const PagePixels& image)
{
    if (!bits_)
        return std::nullopt;
    // Laid out aside, since the DIB must keep the old pixels until they are compared.
    std::vector<std::uint32_t> next(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    CopyPixels(image, next.data(), width_, height_, 0);
    const auto* now = static_cast<std::uint32_t*>(bits_);
    // Starts inside out, so the first differing row sets every edge, and right stays at 0 when no
    // row differs.
    RECT changed {width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        const auto differs = [&](int x) { return now[row + static_cast<std::size_t>(x)] != next[row + static_cast<std::size_t>(x)]; };
        int left = 0;
        while (left < width_ && !differs(left))
            ++left;
        if (left == width_)
            continue;
        int right = width_;
        // Needs no bound: the scan from the left found a differing pixel, which stops this one
        // too.
        while (!differs(right - 1))
            --right;
        // Right and bottom are exclusive: a lone change at x 3, y 2 gives {3, 2, 4, 3}.
        changed = {std::min<LONG>(changed.left, left), std::min<LONG>(changed.top, y),
            std::max<LONG>(changed.right, right), y + 1};
    }
    if (changed.right <= changed.left)
        return std::nullopt;
    std::memcpy(bits_, next.data(), next.size() * sizeof next[0]);
    return changed;
}

HDC PageSurface::Dc()
{
    if (!dc_)
        Resize(1, 1);
    return dc_;
}

}  // namespace rig
