// A GDI+ path of lines, curves, shapes, other paths and text, with its own rounded
// rectangles. The add methods work on the path held; an empty object answers false.
#pragma once

#include "core/ByteArray.h"
#include "graphics/GdipBase.h"
#include "graphics/GdiplusFlat.h"
#include "graphics/GraphicsTypes.h"

#include <optional>
#include <vector>

class FontFamily;
class Graphics;
class Matrix;

struct PathData {
    std::int32_t count = 0;
    std::vector<PointF> points;
    ByteArray types;  // one GDI+ path point type per point
};

class GraphicsPath : public GdipBase {
public:
    // GDI+'s default flatness.
    static constexpr float kFlatness = 0.25f;

    GraphicsPath();

    void Dispose();
    gdip::GpPath* GetNative() const { return HandleAs<gdip::GpPath*>(); }
    void SetNative(gdip::GpPath* path);

    bool Create(gdip::FillMode mode = gdip::FillModeAlternate);
    // One point per type; fewer points than types is refused and leaves the object empty.
    bool CreateFromPoints(const std::vector<PointF>& points, const ByteArray& types,
                          gdip::FillMode mode = gdip::FillModeAlternate);
    GraphicsPath Clone() const;
    bool Reset();
    gdip::FillMode GetFillMode() const;
    bool SetFillMode(gdip::FillMode mode);
    // Replaces the record's arrays by the path's points and types; false for no points.
    bool GetPathData(PathData& data) const;
    bool StartFigure();
    bool CloseFigure();
    bool CloseAllFigures();
    bool SetMarker();
    bool ClearMarkers();
    bool Reverse();
    PointF GetLastPoint() const;

    bool AddLine(float x1, float y1, float x2, float y2);
    bool AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
    bool AddBezier(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
    // Without a tension GDI+'s own default curve is added.
    bool AddCurve(const std::vector<PointF>& points, std::optional<float> tension = std::nullopt);
    bool AddClosedCurve(const std::vector<PointF>& points, std::optional<float> tension = std::nullopt);
    bool AddRectangle(float x, float y, float width, float height);
    // Corners whose ellipses span `percent` (1 to 100) of the width and height.
    bool AddRoundedRectPercent(float x, float y, float width, float height, int percent);
    // Corner ellipses of the given width and height. Corners too small to draw give a plain
    // rectangle; the answer is true only when the path gained points.
    bool AddRoundedRect(float x, float y, float width, float height, float cornerWidth,
                        float cornerHeight);
    bool AddEllipse(float x, float y, float width, float height);
    bool AddPie(float x, float y, float width, float height, float startAngle, float sweepAngle);
    bool AddPolygon(const std::vector<PointF>& points);
    bool AddPath(const GraphicsPath& other, bool connect = false);
    // 8-bit text in code page 936.
    bool AddString(const char* text, const FontFamily& family, int emSize, const RectF& layout,
                   int style = 0, gdip::GpStringFormat* format = nullptr);
    bool AddStringW(const wchar_t* text, const FontFamily& family, int emSize, const RectF& layout,
                    int style = 0, gdip::GpStringFormat* format = nullptr);

    bool Transform(const Matrix& matrix);
    // All zero when GDI+ cannot answer.
    RectF GetBounds(const Matrix* matrix = nullptr, gdip::GpPen* pen = nullptr) const;
    bool Flatten(const Matrix* matrix = nullptr, float flatness = kFlatness);
    bool Widen(gdip::GpPen* pen, const Matrix* matrix = nullptr, float flatness = kFlatness);
    bool Outline(const Matrix* matrix = nullptr, float flatness = kFlatness);
    bool Warp(const std::vector<PointF>& destination, const RectF& source, const Matrix* matrix = nullptr,
              gdip::WarpMode mode = gdip::WarpModePerspective, float flatness = kFlatness);
    INT GetPointCount() const;
    bool IsVisible(float x, float y, const Graphics* graphics = nullptr) const;
    bool IsOutlineVisible(float x, float y, gdip::GpPen* pen, const Graphics* graphics = nullptr) const;

private:
    static void DestroyNative(HandleBlock& block);
};
