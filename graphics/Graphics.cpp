#include "graphics/Graphics.h"

#include "graphics/HandleSteps.h"

#include "core/TextConvert.h"
#include "graphics/Font.h"
#include "graphics/GraphicsPath.h"
#include "graphics/Image.h"
#include "graphics/ImageAttributes.h"
#include "graphics/Matrix.h"
#include "graphics/Region.h"

#include <cmath>

namespace {

// Source and destination ratios closer than this count as equal.
constexpr double kAspectTolerance = 1e-7;

gdip::GpImageAttributes* NativeOf(const ImageAttributes* attributes)
{
    return attributes ? attributes->GetNative() : nullptr;
}

INT TextLength(const wchar_t* text)
{
    return text ? lstrlenW(text) : 0;
}

}  // namespace

RECT FitRectKeepAspect(int sourceWidth, int sourceHeight, const RECT& destination)
{
    const double rs = static_cast<double>(sourceHeight) / sourceWidth;
    const double dw = static_cast<double>(destination.right) - destination.left;
    const double dh = static_cast<double>(destination.bottom) - destination.top;
    const double d = rs - dh / dw;
    RECT fitted = destination;
    if (d > kAspectTolerance) {
        // Relatively taller: full height, centred across.
        const double nw = TruncateToInt32(dh / rs);
        fitted.left = TruncateToInt32(destination.left + static_cast<double>(TruncateToInt32((dw - nw) / 2)));
        fitted.right = TruncateToInt32(destination.left + static_cast<double>(TruncateToInt32(nw + (dw - nw) / 2)));
    } else if (d < -kAspectTolerance || std::isnan(d)) {
        // Relatively wider (or no ratio at all): full width, centred down.
        const double nh = TruncateToInt32(dw * rs);
        fitted.top = TruncateToInt32(destination.top + static_cast<double>(TruncateToInt32((dh - nh) / 2)));
        fitted.bottom = TruncateToInt32(destination.top + static_cast<double>(TruncateToInt32(nh + (dh - nh) / 2)));
    }
    return fitted;
}

Graphics::Graphics()
{
    InstallDisposer(&GdipBase::Disposer<&Graphics::DestroyNative>);
}

void Graphics::DestroyNative(HandleBlock& block)
{
    gdip::GdipDeleteGraphics(reinterpret_cast<gdip::GpGraphics*>(block.words[0]));
}

void Graphics::Dispose()
{
    DisposeNative<&Graphics::DestroyNative>(*this);
}

void Graphics::SetNative(gdip::GpGraphics* graphics)
{
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(graphics));
}

bool Graphics::FromHdc(HDC dc, int, int)
{
    Dispose();
    gdip::GpGraphics* graphics = nullptr;
    gdip::GpStatus status = gdip::GdipCreateFromHDC(dc, &graphics);
    return StoreCreated(*this, status, graphics);
}

bool Graphics::FromHwnd(HWND window)
{
    Dispose();
    gdip::GpGraphics* graphics = nullptr;
    gdip::GpStatus status = gdip::GdipCreateFromHWND(window, &graphics);
    return StoreCreated(*this, status, graphics);
}

bool Graphics::FromImage(const Image& image, gdip::ARGB)
{
    Dispose();
    gdip::GpGraphics* graphics = nullptr;
    gdip::GpStatus status = gdip::GdipGetImageGraphicsContext(image.GetNative(), &graphics);
    return StoreCreated(*this, status, graphics);
}

void Graphics::Flush(gdip::FlushIntention intention)
{
    gdip::GdipFlush(GetNative(), intention);
}

HDC Graphics::GetDC()
{
    HDC dc = nullptr;
    return gdip::GdipGetDC(GetNative(), &dc) == gdip::Ok ? dc : nullptr;
}

bool Graphics::ReleaseDC(HDC dc)
{
    return Succeeded(gdip::GdipReleaseDC(GetNative(), dc));
}

bool Graphics::SetTextRenderingHint(gdip::TextRenderingHint hint)
{
    return Succeeded(gdip::GdipSetTextRenderingHint(GetNative(), hint));
}

gdip::TextRenderingHint Graphics::GetTextRenderingHint() const
{
    gdip::TextRenderingHint hint{};
    gdip::GdipGetTextRenderingHint(GetNative(), &hint);
    return hint;
}

bool Graphics::SetInterpolationMode(gdip::InterpolationMode mode)
{
    return Succeeded(gdip::GdipSetInterpolationMode(GetNative(), mode));
}

gdip::InterpolationMode Graphics::GetInterpolationMode() const
{
    gdip::InterpolationMode mode{};
    gdip::GdipGetInterpolationMode(GetNative(), &mode);
    return mode;
}

bool Graphics::SetSmoothingMode(gdip::SmoothingMode mode)
{
    return Succeeded(gdip::GdipSetSmoothingMode(GetNative(), mode));
}

gdip::SmoothingMode Graphics::GetSmoothingMode() const
{
    gdip::SmoothingMode mode{};
    gdip::GdipGetSmoothingMode(GetNative(), &mode);
    return mode;
}

bool Graphics::SetPixelOffsetMode(gdip::PixelOffsetMode mode)
{
    return Succeeded(gdip::GdipSetPixelOffsetMode(GetNative(), mode));
}

gdip::PixelOffsetMode Graphics::GetPixelOffsetMode() const
{
    gdip::PixelOffsetMode mode{};
    gdip::GdipGetPixelOffsetMode(GetNative(), &mode);
    return mode;
}

bool Graphics::SetWorldTransform(const Matrix& matrix)
{
    return Succeeded(gdip::GdipSetWorldTransform(GetNative(), matrix.GetNative()));
}

Matrix Graphics::GetWorldTransform() const
{
    Matrix matrix;
    matrix.Create();
    gdip::GdipGetWorldTransform(GetNative(), matrix.GetNative());
    return matrix;
}

bool Graphics::ResetWorldTransform()
{
    return Succeeded(gdip::GdipResetWorldTransform(GetNative()));
}

bool Graphics::TranslateWorldTransform(float dx, float dy, gdip::MatrixOrder order)
{
    return Succeeded(gdip::GdipTranslateWorldTransform(GetNative(), dx, dy, order));
}

bool Graphics::ScaleWorldTransform(float sx, float sy, gdip::MatrixOrder order)
{
    return Succeeded(gdip::GdipScaleWorldTransform(GetNative(), sx, sy, order));
}

bool Graphics::ScaleWorldTransformAt(float sx, float sy, const PointF& centre, gdip::MatrixOrder order)
{
    return OperateAbout(
        centre, order == gdip::MatrixOrderPrepend,
        [&](float x, float y) { TranslateWorldTransform(x, y, order); },
        [&] { return ScaleWorldTransform(sx, sy, order); });
}

bool Graphics::RotateWorldTransform(float angle)
{
    return Succeeded(gdip::GdipRotateWorldTransform(GetNative(), angle, gdip::MatrixOrderPrepend));
}

bool Graphics::RotateWorldTransformAt(float angle, const PointF& centre, gdip::MatrixOrder order)
{
    return OperateAbout(
        centre, order == gdip::MatrixOrderPrepend,
        [&](float x, float y) { TranslateWorldTransform(x, y, order); },
        [&] { return Succeeded(gdip::GdipRotateWorldTransform(GetNative(), angle, order)); });
}

bool Graphics::SetPageUnit(gdip::Unit unit)
{
    return Succeeded(gdip::GdipSetPageUnit(GetNative(), unit));
}

gdip::Unit Graphics::GetPageUnit() const
{
    gdip::Unit unit{};
    gdip::GdipGetPageUnit(GetNative(), &unit);
    return unit;
}

bool Graphics::SetPageScale(float scale)
{
    return Succeeded(gdip::GdipSetPageScale(GetNative(), scale));
}

float Graphics::GetPageScale() const
{
    float scale = 0;
    gdip::GdipGetPageScale(GetNative(), &scale);
    return scale;
}

float Graphics::GetDpiX() const
{
    float dpi = 0;
    gdip::GdipGetDpiX(GetNative(), &dpi);
    return dpi;
}

float Graphics::GetDpiY() const
{
    float dpi = 0;
    gdip::GdipGetDpiY(GetNative(), &dpi);
    return dpi;
}

bool Graphics::TransformPoints(gdip::CoordinateSpace destination, gdip::CoordinateSpace source,
                               std::vector<PointF>& points) const
{
    return Succeeded(CallWithPoints<gdip::GpPointF>(points, [&](gdip::GpPointF* native, INT count) {
        return gdip::GdipTransformPoints(GetNative(), destination, source, native, count);
    }));
}

bool Graphics::TransformPointsI(gdip::CoordinateSpace destination, gdip::CoordinateSpace source,
                                std::vector<Point>& points) const
{
    return Succeeded(CallWithPoints<gdip::GpPoint>(points, [&](gdip::GpPoint* native, INT count) {
        return gdip::GdipTransformPointsI(GetNative(), destination, source, native, count);
    }));
}

gdip::ARGB Graphics::GetNearestColor(gdip::ARGB& colour) const
{
    gdip::GdipGetNearestColor(GetNative(), &colour);
    return colour;
}

bool Graphics::DrawLine(gdip::GpPen* pen, float x1, float y1, float x2, float y2)
{
    return Succeeded(gdip::GdipDrawLine(GetNative(), pen, x1, y1, x2, y2));
}

bool Graphics::DrawArc(gdip::GpPen* pen, float x, float y, float width, float height,
                       float startAngle, float sweepAngle)
{
    return Succeeded(gdip::GdipDrawArc(GetNative(), pen, x, y, width, height, startAngle, sweepAngle));
}

bool Graphics::DrawBezier(gdip::GpPen* pen, float x1, float y1, float x2, float y2, float x3,
                          float y3, float x4, float y4)
{
    return Succeeded(gdip::GdipDrawBezier(GetNative(), pen, x1, y1, x2, y2, x3, y3, x4, y4));
}

bool Graphics::DrawRectangle(gdip::GpPen* pen, float x, float y, float width, float height)
{
    return Succeeded(gdip::GdipDrawRectangle(GetNative(), pen, x, y, width, height));
}

bool Graphics::DrawEllipse(gdip::GpPen* pen, float x, float y, float width, float height)
{
    return Succeeded(gdip::GdipDrawEllipse(GetNative(), pen, x, y, width, height));
}

bool Graphics::DrawPie(gdip::GpPen* pen, float x, float y, float width, float height,
                       float startAngle, float sweepAngle)
{
    return Succeeded(gdip::GdipDrawPie(GetNative(), pen, x, y, width, height, startAngle, sweepAngle));
}

bool Graphics::DrawPolygon(gdip::GpPen* pen, std::vector<PointF>& points)
{
    return Succeeded(CallWithPoints<gdip::GpPointF>(points, [&](gdip::GpPointF* native, INT count) {
        return gdip::GdipDrawPolygon(GetNative(), pen, native, count);
    }));
}

bool Graphics::DrawPath(gdip::GpPen* pen, const GraphicsPath& path)
{
    return Succeeded(gdip::GdipDrawPath(GetNative(), pen, path.GetNative()));
}

bool Graphics::DrawCurve(gdip::GpPen* pen, std::vector<PointF>& points, std::optional<float> tension)
{
    return Succeeded(CallWithPoints<gdip::GpPointF>(points, [&](gdip::GpPointF* native, INT count) {
        return tension ? gdip::GdipDrawCurve2(GetNative(), pen, native, count, *tension)
                       : gdip::GdipDrawCurve(GetNative(), pen, native, count);
    }));
}

bool Graphics::DrawClosedCurve(gdip::GpPen* pen, std::vector<PointF>& points, std::optional<float> tension)
{
    return Succeeded(CallWithPoints<gdip::GpPointF>(points, [&](gdip::GpPointF* native, INT count) {
        return tension ? gdip::GdipDrawClosedCurve2(GetNative(), pen, native, count, *tension)
                       : gdip::GdipDrawClosedCurve(GetNative(), pen, native, count);
    }));
}

bool Graphics::Clear(gdip::ARGB colour)
{
    return Succeeded(gdip::GdipGraphicsClear(GetNative(), colour));
}

bool Graphics::FillRectangle(gdip::GpBrush* brush, float x, float y, float width, float height)
{
    return Succeeded(gdip::GdipFillRectangle(GetNative(), brush, x, y, width, height));
}

bool Graphics::FillPolygon(gdip::GpBrush* brush, std::vector<PointF>& points, gdip::FillMode mode)
{
    return Succeeded(CallWithPoints<gdip::GpPointF>(points, [&](gdip::GpPointF* native, INT count) {
        return gdip::GdipFillPolygon(GetNative(), brush, native, count, mode);
    }));
}

bool Graphics::FillEllipse(gdip::GpBrush* brush, float x, float y, float width, float height)
{
    return Succeeded(gdip::GdipFillEllipse(GetNative(), brush, x, y, width, height));
}

bool Graphics::FillPie(gdip::GpBrush* brush, float x, float y, float width, float height,
                       float startAngle, float sweepAngle)
{
    return Succeeded(gdip::GdipFillPie(GetNative(), brush, x, y, width, height, startAngle, sweepAngle));
}

bool Graphics::FillPath(gdip::GpBrush* brush, const GraphicsPath& path)
{
    return Succeeded(gdip::GdipFillPath(GetNative(), brush, path.GetNative()));
}

bool Graphics::FillClosedCurve(gdip::GpBrush* brush, std::vector<PointF>& points)
{
    return Succeeded(CallWithPoints<gdip::GpPointF>(points, [&](gdip::GpPointF* native, INT count) {
        return gdip::GdipFillClosedCurve(GetNative(), brush, native, count);
    }));
}

bool Graphics::FillClosedCurveEx(gdip::GpBrush* brush, std::vector<PointF>& points, float tension,
                                 gdip::FillMode mode)
{
    return Succeeded(CallWithPoints<gdip::GpPointF>(points, [&](gdip::GpPointF* native, INT count) {
        return gdip::GdipFillClosedCurve2(GetNative(), brush, native, count, tension, mode);
    }));
}

bool Graphics::FillRegion(gdip::GpBrush* brush, const Region& region)
{
    return Succeeded(gdip::GdipFillRegion(GetNative(), brush, region.GetNative()));
}

bool Graphics::DrawStringA(const char* text, const Font& font, gdip::GpBrush* brush,
                           const RectF& layout, gdip::GpStringFormat* format)
{
    const ByteArray wide = TextToWide(text);
    return DrawString(WidePointer(wide), font, brush, layout, format);
}

bool Graphics::DrawString(const wchar_t* text, const Font& font, gdip::GpBrush* brush,
                          const RectF& layout, gdip::GpStringFormat* format)
{
    const gdip::GpRectF native = ToNative(layout);
    return Succeeded(gdip::GdipDrawString(GetNative(), text, TextLength(text), font.GetNative(),
                                          &native, format, brush));
}

bool Graphics::MeasureStringA(const char* text, const Font& font, const RectF& layout,
                              gdip::GpStringFormat* format, RectF& box)
{
    const ByteArray wide = TextToWide(text);
    return MeasureString(WidePointer(wide), font, layout, format, box);
}

bool Graphics::MeasureString(const wchar_t* text, const Font& font, const RectF& layout,
                             gdip::GpStringFormat* format, RectF& box)
{
    const gdip::GpRectF native = ToNative(layout);
    gdip::GpRectF measured = ToNative(box);
    gdip::GpStatus status = gdip::GdipMeasureString(GetNative(), text, TextLength(text),
                                                    font.GetNative(), &native, format, &measured,
                                                    nullptr, nullptr);
    box = FromNative(measured);
    return Succeeded(status);
}

bool Graphics::MeasureCharacterRangesA(const char* text, const Font& font, const RectF& layout,
                                       gdip::GpStringFormat* format, int count,
                                       std::vector<Region>& regions)
{
    const ByteArray wide = TextToWide(text);
    return MeasureCharacterRanges(WidePointer(wide), font, layout, format, count, regions);
}

bool Graphics::MeasureCharacterRanges(const wchar_t* text, const Font& font, const RectF& layout,
                                      gdip::GpStringFormat* format, int count,
                                      std::vector<Region>& regions)
{
    if (count < 1)
        return false;
    std::vector<gdip::GpRegion*> native(count, nullptr);
    for (gdip::GpRegion*& region : native)
        gdip::GdipCreateRegion(&region);
    const gdip::GpRectF nativeLayout = ToNative(layout);
    gdip::GpStatus status = gdip::GdipMeasureCharacterRanges(GetNative(), text, TextLength(text),
                                                             font.GetNative(), nativeLayout, format,
                                                             count, native.data());
    if (status != gdip::Ok) {
        for (gdip::GpRegion* region : native)
            gdip::GdipDeleteRegion(region);
        return false;
    }
    std::vector<Region> measured(count);
    for (int i = 0; i < count; ++i)
        measured[i].SetNative(native[i]);
    regions = std::move(measured);
    return true;
}

bool Graphics::DrawDriverStringA(const char* text, const Font& font, gdip::GpBrush* brush,
                                 std::vector<PointF>& positions, int flags, const Matrix* matrix)
{
    const ByteArray wide = TextToWide(text);
    return DrawDriverString(WidePointer(wide), font, brush, positions, flags, matrix);
}

bool Graphics::DrawDriverString(const wchar_t* text, const Font& font, gdip::GpBrush* brush,
                                std::vector<PointF>& positions, int flags, const Matrix* matrix)
{
    const INT length = TextLength(text);
    // GDI+ reads one position per character unless only the first is realized.
    const std::size_t needed = (flags & gdip::DriverStringOptionsRealizedAdvance) ? 1 : length;
    if (positions.size() < needed)
        return false;
    return Succeeded(CallWithPoints<gdip::GpPointF>(positions, [&](gdip::GpPointF* native, INT) {
        return gdip::GdipDrawDriverString(GetNative(), reinterpret_cast<const UINT16*>(text), length,
                                          font.GetNative(), brush, native, flags,
                                          matrix ? matrix->GetNative() : nullptr);
    }));
}

bool Graphics::DrawImage(const Image& image, float x, float y)
{
    return Succeeded(gdip::GdipDrawImage(GetNative(), image.GetNative(), x, y));
}

bool Graphics::DrawImageStretched(const Image& image, float x, float y, float width, float height,
                                  gdip::Unit unit, const ImageAttributes* attributes)
{
    return DrawImageRectRect(image, x, y, width, height, 0, 0, std::nullopt, std::nullopt, unit,
                             attributes);
}

bool Graphics::DrawImageFitted(const Image& image, int x, int y, int width, int height,
                               gdip::Unit unit, const ImageAttributes* attributes)
{
    const int sw = static_cast<int>(image.GetWidth());
    const int sh = static_cast<int>(image.GetHeight());
    const RECT destination = {x, y, TruncateToInt32(static_cast<double>(x) + width),
                              TruncateToInt32(static_cast<double>(y) + height)};
    const RECT r = FitRectKeepAspect(sw, sh, destination);
    return DrawImageRectRect(image, static_cast<float>(r.left), static_cast<float>(r.top),
                             static_cast<float>(static_cast<double>(r.right) - r.left),
                             static_cast<float>(static_cast<double>(r.bottom) - r.top), 0, 0,
                             static_cast<float>(sw), static_cast<float>(sh), unit, attributes);
}

bool Graphics::DrawImageNineGrid(const Image& image, float x, float y, float width, float height,
                                 int left, std::optional<int> right, std::optional<int> top,
                                 std::optional<int> bottom, gdip::Unit unit,
                                 const ImageAttributes* attributes)
{
    const double sw = image.GetWidth();
    const double sh = image.GetHeight();
    double L = left;
    double R = right.value_or(left);
    double T = top.value_or(left);
    double B = bottom.value_or(left);
    // Margins wider than the image split it in half; the destination size is not looked at.
    if ((L + R) - sw > kAspectTolerance)
        L = R = TruncateToInt32(sw / 2);
    if ((T + B) - sh > kAspectTolerance)
        T = B = TruncateToInt32(sh / 2);
    const double w = width, h = height;
    struct Cell {
        double x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
    };
    const Cell cells[] = {
        {x, y, L, T, 0, 0, L, T},
        {x + L, y, w - L - R, T, L, 0, sw - L - R, T},
        {x + w - R, y, R, T, sw - R, 0, R, T},
        {x, y + T, L, h - T - B, 0, T, L, sh - T - B},
        {x + L, y + T, w - L - R, h - T - B, L, T, sw - L - R, sh - T - B},
        {x + w - R, y + T, R, h - T - B, sw - R, T, R, sh - T - B},
        {x, y + h - B, L, B, 0, sh - B, L, B},
        {x + L, y + h - B, w - L - R, B, L, sh - B, sw - L - R, B},
        {x + w - R, y + h - B, R, B, sw - R, sh - B, R, B},
    };
    bool last = false;
    for (const Cell& c : cells)
        last = DrawImageRectRect(image, static_cast<float>(c.x), static_cast<float>(c.y),
                                 static_cast<float>(c.width), static_cast<float>(c.height),
                                 static_cast<float>(c.sourceX), static_cast<float>(c.sourceY),
                                 static_cast<float>(c.sourceWidth), static_cast<float>(c.sourceHeight),
                                 unit, attributes);
    return last;
}

bool Graphics::DrawImageRect(const Image& image, float x, float y, float width, float height)
{
    return Succeeded(gdip::GdipDrawImageRect(GetNative(), image.GetNative(), x, y, width, height));
}

bool Graphics::DrawImagePoints(const Image& image, float x1, float y1, float x2, float y2, float x3,
                               float y3)
{
    const gdip::GpPointF corners[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    return Succeeded(gdip::GdipDrawImagePoints(GetNative(), image.GetNative(), corners, 3));
}

bool Graphics::DrawImagePointRect(const Image& image, float x, float y, float sourceX, float sourceY,
                                  float sourceWidth, float sourceHeight, gdip::Unit unit)
{
    return Succeeded(gdip::GdipDrawImagePointRect(GetNative(), image.GetNative(), x, y, sourceX,
                                                  sourceY, sourceWidth, sourceHeight, unit));
}

bool Graphics::DrawImageRectRect(const Image& image, float x, float y, float width, float height,
                                 float sourceX, float sourceY, std::optional<float> sourceWidth,
                                 std::optional<float> sourceHeight, gdip::Unit unit,
                                 const ImageAttributes* attributes)
{
    const float sw = sourceWidth ? *sourceWidth : static_cast<float>(image.GetWidth());
    const float sh = sourceHeight ? *sourceHeight : static_cast<float>(image.GetHeight());
    return Succeeded(gdip::GdipDrawImageRectRect(GetNative(), image.GetNative(), x, y, width, height,
                                                 sourceX, sourceY, sw, sh, unit,
                                                 NativeOf(attributes), nullptr, nullptr));
}

bool Graphics::DrawImagePointsRect(const Image& image, float x1, float y1, float x2, float y2,
                                   float x3, float y3, float sourceX, float sourceY,
                                   float sourceWidth, float sourceHeight, gdip::Unit unit,
                                   const ImageAttributes* attributes)
{
    const gdip::GpPointF corners[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    return Succeeded(gdip::GdipDrawImagePointsRect(GetNative(), image.GetNative(), corners, 3,
                                                   sourceX, sourceY, sourceWidth, sourceHeight, unit,
                                                   NativeOf(attributes), nullptr, nullptr));
}

bool Graphics::SetClipGraphics(const Graphics& other, gdip::CombineMode mode)
{
    return Succeeded(gdip::GdipSetClipGraphics(GetNative(), other.GetNative(), mode));
}

bool Graphics::SetClipPath(const GraphicsPath& path, gdip::CombineMode mode)
{
    return Succeeded(gdip::GdipSetClipPath(GetNative(), path.GetNative(), mode));
}

bool Graphics::SetClipRect(float x, float y, float width, float height, gdip::CombineMode mode)
{
    return Succeeded(gdip::GdipSetClipRect(GetNative(), x, y, width, height, mode));
}

bool Graphics::SetClipRegion(const Region& region, gdip::CombineMode mode)
{
    return Succeeded(gdip::GdipSetClipRegion(GetNative(), region.GetNative(), mode));
}

bool Graphics::SetClipHrgn(HRGN region, gdip::CombineMode mode)
{
    return Succeeded(gdip::GdipSetClipHrgn(GetNative(), region, mode));
}

bool Graphics::ResetClip()
{
    return Succeeded(gdip::GdipResetClip(GetNative()));
}

bool Graphics::TranslateClip(float dx, float dy)
{
    return Succeeded(gdip::GdipTranslateClip(GetNative(), dx, dy));
}

bool Graphics::GetClip(Region& region) const
{
    gdip::GpRegion* clip = nullptr;
    gdip::GdipCreateRegion(&clip);
    gdip::GpStatus status = gdip::GdipGetClip(GetNative(), clip);
    region.SetNative(clip);
    return Succeeded(status);
}

RectF Graphics::GetClipBounds() const
{
    gdip::GpRectF bounds(0, 0, 0, 0);
    gdip::GdipGetClipBounds(GetNative(), &bounds);
    return FromNative(bounds);
}

RectF Graphics::GetVisibleClipBounds() const
{
    gdip::GpRectF bounds(0, 0, 0, 0);
    gdip::GdipGetVisibleClipBounds(GetNative(), &bounds);
    return FromNative(bounds);
}

bool Graphics::IsClipEmpty() const
{
    BOOL empty = FALSE;
    return Succeeded(gdip::GdipIsClipEmpty(GetNative(), &empty)) && empty;
}

bool Graphics::IsVisibleClipEmpty() const
{
    BOOL empty = FALSE;
    return Succeeded(gdip::GdipIsVisibleClipEmpty(GetNative(), &empty)) && empty;
}

bool Graphics::IsVisiblePoint(float x, float y) const
{
    BOOL visible = FALSE;
    return Succeeded(gdip::GdipIsVisiblePoint(GetNative(), x, y, &visible)) && visible;
}

bool Graphics::IsVisibleRect(float x, float y, float width, float height) const
{
    BOOL visible = FALSE;
    return Succeeded(gdip::GdipIsVisibleRect(GetNative(), x, y, width, height, &visible)) && visible;
}

gdip::GraphicsState Graphics::Save()
{
    gdip::GraphicsState state = 0;
    return gdip::GdipSaveGraphics(GetNative(), &state) == gdip::Ok ? state : 0;
}

bool Graphics::Restore(gdip::GraphicsState state)
{
    return Succeeded(gdip::GdipRestoreGraphics(GetNative(), state));
}

gdip::GraphicsContainer Graphics::BeginContainer(const RectF& destination, const RectF& source,
                                                 gdip::Unit unit)
{
    const gdip::GpRectF nativeDestination = ToNative(destination);
    const gdip::GpRectF nativeSource = ToNative(source);
    gdip::GraphicsContainer state = 0;
    gdip::GdipBeginContainer(GetNative(), &nativeDestination, &nativeSource, unit, &state);
    return state;
}

gdip::GraphicsContainer Graphics::BeginEmptyContainer()
{
    gdip::GraphicsContainer state = 0;
    gdip::GdipBeginContainer2(GetNative(), &state);
    return state;
}

bool Graphics::EndContainer(gdip::GraphicsContainer state)
{
    return Succeeded(gdip::GdipEndContainer(GetNative(), state));
}
