/*
 * Fills a GDI+ bitmap from many kinds of source and gives access to its pixels. Most loaders pass
 * one flat GDI+ call to Construct, which drops the old image, runs the call and hands status and
 * pointer to Store; byte arrays go through StoreFromStream instead. The variants that keep alpha,
 * and the rotation, rely on the functions of BitmapConversions. CloneArea and Rotate put their
 * result in a new object and leave this one as it is.
 */
#include "graphics/Bitmap.h"

#include "core/TextConvert.h"
#include "graphics/BitmapConversions.h"
#include "graphics/Graphics.h"
#include "graphics/ProgramModule.h"

// Dispose runs before the call, so a failed load leaves the object without its former image, and
// the source must not depend on that image. A file that GDI+ keeps locked for the old image is
// released before it is opened again.
template <class Make>
bool Bitmap::Construct(Make&& make)
{
    Dispose();
    gdip::GpBitmap* bitmap = nullptr;
    gdip::GpStatus status = make(&bitmap);
    return Store(status, bitmap);
}

bool Bitmap::Create(int width, int height, gdip::PixelFormat format)
{
    return Construct([&](gdip::GpBitmap** bitmap) {
        // With stride 0 and no pixel pointer GDI+ allocates the pixels itself.
        return gdip::GdipCreateBitmapFromScan0(width, height, 0, format, nullptr, bitmap);
    });
}

bool Bitmap::FromFile(const wchar_t* fileName)
{
    return Construct([&](gdip::GpBitmap** bitmap) {
        return gdip::GdipCreateBitmapFromFile(fileName, bitmap);
    });
}

bool Bitmap::FromFileA(const char* fileName)
{
    return FromFile(WidePointer(TextToWide(fileName)));
}

bool Bitmap::FromBytes(const ByteArray& bytes)
{
    // release() gives the stream up to StoreFromStream. That helper works with image pointers,
    // hence the cast; a GpBitmap is a kind of GpImage.
    return StoreFromStream(BytesToStream(bytes, true).release(),
                           [](IStream* stream, gdip::GpImage** image) {
                               return gdip::GdipCreateBitmapFromStream(
                                   stream, reinterpret_cast<gdip::GpBitmap**>(image));
                           });
}

bool Bitmap::FromGraphics(int width, int height, const Graphics& graphics)
{
    return Construct([&](gdip::GpBitmap** bitmap) {
        return gdip::GdipCreateBitmapFromGraphics(width, height, graphics.GetNative(), bitmap);
    });
}

bool Bitmap::FromGdiDib(const BITMAPINFO* info, void* pixels)
{
    return Construct([&](gdip::GpBitmap** bitmap) {
        return gdip::GdipCreateBitmapFromGdiDib(info, pixels, bitmap);
    });
}

bool Bitmap::FromHBitmap(HBITMAP source, HPALETTE palette)
{
    return Construct([&](gdip::GpBitmap** bitmap) {
        return gdip::GdipCreateBitmapFromHBITMAP(source, palette, bitmap);
    });
}

bool Bitmap::FromHBitmapKeepAlpha(HBITMAP source)
{
    Dispose();
    BitmapConversion converted = BitmapFromHBitmap(source);
    return Store(converted.status, converted.bitmap);
}

bool Bitmap::FromHIcon(HICON icon)
{
    return Construct([&](gdip::GpBitmap** bitmap) {
        return gdip::GdipCreateBitmapFromHICON(icon, bitmap);
    });
}

bool Bitmap::FromHIconKeepAlpha(HICON icon)
{
    Dispose();
    // An icon that can't be measured ends the call here, with the old image already gone.
    SizeRecord size;
    if (!IconImageSize(icon, size))
        return false;
    gdip::GpBitmap* bitmap = BitmapFromIcon(icon, size.width, size.height);
    // BitmapFromIcon returns just a pointer, so a null one is turned into a status for Store.
    return Store(bitmap ? gdip::Ok : gdip::GenericError, bitmap);
}

bool Bitmap::FromResource(const wchar_t* name)
{
    return Construct([&](gdip::GpBitmap** bitmap) {
        return gdip::GdipCreateBitmapFromResource(ProgramModule(), name, bitmap);
    });
}

Bitmap Bitmap::CloneArea(const RectF& area, gdip::PixelFormat format) const
{
    Bitmap copy;
    // Stays null if the clone fails, which makes the returned copy empty.
    gdip::GpBitmap* bitmap = nullptr;
    gdip::GdipCloneBitmapArea(area.X, area.Y, area.Width, area.Height, format, NativeBitmap(),
                              &bitmap);
    copy.SetNative(bitmap);
    return copy;
}

// After a successful lock the same record has to go to UnlockBits, which also writes changed
// pixels back when the lock allowed writing.
bool Bitmap::LockBits(gdip::BitmapData& record, Rect& area, bool areaGiven,
                      std::optional<gdip::PixelFormat> format, UINT lockMode)
{
    if (!areaGiven) {
        gdip::Unit unit = gdip::UnitPixel;
        RectF bounds = GetBounds(unit);
        area = {TruncateToInt32(bounds.X), TruncateToInt32(bounds.Y),
                TruncateToInt32(bounds.Width), TruncateToInt32(bounds.Height)};
    }
    gdip::GpRect native(area.X, area.Y, area.Width, area.Height);
    // A format other than the bitmap's own makes GDI+ convert the pixels for the lock.
    return Succeeded(gdip::GdipBitmapLockBits(NativeBitmap(), &native, lockMode,
                                              format ? *format : GetPixelFormat(), &record));
}

bool Bitmap::UnlockBits(gdip::BitmapData& record)
{
    return Succeeded(gdip::GdipBitmapUnlockBits(NativeBitmap(), &record));
}

bool Bitmap::SetResolution(float dpiX, float dpiY)
{
    return Succeeded(gdip::GdipBitmapSetResolution(NativeBitmap(), dpiX, dpiY));
}

Bitmap Bitmap::Rotate(float angle, std::optional<gdip::ARGB> background,
                      std::optional<gdip::InterpolationMode> interpolation,
                      std::optional<SizeF> size) const
{
    Bitmap rotated;
    rotated.SetNative(RotateImage(GetNative(), angle, background, interpolation, size).bitmap);
    return rotated;
}

void Bitmap::RotatedBounds(float width, float height, int degrees, float& rotatedWidth,
                           float& rotatedHeight)
{
    // The computation that also sizes a Rotate without a given size, so callers can learn the
    // dimensions beforehand.
    RotatedSize(width, height, degrees, rotatedWidth, rotatedHeight);
}
