/*
 * Wraps the flat GDI+ path calls in an object that owns one native path, kept in word 0 of its
 * handle block. The create methods, SetNative and Clone put a path there; the other methods pass
 * that handle to GDI+ and turn its status into a bool or a plain value. Nothing creates a path on
 * demand, so an add on an object without one fails in GDI+ and answers false. Point lists are
 * copied into native arrays that live for one call.
 */
#include "graphics/GraphicsPath.h"

#include "graphics/HandleSteps.h"

#include "core/TextConvert.h"
#include "graphics/FontFamily.h"
#include "graphics/Graphics.h"
#include "graphics/Matrix.h"

namespace {

// GDI+'s path data record without the SDK's wrapper, which frees the arrays it points at.
struct NativePathData {
    // GetPathData passes this record to GDI+ through a reinterpret_cast, so the fields must keep
    // the order and types of GDI+'s own record. The arrays stay the caller's.
    INT Count;
    gdip::GpPointF* Points;
    BYTE* Types;
};

gdip::GpMatrix* NativeOf(const Matrix* matrix)
{
    return matrix ? matrix->GetNative() : nullptr;
}

gdip::GpGraphics* NativeOf(const Graphics* graphics)
{
    return graphics ? graphics->GetNative() : nullptr;
}

}  // namespace

GraphicsPath::GraphicsPath()
{
    InstallDisposer(&GdipBase::Disposer<&GraphicsPath::DestroyNative>);
}

void GraphicsPath::DestroyNative(HandleBlock& block)
{
    gdip::GdipDeletePath(reinterpret_cast<gdip::GpPath*>(block.words[0]));
}

void GraphicsPath::Dispose()
{
    DisposeNative<&GraphicsPath::DestroyNative>(*this);
}

void GraphicsPath::SetNative(gdip::GpPath* path)
{
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(path));
}

bool GraphicsPath::Create(gdip::FillMode mode)
{
    Dispose();
    gdip::GpPath* path = nullptr;
    gdip::GpStatus status = gdip::GdipCreatePath(mode, &path);
    return StoreCreated(*this, status, path);
}

bool GraphicsPath::CreateFromPoints(const std::vector<PointF>& points, const ByteArray& types,
                                    gdip::FillMode mode)
{
    Dispose();
    // GDI+ is given the type count as the length of both arrays, so fewer points would make it
    // read past the end. Surplus points are ignored: 5 points with 4 types give a path of 4.
    if (points.size() < types.size())
        return false;
    const std::vector<gdip::GpPointF> native = ToNativePoints(points);
    gdip::GpPath* path = nullptr;
    gdip::GpStatus status = gdip::GdipCreatePath2(native.data(), BytesData(types),
                                                  static_cast<INT>(types.size()), mode, &path);
    return StoreCreated(*this, status, path);
}

// The clone owns a separate native path. When GDI+ refuses, as it does for an empty object, `path`
// stays null and the clone is empty.
GraphicsPath GraphicsPath::Clone() const
{
    GraphicsPath clone;
    gdip::GpPath* path = nullptr;
    gdip::GdipClonePath(GetNative(), &path);
    clone.SetNative(path);
    return clone;
}

bool GraphicsPath::Reset()
{
    return Succeeded(gdip::GdipResetPath(GetNative()));
}

gdip::FillMode GraphicsPath::GetFillMode() const
{
    gdip::FillMode mode{};
    gdip::GdipGetPathFillMode(GetNative(), &mode);
    return mode;
}

bool GraphicsPath::SetFillMode(gdip::FillMode mode)
{
    return Succeeded(gdip::GdipSetPathFillMode(GetNative(), mode));
}

bool GraphicsPath::GetPathData(PathData& data) const
{
    INT count = 0;
    if (gdip::GdipGetPointCount(GetNative(), &count) != gdip::Ok || count < 0)
        return false;
    data.points.assign(count, PointF());
    data.types.assign(count, 0);
    if (count == 0)
        return false;
    // GDI+ fills these local arrays, so they must already hold `count` elements; the caller's
    // record gets the path's values only after the call has succeeded.
    std::vector<gdip::GpPointF> points(count);
    ByteArray types(count);
    NativePathData native{count, points.data(), types.data()};
    gdip::GpStatus status =
        gdip::GdipGetPathData(GetNative(), reinterpret_cast<gdip::GpPathData*>(&native));
    if (status != gdip::Ok)
        return false;
    data.count = count;
    for (INT i = 0; i < count; ++i)
        data.points[i] = {points[i].X, points[i].Y};
    data.types = types;
    return true;
}

bool GraphicsPath::StartFigure()
{
    return Succeeded(gdip::GdipStartPathFigure(GetNative()));
}

bool GraphicsPath::CloseFigure()
{
    return Succeeded(gdip::GdipClosePathFigure(GetNative()));
}

bool GraphicsPath::CloseAllFigures()
{
    return Succeeded(gdip::GdipClosePathFigures(GetNative()));
}

bool GraphicsPath::SetMarker()
{
    return Succeeded(gdip::GdipSetPathMarker(GetNative()));
}

bool GraphicsPath::ClearMarkers()
{
    return Succeeded(gdip::GdipClearPathMarkers(GetNative()));
}

bool GraphicsPath::Reverse()
{
    return Succeeded(gdip::GdipReversePath(GetNative()));
}

// A path without points answers (0, 0), which cannot be told from a real last point at the origin.
PointF GraphicsPath::GetLastPoint() const
{
    gdip::GpPointF point(0, 0);
    if (gdip::GdipGetPathLastPoint(GetNative(), &point) != gdip::Ok)
        return {};
    return {point.X, point.Y};
}

bool GraphicsPath::AddLine(float x1, float y1, float x2, float y2)
{
    return Succeeded(gdip::GdipAddPathLine(GetNative(), x1, y1, x2, y2));
}

// The rectangle bounds the whole ellipse that the arc is cut from. Angles are in degrees,
// clockwise from the x axis.
bool GraphicsPath::AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle)
{
    return Succeeded(gdip::GdipAddPathArc(GetNative(), x, y, width, height, startAngle, sweepAngle));
}

bool GraphicsPath::AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                             float y4)
{
    return Succeeded(gdip::GdipAddPathBezier(GetNative(), x1, y1, x2, y2, x3, y3, x4, y4));
}

// The test asks whether a tension was given, not whether it is zero: 0 is passed on and gives
// straight segments.
bool GraphicsPath::AddCurve(const std::vector<PointF>& points, std::optional<float> tension)
{
    const std::vector<gdip::GpPointF> native = ToNativePoints(points);
    const INT count = static_cast<INT>(native.size());
    return Succeeded(tension ? gdip::GdipAddPathCurve2(GetNative(), native.data(), count, *tension)
                             : gdip::GdipAddPathCurve(GetNative(), native.data(), count));
}

bool GraphicsPath::AddClosedCurve(const std::vector<PointF>& points, std::optional<float> tension)
{
    const std::vector<gdip::GpPointF> native = ToNativePoints(points);
    const INT count = static_cast<INT>(native.size());
    return Succeeded(tension ? gdip::GdipAddPathClosedCurve2(GetNative(), native.data(), count, *tension)
                             : gdip::GdipAddPathClosedCurve(GetNative(), native.data(), count));
}

bool GraphicsPath::AddRectangle(float x, float y, float width, float height)
{
    return Succeeded(gdip::GdipAddPathRectangle(GetNative(), x, y, width, height));
}

// Turns the percentage into whole corner sizes for AddRoundedRect. A width of 50 at 25 percent
// gives 12.5, cut to 12; a width of 3 gives 0.75, cut to 0, and so a plain rectangle.
bool GraphicsPath::AddRoundedRectPercent(float x, float y, float width, float height, int percent)
{
    percent = percent < 1 ? 1 : percent > 100 ? 100 : percent;
    const float cornerWidth = static_cast<float>(TruncateToInt32(static_cast<double>(width) * percent / 100));
    const float cornerHeight = static_cast<float>(TruncateToInt32(static_cast<double>(height) * percent / 100));
    return AddRoundedRect(x, y, width, height, cornerWidth, cornerHeight);
}

bool GraphicsPath::AddRoundedRect(float x, float y, float width, float height, float cornerWidth,
                                  float cornerHeight)
{
    // Taken before drawing, because the results of the AddArc calls are dropped: the count at the
    // end shows whether points were really added.
    const INT before = GetPointCount();
    bool closed;
    if (cornerWidth > 0 && cornerHeight > 0) {
        const float right = x + width;
        const float bottom = y + height;
        // The arcs run clockwise from the top right corner, and GDI+ joins them by lines that form
        // the edges. With x 10, width 100 and corner width 20 this arc's box spans 90 to 110 and
        // it starts at x 100; the last arc ends at x 20, and CloseFigure draws the top edge
        // between them.
        AddArc(right - cornerWidth, y, cornerWidth, cornerHeight, 270, 90);
        AddArc(right - cornerWidth, bottom - cornerHeight, cornerWidth, cornerHeight, 0, 90);
        AddArc(x, bottom - cornerHeight, cornerWidth, cornerHeight, 90, 90);
        AddArc(x, y, cornerWidth, cornerHeight, 180, 90);
        closed = CloseFigure();
    } else {
        // No corner to round: GDI+ draws no arc of zero size.
        closed = AddRectangle(x, y, width, height);
    }
    return closed && GetPointCount() > before;
}

bool GraphicsPath::AddEllipse(float x, float y, float width, float height)
{
    return Succeeded(gdip::GdipAddPathEllipse(GetNative(), x, y, width, height));
}

bool GraphicsPath::AddPie(float x, float y, float width, float height, float startAngle, float sweepAngle)
{
    return Succeeded(gdip::GdipAddPathPie(GetNative(), x, y, width, height, startAngle, sweepAngle));
}

bool GraphicsPath::AddPolygon(const std::vector<PointF>& points)
{
    const std::vector<gdip::GpPointF> native = ToNativePoints(points);
    return Succeeded(gdip::GdipAddPathPolygon(GetNative(), native.data(), static_cast<INT>(native.size())));
}

bool GraphicsPath::AddPath(const GraphicsPath& other, bool connect)
{
    return Succeeded(gdip::GdipAddPathPath(GetNative(), other.GetNative(), connect));
}

bool GraphicsPath::AddString(const char* text, const FontFamily& family, int emSize,
                             const RectF& layout, int style, gdip::GpStringFormat* format)
{
    const ByteArray wide = TextToWide(text);
    return AddStringW(WidePointer(wide), family, emSize, layout, style, format);
}

bool GraphicsPath::AddStringW(const wchar_t* text, const FontFamily& family, int emSize,
                              const RectF& layout, int style, gdip::GpStringFormat* format)
{
    const gdip::GpRectF native = ToNative(layout);
    // The text must end with a zero, as lstrlenW measures it; null counts as length 0. `emSize` is
    // in the path's own units, not in points.
    return Succeeded(gdip::GdipAddPathString(GetNative(), text, text ? lstrlenW(text) : 0,
                                             family.GetNative(), style, static_cast<float>(emSize),
                                             &native, format));
}

bool GraphicsPath::Transform(const Matrix& matrix)
{
    return Succeeded(gdip::GdipTransformPath(GetNative(), matrix.GetNative()));
}

// With a pen the bounds allow for the line's width. The matrix affects the answer only; the path
// stays as it is.
RectF GraphicsPath::GetBounds(const Matrix* matrix, gdip::GpPen* pen) const
{
    gdip::GpRectF bounds(0, 0, 0, 0);
    if (gdip::GdipGetPathWorldBounds(GetNative(), &bounds, NativeOf(matrix), pen) != gdip::Ok)
        return {};
    return FromNative(bounds);
}

bool GraphicsPath::Flatten(const Matrix* matrix, float flatness)
{
    return Succeeded(gdip::GdipFlattenPath(GetNative(), NativeOf(matrix), flatness));
}

// Replaces the path by the outline of the area that the pen would cover when drawing it.
bool GraphicsPath::Widen(gdip::GpPen* pen, const Matrix* matrix, float flatness)
{
    return Succeeded(gdip::GdipWidenPath(GetNative(), pen, NativeOf(matrix), flatness));
}

bool GraphicsPath::Outline(const Matrix* matrix, float flatness)
{
    return Succeeded(gdip::GdipWindingModeOutline(GetNative(), NativeOf(matrix), flatness));
}

// GDI+ takes three or four destination points, for the source's upper left, upper right, lower
// left and, if given, lower right corner. With three, the fourth is worked out so that the target
// is a parallelogram.
bool GraphicsPath::Warp(const std::vector<PointF>& destination, const RectF& source,
                        const Matrix* matrix, gdip::WarpMode mode, float flatness)
{
    const std::vector<gdip::GpPointF> native = ToNativePoints(destination);
    return Succeeded(gdip::GdipWarpPath(GetNative(), NativeOf(matrix), native.data(),
                                        static_cast<INT>(native.size()), source.X, source.Y,
                                        source.Width, source.Height, mode, flatness));
}

// Answers 0 on failure too, so AddRoundedRect on an empty object compares 0 with 0 and answers
// false.
INT GraphicsPath::GetPointCount() const
{
    INT count = 0;
    return gdip::GdipGetPointCount(GetNative(), &count) == gdip::Ok ? count : 0;
}

bool GraphicsPath::IsVisible(float x, float y, const Graphics* graphics) const
{
    BOOL inside = FALSE;
    // Both the call and the hit test must succeed, so false may also mean that GDI+ could not
    // answer.
    return Succeeded(gdip::GdipIsVisiblePathPoint(GetNative(), x, y, NativeOf(graphics), &inside)) &&
           inside;
}

bool GraphicsPath::IsOutlineVisible(float x, float y, gdip::GpPen* pen, const Graphics* graphics) const
{
    BOOL onOutline = FALSE;
    return Succeeded(gdip::GdipIsOutlineVisiblePathPoint(GetNative(), x, y, pen, NativeOf(graphics),
                                                         &onOutline)) &&
           onOutline;
}
