// A GDI+ region, and window regions made from the pixels of a bitmap. Combine methods called
// without a mode intersect.
#pragma once

#include "core/ByteArray.h"
#include "graphics/GdipBase.h"
#include "graphics/GdiplusFlat.h"
#include "graphics/GraphicsTypes.h"

#include <optional>
#include <vector>

class Bitmap;
class Graphics;
class GraphicsPath;
class Matrix;

// A new HRGN (the caller's) of every run of pixels that differ from `transparent` in all 32
// bits, one rectangle one pixel high per run; 0 when the bitmap cannot be read. Without a
// colour each row's own first pixel is that row's transparent colour.
HRGN RegionFromImage(Bitmap& image, std::optional<gdip::ARGB> transparent = std::nullopt);

class Region : public GdipBase {
public:
    Region();

    void Dispose();
    gdip::GpRegion* GetNative() const { return HandleAs<gdip::GpRegion*>(); }
    void SetNative(gdip::GpRegion* region);

    // An infinite region.
    bool Create();
    bool FromRect(const RectF& rect);
    bool FromPath(const GraphicsPath& path);
    // The HRGN stays the caller's.
    bool FromHRgn(HRGN region);
    // Region data as GetData gives it.
    bool FromRgnData(const ByteArray& data);
    bool FromImage(Bitmap& image, std::optional<gdip::ARGB> transparent = std::nullopt);
    bool FromEllipse(int x, int y, int width, int height);
    Region Clone() const;

    bool MakeInfinite();
    bool MakeEmpty();
    bool CombineRect(const RectF& rect, gdip::CombineMode mode = gdip::CombineModeIntersect);
    bool CombineRegion(const Region& other, gdip::CombineMode mode = gdip::CombineModeIntersect);
    bool CombinePath(const GraphicsPath& path, gdip::CombineMode mode = gdip::CombineModeIntersect);
    bool Translate(float dx, float dy);
    bool Transform(const Matrix& matrix);

    RectF GetBounds(const Graphics& graphics) const;
    UINT GetDataSize() const;
    // Empty after a failure; `written` (when given) receives the count GDI+ filled in.
    ByteArray GetData(UINT* written = nullptr) const;
    // A new HRGN that the caller owns, 0 on failure.
    HRGN GetHRgn(const Graphics& graphics) const;
    bool IsEmpty(const Graphics& graphics) const;
    bool IsInfinite(const Graphics& graphics) const;
    bool Equals(const Region& other, const Graphics& graphics) const;
    bool IsVisiblePoint(const PointF& point, const Graphics* graphics = nullptr) const;
    bool IsVisibleRect(const RectF& rect, const Graphics* graphics = nullptr) const;
    UINT GetScansCount(const Matrix& matrix) const;
    // Replaces `scans` by the region's scan rectangles; untouched when the count fails.
    UINT GetScans(const Matrix& matrix, std::vector<RectF>& scans) const;

private:
    static void DestroyNative(HandleBlock& block);
    // A GpRegion of an intermediate GDI region, which is deleted afterwards.
    bool StoreFromGdiRegion(HRGN region);
};
