// A GDI+ drawing surface made on a device context, a window or an image. The object never
// releases the DC, window or image it was made on. Operations on an object without a surface
// pass null to GDI+ and fail. Pens, brushes and string formats are GDI+'s own handles.
#pragma once

#include "graphics/GdipBase.h"
#include "graphics/GdiplusFlat.h"
#include "graphics/GraphicsTypes.h"

#include <optional>
#include <vector>

class Font;
class GraphicsPath;
class Image;
class ImageAttributes;
class Matrix;
class Region;

// The source's aspect ratio kept inside the destination (left, top, right, bottom), centred
// along the axis where it is smaller.
RECT FitRectKeepAspect(int sourceWidth, int sourceHeight, const RECT& destination);

class Graphics : public GdipBase {
public:
    Graphics();

    // On a memory canvas these free the whole canvas, or make one.
    virtual void Dispose();
    gdip::GpGraphics* GetNative() const { return HandleAs<gdip::GpGraphics*>(); }
    // The object owns `graphics` from now on.
    void SetNative(gdip::GpGraphics* graphics);
    // A Graphics ignores the size.
    virtual bool FromHdc(HDC dc, int width = 0, int height = 0);
    virtual bool FromHwnd(HWND window);
    // A Graphics ignores the background.
    virtual bool FromImage(const Image& image, gdip::ARGB background = 0);

    // Rendering state.
    void Flush(gdip::FlushIntention intention = gdip::FlushIntentionFlush);
    HDC GetDC();
    bool ReleaseDC(HDC dc);
    bool SetTextRenderingHint(gdip::TextRenderingHint hint);
    gdip::TextRenderingHint GetTextRenderingHint() const;
    bool SetInterpolationMode(gdip::InterpolationMode mode);
    gdip::InterpolationMode GetInterpolationMode() const;
    bool SetSmoothingMode(gdip::SmoothingMode mode);
    gdip::SmoothingMode GetSmoothingMode() const;
    bool SetPixelOffsetMode(gdip::PixelOffsetMode mode);
    gdip::PixelOffsetMode GetPixelOffsetMode() const;

    // Transforms.
    bool SetWorldTransform(const Matrix& matrix);
    // The identity when GDI+ cannot answer.
    Matrix GetWorldTransform() const;
    bool ResetWorldTransform();
    bool TranslateWorldTransform(float dx, float dy, gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    bool ScaleWorldTransform(float sx, float sy, gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    bool ScaleWorldTransformAt(float sx, float sy, const PointF& centre,
                               gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    // Always prepends.
    bool RotateWorldTransform(float angle);
    bool RotateWorldTransformAt(float angle, const PointF& centre,
                                gdip::MatrixOrder order = gdip::MatrixOrderPrepend);
    bool SetPageUnit(gdip::Unit unit);
    gdip::Unit GetPageUnit() const;
    bool SetPageScale(float scale);
    float GetPageScale() const;
    float GetDpiX() const;
    float GetDpiY() const;
    // The transformed coordinates are written back into the caller's records.
    bool TransformPoints(gdip::CoordinateSpace destination, gdip::CoordinateSpace source,
                         std::vector<PointF>& points) const;
    bool TransformPointsI(gdip::CoordinateSpace destination, gdip::CoordinateSpace source,
                          std::vector<Point>& points) const;
    // Writes the nearest colour into `colour` and answers it.
    gdip::ARGB GetNearestColor(gdip::ARGB& colour) const;

    // Lines, shapes and fills.
    bool DrawLine(gdip::GpPen* pen, float x1, float y1, float x2, float y2);
    bool DrawArc(gdip::GpPen* pen, float x, float y, float width, float height, float startAngle,
                 float sweepAngle);
    bool DrawBezier(gdip::GpPen* pen, float x1, float y1, float x2, float y2, float x3, float y3,
                    float x4, float y4);
    bool DrawRectangle(gdip::GpPen* pen, float x, float y, float width, float height);
    bool DrawEllipse(gdip::GpPen* pen, float x, float y, float width, float height);
    bool DrawPie(gdip::GpPen* pen, float x, float y, float width, float height, float startAngle,
                 float sweepAngle);
    bool DrawPolygon(gdip::GpPen* pen, std::vector<PointF>& points);
    bool DrawPath(gdip::GpPen* pen, const GraphicsPath& path);
    // Without a tension GDI+'s own default curve is drawn.
    bool DrawCurve(gdip::GpPen* pen, std::vector<PointF>& points, std::optional<float> tension = std::nullopt);
    bool DrawClosedCurve(gdip::GpPen* pen, std::vector<PointF>& points,
                         std::optional<float> tension = std::nullopt);
    bool Clear(gdip::ARGB colour = 0);
    bool FillRectangle(gdip::GpBrush* brush, float x, float y, float width, float height);
    bool FillPolygon(gdip::GpBrush* brush, std::vector<PointF>& points,
                     gdip::FillMode mode = gdip::FillModeAlternate);
    bool FillEllipse(gdip::GpBrush* brush, float x, float y, float width, float height);
    bool FillPie(gdip::GpBrush* brush, float x, float y, float width, float height, float startAngle,
                 float sweepAngle);
    bool FillPath(gdip::GpBrush* brush, const GraphicsPath& path);
    bool FillClosedCurve(gdip::GpBrush* brush, std::vector<PointF>& points);
    bool FillClosedCurveEx(gdip::GpBrush* brush, std::vector<PointF>& points, float tension,
                           gdip::FillMode mode = gdip::FillModeAlternate);
    bool FillRegion(gdip::GpBrush* brush, const Region& region);

    // Text, up to its first NUL; the A forms take 8-bit text in code page 936.
    bool DrawStringA(const char* text, const Font& font, gdip::GpBrush* brush, const RectF& layout,
                     gdip::GpStringFormat* format);
    bool DrawString(const wchar_t* text, const Font& font, gdip::GpBrush* brush, const RectF& layout,
                    gdip::GpStringFormat* format);
    bool MeasureStringA(const char* text, const Font& font, const RectF& layout,
                        gdip::GpStringFormat* format, RectF& box);
    bool MeasureString(const wchar_t* text, const Font& font, const RectF& layout,
                       gdip::GpStringFormat* format, RectF& box);
    // On success `regions` holds `count` new regions, one per character range of the format;
    // on failure it is left as it was.
    bool MeasureCharacterRangesA(const char* text, const Font& font, const RectF& layout,
                                 gdip::GpStringFormat* format, int count, std::vector<Region>& regions);
    bool MeasureCharacterRanges(const wchar_t* text, const Font& font, const RectF& layout,
                                gdip::GpStringFormat* format, int count, std::vector<Region>& regions);
    // One position per character, or only the first with realized advance (flag 4).
    bool DrawDriverStringA(const char* text, const Font& font, gdip::GpBrush* brush,
                           std::vector<PointF>& positions, int flags = 1, const Matrix* matrix = nullptr);
    bool DrawDriverString(const wchar_t* text, const Font& font, gdip::GpBrush* brush,
                          std::vector<PointF>& positions, int flags = 1, const Matrix* matrix = nullptr);

    // Images. A missing ImageAttributes object, or one never created, means no attributes.
    bool DrawImage(const Image& image, float x, float y);
    bool DrawImageStretched(const Image& image, float x, float y, float width, float height,
                            gdip::Unit unit = gdip::UnitPixel, const ImageAttributes* attributes = nullptr);
    bool DrawImageFitted(const Image& image, int x, int y, int width, int height,
                         gdip::Unit unit = gdip::UnitPixel, const ImageAttributes* attributes = nullptr);
    // Margins left out take the left margin; the answer is that of the last cell.
    bool DrawImageNineGrid(const Image& image, float x, float y, float width, float height, int left,
                           std::optional<int> right = std::nullopt, std::optional<int> top = std::nullopt,
                           std::optional<int> bottom = std::nullopt, gdip::Unit unit = gdip::UnitPixel,
                           const ImageAttributes* attributes = nullptr);
    bool DrawImageRect(const Image& image, float x, float y, float width, float height);
    // Upper-left, upper-right and lower-left corners of the destination.
    bool DrawImagePoints(const Image& image, float x1, float y1, float x2, float y2, float x3, float y3);
    bool DrawImagePointRect(const Image& image, float x, float y, float sourceX, float sourceY,
                            float sourceWidth, float sourceHeight, gdip::Unit unit = gdip::UnitPixel);
    // A source size left out is the image's.
    bool DrawImageRectRect(const Image& image, float x, float y, float width, float height,
                           float sourceX = 0, float sourceY = 0,
                           std::optional<float> sourceWidth = std::nullopt,
                           std::optional<float> sourceHeight = std::nullopt,
                           gdip::Unit unit = gdip::UnitPixel, const ImageAttributes* attributes = nullptr);
    bool DrawImagePointsRect(const Image& image, float x1, float y1, float x2, float y2, float x3,
                             float y3, float sourceX, float sourceY, float sourceWidth,
                             float sourceHeight, gdip::Unit unit = gdip::UnitPixel,
                             const ImageAttributes* attributes = nullptr);

    // Clipping and saved states.
    bool SetClipGraphics(const Graphics& other, gdip::CombineMode mode = gdip::CombineModeReplace);
    bool SetClipPath(const GraphicsPath& path, gdip::CombineMode mode = gdip::CombineModeReplace);
    bool SetClipRect(float x, float y, float width, float height,
                     gdip::CombineMode mode = gdip::CombineModeReplace);
    bool SetClipRegion(const Region& region, gdip::CombineMode mode = gdip::CombineModeReplace);
    bool SetClipHrgn(HRGN region, gdip::CombineMode mode = gdip::CombineModeReplace);
    bool ResetClip();
    bool TranslateClip(float dx, float dy);
    // `region` takes the clip whatever the answer.
    bool GetClip(Region& region) const;
    RectF GetClipBounds() const;
    RectF GetVisibleClipBounds() const;
    bool IsClipEmpty() const;
    bool IsVisibleClipEmpty() const;
    bool IsVisiblePoint(float x, float y) const;
    bool IsVisibleRect(float x, float y, float width, float height) const;
    gdip::GraphicsState Save();
    bool Restore(gdip::GraphicsState state);
    gdip::GraphicsContainer BeginContainer(const RectF& destination, const RectF& source,
                                           gdip::Unit unit = gdip::UnitWorld);
    gdip::GraphicsContainer BeginEmptyContainer();
    bool EndContainer(gdip::GraphicsContainer state);

private:
    static void DestroyNative(HandleBlock& block);
};
