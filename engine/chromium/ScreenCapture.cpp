/*
 * Copies a rectangle of the screen into top-down 32-bit pixels and writes such a picture as a PNG.
 * A window is captured by its bounds on the screen, so whatever covers it is in the picture too.
 * Captured pixels have their top byte cleared, which leaves comparisons to colour alone.
 */
#include "engine/chromium/ScreenCapture.h"

#include "core/FileSeam.h"
#include "graphics/Bitmap.h"
#include "graphics/DibInfo.h"
#include "graphics/GdipImage.h"

#include <algorithm>
#include <cstring>

namespace rig {

bool ScreenPixels::Uniform() const
{
    // A picture without pixels counts as uniform, and front() is then not reached.
    return std::all_of(pixels.begin(), pixels.end(), [this](std::uint32_t p) { return p == pixels.front(); });
}

std::optional<ScreenPixels> CaptureScreen(const RECT& area)
{
    ScreenPixels picture;
    picture.width = area.right - area.left;
    picture.height = area.bottom - area.top;
    if (picture.width <= 0 || picture.height <= 0)
        return std::nullopt;
    const BITMAPINFO info = Dib32Info(picture.width, -picture.height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (dib) {
        const HGDIOBJ previous = SelectObject(memory, dib);
        copied = BitBlt(memory, 0, 0, picture.width, picture.height, screen, area.left, area.top, SRCCOPY);
        // GDI may batch the blit; the flush completes it before the bits are read directly.
        GdiFlush();
        picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
        std::memcpy(picture.pixels.data(), bits, picture.pixels.size() * sizeof(std::uint32_t));
        SelectObject(memory, previous);
        DeleteObject(dib);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied)
        return std::nullopt;
    // The top byte carries no colour: 0xFF102030 becomes 0x00102030.
    for (std::uint32_t& pixel : picture.pixels)
        pixel &= 0xFFFFFF;
    return picture;
}

std::optional<ScreenPixels> CaptureWindow(HWND window)
{
    RECT area{};
    if (!GetWindowRect(window, &area))
        return std::nullopt;
    return CaptureScreen(area);
}

bool SavePng(const ScreenPixels& picture, const std::wstring& path)
{
    const BITMAPINFO info = Dib32Info(picture.width, -picture.height);
    // FromGdiDib gets a copy of its own, as the caller's picture is const.
    std::vector<std::uint32_t> pixels = picture.pixels;
    Bitmap bitmap;
    if (!bitmap.FromGdiDib(&info, pixels.data()))
        return false;
    const ByteArray png = bitmap.SaveToBytes(GdipImage::kPngFormat);
    // When encoding gives no bytes, nothing is written and a file already at the path stays.
    return !png.empty() &&
        fileseam::WriteFileReplacing(std::u16string(path.begin(), path.end()), png.data(), png.size());
}

}  // namespace rig
