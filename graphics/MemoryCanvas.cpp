/*
 * Builds a drawing surface in memory and copies it out. The Create methods release the former
 * canvas, make the DC, bitmap and graphics as locals, undo them if the graphics cannot be made,
 * and pass the complete set to Store. The handles and the size then live in the words of one
 * handle block, which the copy methods read and DestroyCanvas frees. Copies to a Graphics borrow
 * its DC and run the same code as copies to a plain DC.
 */
#include "graphics/MemoryCanvas.h"

#include "graphics/DibInfo.h"
#include "graphics/Image.h"

namespace {

// Source over, with the source's own per-pixel alpha scaled by `alpha`.
BLENDFUNCTION PerPixelBlend(BYTE alpha)
{
    // AC_SRC_ALPHA expects the canvas colours to be premultiplied by their alpha. The two alphas
    // multiply: a pixel of alpha 255 under `alpha` 128 is drawn at 128, one of alpha 0 stays
    // invisible.
    return BLENDFUNCTION{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
}

// The canvas DC handed out by a graphics for the length of one copy.
template <class Copy>
bool ThroughGraphicsDc(Graphics& target, Copy&& copy)
{
    // GDI+ cannot draw on the target between GetDC and ReleaseDC, so `copy` must use the DC alone.
    // Its answer is held in `done` so that the DC goes back before returning.
    HDC dc = target.GetDC();
    const bool done = copy(dc);
    target.ReleaseDC(dc);
    return done;
}

}  // namespace

MemoryCanvas::MemoryCanvas()
{
    // The disposer is a static function over the block, so releasing needs no virtual call into a
    // canvas.
    InstallDisposer(&GdipBase::Disposer<&MemoryCanvas::DestroyCanvas>);
}

void MemoryCanvas::DestroyCanvas(HandleBlock& block)
{
    // The graphics goes before the DC it draws on; the bitmap is deselected before it goes.
    gdip::GdipDeleteGraphics(reinterpret_cast<gdip::GpGraphics*>(block.words[0]));
    auto dc = reinterpret_cast<HDC>(block.words[kDcWord]);
    // Without a DC there is no bitmap to deselect or delete.
    if (!dc)
        return;
    // GDI does not delete a bitmap that is still selected into a DC, so the one the DC came with
    // is put back first.
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(block.words[kOldBitmapWord]));
    DeleteObject(reinterpret_cast<HGDIOBJ>(block.words[kBitmapWord]));
    DeleteDC(dc);
}

// The graphics in word 0 marks a live canvas. Zeroing the words makes a second call stop at that
// test and makes the width and height read 0.
void MemoryCanvas::Dispose()
{
    HandleBlock* block = GetHandleBlock();
    if (!block || !block->words[0])
        return;
    DestroyCanvas(*block);
    // kOldBitmapWord is the highest index, so this clears words 0 to 5. A word added after it
    // needs a new bound.
    for (std::size_t word = 0; word <= kOldBitmapWord; ++word)
        block->words[word] = 0;
}

// Takes over the handles without releasing former ones, so callers run Dispose first.
void MemoryCanvas::Store(gdip::GpGraphics* graphics, HDC dc, HBITMAP bitmap, HGDIOBJ old, int width,
                         int height)
{
    SetHandle(reinterpret_cast<std::uintptr_t>(dc), kDcWord);
    SetHandle(reinterpret_cast<std::uintptr_t>(bitmap), kBitmapWord);
    SetHandle(reinterpret_cast<std::uintptr_t>(old), kOldBitmapWord);
    SetHandle(reinterpret_cast<std::uintptr_t>(graphics));
    SetHandle(static_cast<std::uintptr_t>(width), kWidthWord);
    SetHandle(static_cast<std::uintptr_t>(height), kHeightWord);
}

bool MemoryCanvas::Create(int width, int height, HDC pattern)
{
    // The old canvas goes before anything is made, so a failure leaves none. `pattern` must
    // therefore not be this canvas's own DC.
    Dispose();
    HDC dc = CreateCompatibleDC(pattern);
    if (!dc)
        return false;
    BITMAPINFO info = Dib32Info(width, height);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap) {
        DeleteDC(dc);
        return false;
    }
    // A new memory DC holds only a 1 by 1 monochrome bitmap, so the real one is selected before
    // the graphics is made on the DC. `old` is kept for the release.
    HGDIOBJ old = SelectObject(dc, bitmap);
    gdip::GpGraphics* graphics = nullptr;
    if (gdip::GdipCreateFromHDC(dc, &graphics) != gdip::Ok) {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return false;
    }
    Store(graphics, dc, bitmap, old, width, height);
    return true;
}

bool MemoryCanvas::CreateFromHdc(HDC dc, int width, int height)
{
    // Each side is replaced on its own: 300 by 0 on a 1920 by 1080 primary screen gives 300 by
    // 1080.
    if (width == 0)
        width = GetSystemMetrics(SM_CXSCREEN);
    if (height == 0)
        height = GetSystemMetrics(SM_CYSCREEN);
    if (!Create(width, height, dc))
        return false;
    BitBlt(GetHdc(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
    return true;
}

bool MemoryCanvas::CreateForWindow(HWND window)
{
    // Zeroed so that a failed query asks for 0 by 0. Unlike in CreateFromHdc, a 0 here is not
    // replaced by the screen's size.
    RECT client{};
    GetClientRect(window, &client);
    return Create(client.right - client.left, client.bottom - client.top);
}

bool MemoryCanvas::CreateFromImage(const Image& image, gdip::ARGB background)
{
    Dispose();
    HBITMAP bitmap = nullptr;
    // GDI+ makes the bitmap itself here, with `background` showing where the image is transparent.
    // The cast requires `image` to hold a bitmap.
    if (gdip::GdipCreateHBITMAPFromBitmap(reinterpret_cast<gdip::GpBitmap*>(image.GetNative()), &bitmap,
                                          background) != gdip::Ok)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    gdip::GpGraphics* graphics = nullptr;
    if (gdip::GdipCreateFromHDC(dc, &graphics) != gdip::Ok) {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return false;
    }
    Store(graphics, dc, bitmap, old, static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight()));
    return true;
}

bool MemoryCanvas::BlitTo(HDC target, int x, int y, std::optional<int> width, std::optional<int> height,
                          int sourceX, int sourceY, DWORD rop) const
{
    // Only an omitted size is filled in; an explicit 0 stays 0. The source offset does not shorten
    // the default: from `sourceX` 30, a canvas 100 wide still asks for 100 columns.
    return BitBlt(target, x, y, width.value_or(GetWidth()), height.value_or(GetHeight()), GetHdc(),
                  sourceX, sourceY, rop) != FALSE;
}

bool MemoryCanvas::StretchTo(HDC target, int x, int y, std::optional<int> width,
                             std::optional<int> height, int sourceX, int sourceY,
                             std::optional<int> sourceWidth, std::optional<int> sourceHeight,
                             DWORD rop) const
{
    if (GetStretchBltMode(target) != HALFTONE)
        SetStretchBltMode(target, HALFTONE);
    // The source defaults to these resolved sizes, so scaling needs an explicit source size:
    // `width` 200 with `sourceWidth` 100 doubles the picture.
    const int w = width.value_or(GetWidth());
    const int h = height.value_or(GetHeight());
    return StretchBlt(target, x, y, w, h, GetHdc(), sourceX, sourceY, sourceWidth.value_or(w),
                      sourceHeight.value_or(h), rop) != FALSE;
}

bool MemoryCanvas::BlitToGraphics(Graphics& target, int x, int y, std::optional<int> width,
                                  std::optional<int> height, int sourceX, int sourceY, DWORD rop) const
{
    return ThroughGraphicsDc(target, [&](HDC dc) {
        return BlitTo(dc, x, y, width, height, sourceX, sourceY, rop);
    });
}

bool MemoryCanvas::AlphaBlendTo(HDC target, int x, int y, std::optional<int> width,
                                std::optional<int> height, int sourceX, int sourceY,
                                std::optional<int> sourceWidth, std::optional<int> sourceHeight,
                                BYTE alpha) const
{
    // Here an omitted source size is the canvas's, so `width` 50 alone shrinks a canvas 100 wide
    // to half. AlphaBlend fails when the source rectangle leaves the bitmap: with `sourceX` 30,
    // `sourceWidth` may be at most 70.
    return AlphaBlend(target, x, y, width.value_or(GetWidth()), height.value_or(GetHeight()), GetHdc(),
                      sourceX, sourceY, sourceWidth.value_or(GetWidth()),
                      sourceHeight.value_or(GetHeight()), PerPixelBlend(alpha)) != FALSE;
}

bool MemoryCanvas::AlphaBlendToGraphics(Graphics& target, int x, int y, std::optional<int> width,
                                        std::optional<int> height, int sourceX, int sourceY,
                                        std::optional<int> sourceWidth,
                                        std::optional<int> sourceHeight, BYTE alpha) const
{
    return ThroughGraphicsDc(target, [&](HDC dc) {
        return AlphaBlendTo(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, alpha);
    });
}

bool MemoryCanvas::UpdateLayered(HWND window, HDC destination, const SizeRecord* size, const Point* source,
                                 BYTE alpha) const
{
    BLENDFUNCTION blend = PerPixelBlend(alpha);
    SIZE extent = size ? SIZE{size->width, size->height} : SIZE{GetWidth(), GetHeight()};
    POINT origin = source ? POINT{source->X, source->Y} : POINT{0, 0};
    // The window must have the layered style. ULW_ALPHA selects `blend`, so the colour key of 0 is
    // ignored, and `extent` also becomes the window's new size.
    return UpdateLayeredWindow(window, destination, nullptr, &extent, GetHdc(), &origin, 0, &blend,
                               ULW_ALPHA) != FALSE;
}
