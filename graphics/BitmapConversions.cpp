/*
 * Converts icons and GDI bitmaps to GDI+ bitmaps without losing their alpha, and draws rotated
 * copies of images. Icons are first drawn on a 32-bit DIB section, and their alpha is rebuilt from
 * a second drawing if the first has none. Both icon and bitmap pixels then pass through
 * PargbFromRows, which copies them row by row into a new premultiplied bitmap. Rotation works with
 * GDI+ alone, through a world transform on a new target. Bitmaps and sections returned from here
 * belong to the caller.
 */
#include "graphics/BitmapConversions.h"

#include "graphics/DibInfo.h"
#include "graphics/GraphicsTypes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kPixelBytes = 4;

// The pixel memory behind bits belongs to the section and goes away when the section is deleted,
// so it must not be used after that.
HBITMAP NewDibSection(HDC dc, int width, int height, void** bits)
{
    BITMAPINFO info = Dib32Info(width, height);  // bottom-up rows
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// The icon drawn on a new section whose pixels start as zero, or as white when `onWhite`.
HBITMAP DrawIconSection(HICON icon, int width, int height, bool onWhite, void** bits)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP section = dc ? NewDibSection(dc, width, height, bits) : nullptr;
    if (section) {
        // A new section is all zero, which serves as the black background; white needs this fill.
        // It sets the alpha bytes as well, so code reading the white drawing looks at the colour
        // bits alone.
        if (onWhite)
            std::memset(*bits, 0xFF, static_cast<std::size_t>(width) * height * kPixelBytes);
        HGDIOBJ previous = SelectObject(dc, section);
        DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
        // GDI may still hold the drawing in its batch. The callers read the pixels directly from
        // memory, so the batch has to be carried out first.
        GdiFlush();
        // The section is taken out of the device context before the context is deleted, since it
        // outlives it.
        SelectObject(dc, previous);
    }
    if (dc)
        DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return section;
}

// Pixels where the icon left the background as it was are transparent; every other pixel
// is opaque. Drawings on black and on white tell the two apart.
void AlphaFromMask(HICON icon, int width, int height, std::uint32_t* pixels)
{
    void* whiteBits = nullptr;
    HBITMAP white = DrawIconSection(icon, width, height, true, &whiteBits);
    if (!white)
        return;
    const auto* onWhite = static_cast<const std::uint32_t*>(whiteBits);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    for (std::size_t i = 0; i < count; ++i) {
        // An untouched pixel is 0 on black and 0xFFFFFF on white, and becomes 0. A black icon
        // pixel is 0 on both and becomes 0xFF000000; a white one is 0xFFFFFF on both and becomes
        // 0xFFFFFFFF.
        const std::uint32_t black = pixels[i] & 0x00FFFFFF;
        const bool background = black == 0 && (onWhite[i] & 0x00FFFFFF) == 0x00FFFFFF;
        pixels[i] = background ? 0 : (black | 0xFF000000);
    }
    DeleteObject(white);
}

// One pixel with a nonzero alpha byte is enough to show that the icon brought its own alpha. Icons
// that have just a mask leave these bytes at zero.
bool HasAlpha(const std::uint32_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (pixels[i] & 0xFF000000)
            return true;
    return false;
}

// A new PARGB bitmap whose rows are copied unchanged from `firstRow` on, `rowStep` bytes
// apart (negative for bottom-up sources); the bitmap's own stride is honoured.
gdip::GpBitmap* PargbFromRows(const std::uint8_t* firstRow, std::ptrdiff_t rowStep, int width,
                              int height)
{
    gdip::GpBitmap* bitmap = nullptr;
    if (gdip::GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr,
                                        &bitmap) != gdip::Ok)
        return nullptr;
    gdip::GpRect area(0, 0, width, height);
    gdip::BitmapData locked{};
    // Locking in the bitmap's own format means GDI+ converts nothing, so the copied bytes arrive
    // as they are.
    if (gdip::GdipBitmapLockBits(bitmap, &area, gdip::ImageLockModeWrite,
                                 PixelFormat32bppPARGB, &locked) != gdip::Ok) {
        gdip::GdipDisposeImage(bitmap);
        return nullptr;
    }
    // Just the pixels of a row are copied, not its padding. The offsets are computed as ptrdiff_t,
    // which allows a negative step and large images.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kPixelBytes;
    for (int row = 0; row < height; ++row)
        std::memcpy(static_cast<std::uint8_t*>(locked.Scan0) + row * std::ptrdiff_t{locked.Stride},
                    firstRow + row * rowStep, rowBytes);
    gdip::GdipBitmapUnlockBits(bitmap, &locked);
    return bitmap;
}

}  // namespace

// Takes the size from the icon's mask, which is there for colour and monochrome icons alike. A
// monochrome icon with a 32 by 64 mask is 32 by 32.
bool IconImageSize(HICON icon, SizeRecord& size)
{
    // GetIconInfo creates new bitmaps for the mask and the colours, which are deleted below;
    // otherwise each call would leak them.
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info))
        return false;
    BITMAP mask{};
    GetObjectW(info.hbmMask, sizeof mask, &mask);
    // Without a colour bitmap the mask holds the AND and XOR masks one above the other.
    size = MakeSize(mask.bmWidth, info.hbmColor ? mask.bmHeight : mask.bmHeight / 2);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return true;
}

// The pixels stay as DrawIconEx left them: an icon without its own alpha is not given one here.
// Null when the section can't be made.
HBITMAP IconToDib(HICON icon, int width, int height)
{
    void* bits = nullptr;
    return DrawIconSection(icon, width, height, false, &bits);
}

gdip::GpBitmap* BitmapFromIcon(HICON icon, int width, int height)
{
    void* bits = nullptr;
    HBITMAP section = DrawIconSection(icon, width, height, false, &bits);
    if (!section)
        return nullptr;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    if (!HasAlpha(pixels, static_cast<std::size_t>(width) * height))
        AlphaFromMask(icon, width, height, pixels);
    // The section stores its bottom row first, so the copy starts at the last row in memory and
    // walks back. For 32 by 32 pixels a row has 128 bytes, the start is at byte 3968 and the step
    // is -128.
    const std::ptrdiff_t rowBytes = std::ptrdiff_t{width} * kPixelBytes;
    gdip::GpBitmap* bitmap = PargbFromRows(static_cast<const std::uint8_t*>(bits) +
                                               (height - 1) * rowBytes,
                                           -rowBytes, width, height);
    DeleteObject(section);
    return bitmap;
}

BitmapConversion BitmapFromHBitmap(HBITMAP source)
{
    BITMAP info{};
    if (!GetObjectW(source, sizeof info, &info))
        return {nullptr, gdip::GenericError};
    const int width = info.bmWidth;
    // The height may be negative; its absolute value is the number of rows.
    const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } query{};
    // With a bit count of zero and no buffer, GetDIBits fills in the header with the bitmap's own
    // format and copies no pixels.
    query.header.biSize = sizeof(BITMAPINFOHEADER);
    if (!GetDIBits(dc, source, 0, height, nullptr,
                   reinterpret_cast<BITMAPINFO*>(&query), DIB_RGB_COLORS)) {
        DeleteDC(dc);
        return {nullptr, gdip::InvalidParameter};
    }
    // Below 32 bits there is no alpha channel to keep, so GDI+ converts the bitmap itself. This is
    // the one path that sets the third field of the result.
    if (query.header.biBitCount < 32) {
        DeleteDC(dc);
        BitmapConversion plain{nullptr, gdip::Ok, true};
        plain.status = gdip::GdipCreateBitmapFromHBITMAP(source, nullptr, &plain.bitmap);
        return plain;
    }
    // The rows are read as a 32-bit top-down image of the bitmap's size, whatever its own
    // header says about its size in bytes.
    BITMAPINFO rows{};
    rows.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    rows.bmiHeader.biWidth = width;
    // The negative height asks for the top row first, so PargbFromRows can start at the beginning
    // with a positive step.
    rows.bmiHeader.biHeight = -height;
    rows.bmiHeader.biPlanes = 1;
    rows.bmiHeader.biBitCount = 32;
    rows.bmiHeader.biCompression = BI_RGB;
    // Rows of 4-byte pixels already meet the DIB's 4-byte alignment, so the buffer needs no
    // padding.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * kPixelBytes * height);
    const int lines = GetDIBits(dc, source, 0, height, pixels.data(), &rows, DIB_RGB_COLORS);
    DeleteDC(dc);
    gdip::GpBitmap* bitmap =
        lines ? PargbFromRows(pixels.data(), std::ptrdiff_t{width} * kPixelBytes, width, height)
              : nullptr;
    if (!bitmap)
        return {nullptr, gdip::InvalidParameter};
    return {bitmap, gdip::Ok};
}

// Turns the four corners about the centre and measures the box around them. The sides are width -
// 1 and height - 1, the distance between the outermost pixels: 101 by 51 at 90 degrees gives about
// 50 by 100, and at 0 degrees 100 by 50.
void RotatedSize(float width, float height, int degrees, float& rotatedWidth,
                 float& rotatedHeight)
{
    const float radians = static_cast<float>(degrees * 3.1415926535 / 180);
    const float s = static_cast<float>(std::sin(static_cast<double>(radians)));
    const float c = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float halfWidth = (width - 1) / 2;
    const float halfHeight = (height - 1) / 2;
    struct Corner {
        float x, y;
    } corners[4] = {{-halfWidth, halfHeight},
                    {halfWidth, halfHeight},
                    {-halfWidth, -halfHeight},
                    {halfWidth, -halfHeight}};
    // Both new coordinates are computed before the assignment, so the second still uses the old
    // p.x.
    for (Corner& p : corners)
        p = {c * p.x + s * p.y, -s * p.x + c * p.y};
    const auto larger = [](float first, float second) { return first > second ? first : second; };
    // Corners 0 and 3 are the ends of one diagonal, 1 and 2 of the other. Which diagonal spans
    // more depends on the angle, so the larger span is taken.
    rotatedWidth = larger(std::fabs(corners[3].x - corners[0].x),
                          std::fabs(corners[2].x - corners[1].x));
    rotatedHeight = larger(std::fabs(corners[3].y - corners[0].y),
                           std::fabs(corners[2].y - corners[1].y));
}

// Draws the image, turned by angle, into a new ARGB bitmap of the given or computed size. The
// bitmap is put into the result at the very end, so the early returns carry a status and no
// bitmap.
RotatedBitmap RotateImage(gdip::GpImage* image, float angle,
                          std::optional<gdip::ARGB> background,
                          std::optional<gdip::InterpolationMode> interpolation,
                          std::optional<SizeF> size)
{
    UINT width = 0;
    UINT height = 0;
    gdip::GdipGetImageWidth(image, &width);
    gdip::GdipGetImageHeight(image, &height);
    SizeF target;
    // The computed size uses whole degrees: an angle of 30.7 is measured as 30, while the drawing
    // below turns by the full 30.7.
    if (size)
        target = *size;
    else
        RotatedSize(static_cast<float>(width), static_cast<float>(height),
                    TruncateToInt32(angle), target.Width, target.Height);

    RotatedBitmap result;
    gdip::GpBitmap* bitmap = nullptr;
    result.status = gdip::GdipCreateBitmapFromScan0(
        TruncateToInt32(target.Width), TruncateToInt32(target.Height), 0,
        PixelFormat32bppARGB, nullptr, &bitmap);
    if (result.status != gdip::Ok)
        return result;
    gdip::REAL dpiX = 0;
    gdip::REAL dpiY = 0;
    gdip::GdipGetImageHorizontalResolution(image, &dpiX);
    gdip::GdipGetImageVerticalResolution(image, &dpiY);
    // GdipDrawImage without a size scales by the two resolutions. Giving the target the source's
    // resolution keeps one image pixel on one target pixel.
    gdip::GdipBitmapSetResolution(bitmap, dpiX, dpiY);

    gdip::GpGraphics* graphics = nullptr;
    result.status = gdip::GdipGetImageGraphicsContext(bitmap, &graphics);
    if (result.status != gdip::Ok) {
        gdip::GdipDisposeImage(bitmap);
        return result;
    }
    // For failures once both the bitmap and its graphics exist; it frees the two and passes the
    // status on.
    const auto fail = [&](gdip::GpStatus status) {
        gdip::GdipDisposeImage(bitmap);
        gdip::GdipDeleteGraphics(graphics);
        result.status = status;
        return result;
    };
    // Without a background the new bitmap's zero pixels remain, so the area around the turned
    // image stays transparent.
    if (background) {
        gdip::GpSolidFill* brush = nullptr;
        if (gdip::GpStatus status = gdip::GdipCreateSolidFill(*background, &brush);
            status != gdip::Ok)
            return fail(status);
        gdip::GdipFillRectangle(graphics, brush, 0, 0, target.Width, target.Height);
        gdip::GdipDeleteBrush(brush);
    }
    if (interpolation)
        gdip::GdipSetInterpolationMode(graphics, *interpolation);
    gdip::GpMatrix* matrix = nullptr;
    if (gdip::GpStatus status = gdip::GdipCreateMatrix(&matrix); status != gdip::Ok)
        return fail(status);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Each prepended step acts before those already in the matrix, so the calls read from last to
    // first: centre the image in the target, move the target's centre to the origin, rotate, move
    // back. With a 100 by 100 target and a 60 by 40 image the offset is (20, 30), which puts the
    // image's centre at (50, 50), the point that the rotation leaves in place.
    gdip::GdipTranslateMatrix(matrix, target.Width / 2, target.Height / 2, gdip::MatrixOrderPrepend);
    gdip::GdipRotateMatrix(matrix, angle, gdip::MatrixOrderPrepend);
    gdip::GdipTranslateMatrix(matrix, -target.Width / 2, -target.Height / 2,
                              gdip::MatrixOrderPrepend);
    gdip::GdipTranslateMatrix(matrix, (target.Width - w) / 2, (target.Height - h) / 2,
                              gdip::MatrixOrderPrepend);
    gdip::GdipSetWorldTransform(graphics, matrix);
    result.status = gdip::GdipDrawImage(graphics, image, 0, 0);
    gdip::GdipResetWorldTransform(graphics);
    gdip::GdipDeleteMatrix(matrix);
    // The graphics is deleted before the bitmap is handed over, so no drawing context still refers
    // to it when the caller uses it.
    gdip::GdipDeleteGraphics(graphics);
    result.bitmap = bitmap;
    return result;
}
