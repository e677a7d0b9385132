/*
 * Wraps the GDI+ region calls around one native handle that the object owns. The making methods
 * dispose of the old region, call GDI+ and pass its status and the new pointer to StoreCreated;
 * images and ellipses go through a temporary GDI region first. Combining and transforming change
 * the held region in place, and the queries leave it as it is. RegionFromImage builds a path of
 * pixel runs and uses a local Region to turn it into an HRGN.
 */
#include "graphics/Region.h"

#include "graphics/HandleSteps.h"

#include "graphics/Bitmap.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsPath.h"
#include "graphics/Matrix.h"

#include <cstring>

// Scans each row for runs of pixels unlike the transparent colour. With T transparent, the row T A
// A T B T gives two rectangles: x 1 with width 2, and x 4 with width 1. The rectangles do not
// overlap, so the alternate fill mode leaves no holes.
HRGN RegionFromImage(Bitmap& image, std::optional<gdip::ARGB> transparent)
{
    gdip::BitmapData bits{};
    Rect area;
    // Asking for 32bpp ARGB makes GDI+ convert other formats, which is what lets the loop step 4
    // bytes per pixel.
    if (!image.LockBits(bits, area, false, PixelFormat32bppARGB, gdip::ImageLockModeRead))
        return nullptr;
    GraphicsPath outline;
    outline.Create(gdip::FillModeAlternate);
    gdip::ARGB colour = transparent.value_or(0);
    const auto* scan0 = static_cast<const std::uint8_t*>(bits.Scan0);
    const INT width = static_cast<INT>(bits.Width);
    for (INT y = 0; y < static_cast<INT>(bits.Height); ++y) {
        // Rows are a stride apart, which GDI+ may make negative for bottom-up bitmaps.
        const std::uint8_t* row = scan0 + static_cast<std::ptrdiff_t>(y) * bits.Stride;
        INT x = 0;
        while (x < width) {
            const INT start = x;
            for (; x < width; ++x) {
                gdip::ARGB pixel;
                std::memcpy(&pixel, row + 4 * static_cast<std::ptrdiff_t>(x), sizeof pixel);
                // Taken anew at x 0 of each row, so without a given colour the first pixel of a
                // row is never part of the region.
                if (!transparent && x == 0)
                    colour = pixel;
                if (pixel == colour)
                    break;
            }
            // A run ends at a transparent pixel or at the row's end. It is empty when the scan
            // starts on a transparent pixel, and then nothing is added.
            if (start < x)
                outline.AddRectangle(static_cast<float>(start), static_cast<float>(y),
                                     static_cast<float>(x - start), 1);
            // Steps over the transparent pixel that ended the run; without it the outer loop would
            // stop there for good.
            ++x;
        }
    }
    image.UnlockBits(bits);
    Region region;
    region.FromPath(outline);
    // The HRGN is a separate GDI object, so it outlives the local `region`.
    return region.GetHRgn(Graphics());
}

Region::Region()
{
    InstallDisposer(&GdipBase::Disposer<&Region::DestroyNative>);
}

void Region::DestroyNative(HandleBlock& block)
{
    gdip::GdipDeleteRegion(reinterpret_cast<gdip::GpRegion*>(block.words[0]));
}

void Region::Dispose()
{
    DisposeNative<&Region::DestroyNative>(*this);
}

// Takes ownership of `region`, after disposing of the one held so far.
void Region::SetNative(gdip::GpRegion* region)
{
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(region));
}

bool Region::Create()
{
    // The old region is disposed of before the new one is tried, here and in the From methods, so
    // a failure does not bring it back.
    Dispose();
    gdip::GpRegion* region = nullptr;
    gdip::GpStatus status = gdip::GdipCreateRegion(&region);
    return StoreCreated(*this, status, region);
}

bool Region::FromRect(const RectF& rect)
{
    Dispose();
    const gdip::GpRectF native = ToNative(rect);
    gdip::GpRegion* region = nullptr;
    gdip::GpStatus status = gdip::GdipCreateRegionRect(&native, &region);
    return StoreCreated(*this, status, region);
}

bool Region::FromPath(const GraphicsPath& path)
{
    Dispose();
    gdip::GpRegion* region = nullptr;
    gdip::GpStatus status = gdip::GdipCreateRegionPath(path.GetNative(), &region);
    return StoreCreated(*this, status, region);
}

bool Region::FromHRgn(HRGN gdiRegion)
{
    Dispose();
    gdip::GpRegion* region = nullptr;
    gdip::GpStatus status = gdip::GdipCreateRegionHrgn(gdiRegion, &region);
    return StoreCreated(*this, status, region);
}

bool Region::FromRgnData(const ByteArray& data)
{
    // `data` must not depend on the region held so far beyond its bytes, which GetData has already
    // copied out.
    Dispose();
    gdip::GpRegion* region = nullptr;
    gdip::GpStatus status =
        gdip::GdipCreateRegionRgnData(BytesData(data), static_cast<INT>(data.size()), &region);
    return StoreCreated(*this, status, region);
}

// Owns `gdiRegion` and deletes it whether or not FromHRgn succeeds, because GDI+ keeps its own
// copy of the shape. Null, the sign that the caller's making step failed, gives false.
bool Region::StoreFromGdiRegion(HRGN gdiRegion)
{
    if (!gdiRegion)
        return false;
    const bool made = FromHRgn(gdiRegion);
    DeleteObject(gdiRegion);
    return made;
}

bool Region::FromImage(Bitmap& image, std::optional<gdip::ARGB> transparent)
{
    // Disposing here matters when no GDI region can be made: StoreFromGdiRegion then returns
    // before it reaches FromHRgn.
    Dispose();
    return StoreFromGdiRegion(RegionFromImage(image, transparent));
}

bool Region::FromEllipse(int x, int y, int width, int height)
{
    Dispose();
    // GDI takes corners, not a size: x 10, y 20, width 100, height 50 becomes the box from (10,
    // 20) to (110, 70).
    return StoreFromGdiRegion(CreateEllipticRgn(x, y, x + width, y + height));
}

Region Region::Clone() const
{
    Region clone;
    // Starts null, so a clone call that yields nothing leaves the copy without a native region.
    gdip::GpRegion* region = nullptr;
    gdip::GdipCloneRegion(GetNative(), &region);
    clone.SetNative(region);
    return clone;
}

bool Region::MakeInfinite()
{
    return Succeeded(gdip::GdipSetInfinite(GetNative()));
}

bool Region::MakeEmpty()
{
    return Succeeded(gdip::GdipSetEmpty(GetNative()));
}

// The result replaces the held region; to keep the original, combine into a Clone.
bool Region::CombineRect(const RectF& rect, gdip::CombineMode mode)
{
    const gdip::GpRectF native = ToNative(rect);
    return Succeeded(gdip::GdipCombineRegionRect(GetNative(), &native, mode));
}

bool Region::CombineRegion(const Region& other, gdip::CombineMode mode)
{
    return Succeeded(gdip::GdipCombineRegionRegion(GetNative(), other.GetNative(), mode));
}

bool Region::CombinePath(const GraphicsPath& path, gdip::CombineMode mode)
{
    return Succeeded(gdip::GdipCombineRegionPath(GetNative(), path.GetNative(), mode));
}

bool Region::Translate(float dx, float dy)
{
    return Succeeded(gdip::GdipTranslateRegion(GetNative(), dx, dy));
}

bool Region::Transform(const Matrix& matrix)
{
    return Succeeded(gdip::GdipTransformRegion(GetNative(), matrix.GetNative()));
}

RectF Region::GetBounds(const Graphics& graphics) const
{
    // The zero rectangle is the answer when the call fails without writing one.
    gdip::GpRectF bounds(0, 0, 0, 0);
    gdip::GdipGetRegionBounds(GetNative(), graphics.GetNative(), &bounds);
    return FromNative(bounds);
}

UINT Region::GetDataSize() const
{
    // Stays 0 when the size cannot be read, which GetData takes as nothing to fetch.
    UINT size = 0;
    gdip::GdipGetRegionDataSize(GetNative(), &size);
    return size;
}

ByteArray Region::GetData(UINT* written) const
{
    // The buffer is sized by a first call and filled by a second. A size of 0 skips the second,
    // giving an empty array and a `written` of 0.
    ByteArray data(GetDataSize());
    UINT filled = 0;
    if (!data.empty() &&
        gdip::GdipGetRegionData(GetNative(), data.data(), static_cast<UINT>(data.size()), &filled) != gdip::Ok)
        data.clear();
    if (written)
        *written = filled;
    return data;
}

// The graphics supplies the transform and resolution by which the region becomes device pixels.
HRGN Region::GetHRgn(const Graphics& graphics) const
{
    HRGN region = nullptr;
    return gdip::GdipGetRegionHRgn(GetNative(), graphics.GetNative(), &region) == gdip::Ok ? region : nullptr;
}

bool Region::IsEmpty(const Graphics& graphics) const
{
    BOOL answer = FALSE;
    // False covers both a "no" and a failed call, here and in the other yes-or-no queries.
    return Succeeded(gdip::GdipIsEmptyRegion(GetNative(), graphics.GetNative(), &answer)) && answer;
}

bool Region::IsInfinite(const Graphics& graphics) const
{
    BOOL answer = FALSE;
    return Succeeded(gdip::GdipIsInfiniteRegion(GetNative(), graphics.GetNative(), &answer)) && answer;
}

bool Region::Equals(const Region& other, const Graphics& graphics) const
{
    BOOL answer = FALSE;
    return Succeeded(gdip::GdipIsEqualRegion(GetNative(), other.GetNative(), graphics.GetNative(),
                                             &answer)) &&
           answer;
}

bool Region::IsVisiblePoint(const PointF& point, const Graphics* graphics) const
{
    BOOL answer = FALSE;
    // Without a graphics the test is made in the region's own coordinates, with no transform
    // applied.
    return Succeeded(gdip::GdipIsVisibleRegionPoint(GetNative(), point.X, point.Y,
                                                    graphics ? graphics->GetNative() : nullptr,
                                                    &answer)) &&
           answer;
}

bool Region::IsVisibleRect(const RectF& rect, const Graphics* graphics) const
{
    BOOL answer = FALSE;
    return Succeeded(gdip::GdipIsVisibleRegionRect(GetNative(), rect.X, rect.Y, rect.Width,
                                                   rect.Height,
                                                   graphics ? graphics->GetNative() : nullptr,
                                                   &answer)) &&
           answer;
}

UINT Region::GetScansCount(const Matrix& matrix) const
{
    UINT count = 0;
    gdip::GdipGetRegionScansCount(GetNative(), &count, matrix.GetNative());
    return count;
}

// Counts first, then fetches into a buffer of that length. Both calls need the same matrix, since
// the transform can change how many rectangles there are. A result of 0 can mean a failed count,
// with `scans` untouched, or an empty region, with `scans` cleared.
UINT Region::GetScans(const Matrix& matrix, std::vector<RectF>& scans) const
{
    UINT count = 0;
    if (gdip::GdipGetRegionScansCount(GetNative(), &count, matrix.GetNative()) != gdip::Ok)
        return 0;
    std::vector<gdip::GpRectF> native(count, gdip::GpRectF(0, 0, 0, 0));
    INT filled = static_cast<INT>(count);
    if (count)
        gdip::GdipGetRegionScans(GetNative(), native.data(), &filled, matrix.GetNative());
    scans.clear();
    for (const gdip::GpRectF& r : native)
        scans.push_back(FromNative(r));
    return count;
}
