/*
 * Exercises GraphicsPath through its public calls and reads the outcome back as point counts,
 * bounds, raw path data or hit tests. The fixture hands a test one freshly created, empty path,
 * and tests that compare two figures create further local ones. Shape calls append to what the
 * path already holds, so later counts and last points depend on the order of the calls before
 * them. Paths on which Create was not called serve to show the refusals and zero answers.
 */
#include "graphics/GraphicsPath.h"

#include "graphics/FontCollection.h"
#include "graphics/FontFamily.h"
#include "graphics/Graphics.h"
#include "graphics/Matrix.h"
#include "DrawingFixture.h"
#include "TinyFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace drawing;

// When the assertion in SetUp fails, the test body is not run, so the tests may use path_ without
// checking that it exists.
class GraphicsPathTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(path_.Create()); }
    GraphicsPath path_;
};

// The rectangle expression is evaluated once into r_, and the do/while makes the macro a single
// statement. Being a macro, it reports failures at the line of the calling test.
#define EXPECT_RECT(rect, x, y, w, h)         \
    do {                                      \
        const RectF r_ = (rect);              \
        EXPECT_NEAR(r_.X, (x), 1e-3);         \
        EXPECT_NEAR(r_.Y, (y), 1e-3);         \
        EXPECT_NEAR(r_.Width, (w), 1e-3);     \
        EXPECT_NEAR(r_.Height, (h), 1e-3);    \
    } while (0)

TEST_F(GraphicsPathTest, RoundedRectPercentUsesWholeCornerBoxes)
{
    // 10 % of 99 x 50: corner boxes 9 x 5; the first arc starts at the top of its box.
    ASSERT_TRUE(path_.AddRoundedRectPercent(0, 0, 99, 50, 10));
    // The corner box at the top right spans x from 90 to 99. Its arc starts in the middle of the
    // top edge, at 90 + 4.5 = 94.5, which is the 99 - 4.5 expected below.
    PathData data;
    ASSERT_TRUE(path_.GetPathData(data));
    ASSERT_GT(data.count, 0);
    EXPECT_NEAR(data.points[0].X, 99 - 4.5, 1e-3);
    EXPECT_NEAR(data.points[0].Y, 0, 1e-3);
    EXPECT_RECT(path_.GetBounds(), 0, 0, 99, 50);
    // The close flag shares its byte with the point type, so it has to be masked out before
    // comparing.
    EXPECT_EQ(data.types.back() & gdip::PathPointTypeCloseSubpath, gdip::PathPointTypeCloseSubpath);
}

TEST_F(GraphicsPathTest, RoundedRectPercentIsClamped)
{
    // Below 1 counts as 1, above 100 as 100: the same figure as at the limit.
    const auto pointsFor = [](int percent) {
        // A new path for each call keeps the points of one percentage out of the next one's
        // result.
        GraphicsPath path;
        path.Create();
        path.AddRoundedRectPercent(0, 0, 200, 100, percent);
        PathData data;
        path.GetPathData(data);
        return data.points;
    };
    // Coordinates are compared exactly, without tolerance: clamped input must run through the same
    // arithmetic as the limit itself.
    const auto same = [](const std::vector<PointF>& a, const std::vector<PointF>& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].X != b[i].X || a[i].Y != b[i].Y)
                return false;
        return true;
    };
    EXPECT_TRUE(same(pointsFor(0), pointsFor(1)));
    EXPECT_TRUE(same(pointsFor(-5), pointsFor(1)));
    EXPECT_TRUE(same(pointsFor(150), pointsFor(100)));
    // Two percentages inside the range must differ, otherwise the three matches above would prove
    // nothing.
    EXPECT_FALSE(same(pointsFor(50), pointsFor(100)));
}

TEST_F(GraphicsPathTest, CornersTooSmallGiveAPlainRectangle)
{
    // 1 % of 50 is no whole pixel: no arc could be drawn.
    ASSERT_TRUE(path_.AddRoundedRectPercent(0, 0, 50, 50, 1));
    // 1 % of 50 is 0.5, which truncates to 0, so the four corners are all that is added.
    EXPECT_EQ(path_.GetPointCount(), 4);
    EXPECT_RECT(path_.GetBounds(), 0, 0, 50, 50);
    // One zero corner dimension is enough to fall back to the rectangle, even with 4 for the
    // other: 4 + 4 = 8 points.
    ASSERT_TRUE(path_.AddRoundedRect(60, 0, 10, 10, 0, 4));
    EXPECT_EQ(path_.GetPointCount(), 8);
}

TEST_F(GraphicsPathTest, RoundedRectNeverAnswersSuccessWithNothingAdded)
{
    for (float size : {0.0f, -5.0f}) {
        // Either answer is accepted for a zero or negative size. What must not happen is success
        // with an unchanged point count.
        const INT before = path_.GetPointCount();
        const bool done = path_.AddRoundedRect(0, 0, size, size, 2, 2);
        EXPECT_TRUE(!done || path_.GetPointCount() > before) << size;
    }
    GraphicsPath empty;
    EXPECT_FALSE(empty.AddRoundedRectPercent(0, 0, 50, 50, 20));
}

TEST_F(GraphicsPathTest, PathDataOfEmptyPath)
{
    // Both vectors start filled so that the failing call has to clear them; stale points would
    // otherwise pass for the data of this path.
    PathData data;
    data.points = {{1, 1}};
    data.types = {1};
    EXPECT_FALSE(path_.GetPathData(data));
    EXPECT_TRUE(data.points.empty());
    EXPECT_TRUE(data.types.empty());
    GraphicsPath none;
    EXPECT_FALSE(none.GetPathData(data));
}

TEST_F(GraphicsPathTest, CreateFromPointsChecksTheirCount)
{
    const std::vector<PointF> points = {{0, 0}, {10, 0}, {10, 10}};
    const ByteArray types = {gdip::PathPointTypeStart, gdip::PathPointTypeLine, gdip::PathPointTypeLine};
    ASSERT_TRUE(path_.CreateFromPoints(points, types, gdip::FillModeWinding));
    EXPECT_EQ(path_.GetPointCount(), 3);
    EXPECT_EQ(path_.GetFillMode(), gdip::FillModeWinding);
    // Two points against three types is refused, and the refusal also drops the three-point path
    // created just before.
    EXPECT_FALSE(path_.CreateFromPoints({{0, 0}, {1, 1}}, types));
    EXPECT_EQ(path_.GetNative(), nullptr);
}

TEST_F(GraphicsPathTest, CurveWithoutTensionIsNotTensionZero)
{
    const std::vector<PointF> points = {{0, 0}, {50, 50}, {100, 0}};
    GraphicsPath straight, bent;
    straight.Create();
    bent.Create();
    ASSERT_TRUE(straight.AddCurve(points, 0.0f));
    ASSERT_TRUE(bent.AddCurve(points));
    // Tension 0 puts the first control point on the first point; the default moves it out.
    PathData straightData, bentData;
    ASSERT_TRUE(straight.GetPathData(straightData));
    ASSERT_TRUE(bent.GetPathData(bentData));
    // A curve is stored as Bezier segments, so index 0 is the start point and index 1 its first
    // control point.
    EXPECT_NEAR(straightData.points[1].X, 0, 1e-3);
    EXPECT_GT(bentData.points[1].X, 1.0f);
    EXPECT_TRUE(path_.AddClosedCurve(points));
    EXPECT_TRUE(path_.AddClosedCurve(points, 0.3f));
}

TEST_F(GraphicsPathTest, ShapesFiguresAndHitTests)
{
    ASSERT_TRUE(path_.AddLine(0, 0, 10, 0));
    ASSERT_TRUE(path_.AddBezier(10, 0, 12, 2, 14, 4, 16, 6));
    ASSERT_TRUE(path_.CloseFigure());
    ASSERT_TRUE(path_.StartFigure());
    ASSERT_TRUE(path_.AddRectangle(20, 20, 10, 10));
    ASSERT_TRUE(path_.SetMarker());
    ASSERT_TRUE(path_.AddEllipse(40, 40, 10, 10));
    ASSERT_TRUE(path_.AddPie(60, 60, 10, 10, 0, 90));
    ASSERT_TRUE(path_.AddArc(80, 80, 10, 10, 0, 180));
    ASSERT_TRUE(path_.AddPolygon({{100, 0}, {110, 0}, {110, 10}}));
    ASSERT_TRUE(path_.ClearMarkers());
    ASSERT_TRUE(path_.CloseAllFigures());
    // (25, 25) lies inside the rectangle from 20 to 30, while (35, 35) falls in the gap before the
    // ellipse, which begins at 40.
    EXPECT_TRUE(path_.IsVisible(25, 25));
    EXPECT_FALSE(path_.IsVisible(35, 35));
    Pen pen(kBlack, 2);
    // A pen 2 wide covers one unit on either side of the edge at x = 20, and the rectangle's
    // middle is well clear of it.
    EXPECT_TRUE(path_.IsOutlineVisible(20, 25, pen.Get()));
    EXPECT_FALSE(path_.IsOutlineVisible(25, 25, pen.Get()));
    const PointF last = path_.GetLastPoint();
    EXPECT_NEAR(last.X, 110, 1e-3);
    EXPECT_NEAR(last.Y, 10, 1e-3);
    // Reversing makes the first point of the path, (0, 0) from AddLine, the last one.
    ASSERT_TRUE(path_.Reverse());
    EXPECT_NEAR(path_.GetLastPoint().X, 0, 1e-3);
    ASSERT_TRUE(path_.Reset());
    EXPECT_EQ(path_.GetPointCount(), 0);
}

TEST_F(GraphicsPathTest, TransformFlattenWidenAndClone)
{
    ASSERT_TRUE(path_.AddEllipse(0, 0, 10, 10));
    // The clone is taken before the transform, so its bounds staying at 0 show that the two paths
    // share no points.
    GraphicsPath clone = path_.Clone();
    Matrix move;
    move.Create();
    move.Translate(100, 0);
    ASSERT_TRUE(path_.Transform(move));
    EXPECT_RECT(path_.GetBounds(), 100, 0, 10, 10);
    EXPECT_RECT(clone.GetBounds(), 0, 0, 10, 10);
    EXPECT_RECT(clone.GetBounds(&move), 100, 0, 10, 10);
    Pen pen(kBlack, 4);
    EXPECT_GT(clone.GetBounds(nullptr, pen.Get()).Width, 10.0f);

    // The count must be read before Flatten, which replaces the curves with a larger number of
    // line points.
    const INT curvePoints = clone.GetPointCount();
    ASSERT_TRUE(clone.Flatten());
    const PathData flat = [&] {
        PathData data;
        clone.GetPathData(data);
        return data;
    }();
    // The type byte also carries flags such as the closing one, hence the mask before the
    // comparison.
    for (std::uint8_t type : flat.types)
        EXPECT_NE(type & gdip::PathPointTypePathTypeMask, gdip::PathPointTypeBezier);
    EXPECT_GT(clone.GetPointCount(), curvePoints);
    // A pen 4 wide reaches about 2 beyond the edge on both sides, roughly 14 in all; the test only
    // asks for more than the bare 10.
    ASSERT_TRUE(clone.Widen(pen.Get()));
    EXPECT_GT(clone.GetBounds().Width, 10.0f);
}

TEST_F(GraphicsPathTest, AddPathAndFillMode)
{
    GraphicsPath other;
    other.Create();
    other.AddRectangle(0, 0, 5, 5);
    ASSERT_TRUE(path_.AddPath(other));
    ASSERT_TRUE(path_.AddPath(other, true));
    // Four points from each of the two calls; passing true for the second argument adds no extra
    // joining point here.
    EXPECT_EQ(path_.GetPointCount(), 8);
    ASSERT_TRUE(path_.SetFillMode(gdip::FillModeWinding));
    EXPECT_EQ(path_.GetFillMode(), gdip::FillModeWinding);
}

TEST_F(GraphicsPathTest, AddStringTakesWholeEmSize)
{
    FontCollection fonts;
    ASSERT_TRUE(fonts.NewPrivate());
    ASSERT_TRUE(fonts.AddMemoryFont(TinyFontBytes()));
    FontFamily family;
    ASSERT_TRUE(family.FromNameW(kTinyFontFamily, &fonts));
    // Wine's GDI+ wants a string format where Windows takes none for the default.
    gdip::GpStringFormat* format = nullptr;
    ASSERT_EQ(gdip::GdipCreateStringFormat(0, LANG_NEUTRAL, &format), gdip::Ok);
    const bool added = path_.AddString("A", family, 100, {0, 0, 400, 400}, 0, format);
    GraphicsPath small;
    small.Create();
    const bool addedSmall = small.AddStringW(L"AA", family, 12, {0, 0, 400, 400}, gdip::FontStyleRegular, format);
    // The format is released before the assertions, because a failing ASSERT leaves the function
    // at once and would leak it.
    gdip::GdipDeleteStringFormat(format);
    ASSERT_TRUE(added);
    ASSERT_TRUE(addedSmall);
    // The glyph box spans 500 x 700 of 1000 units.
    EXPECT_NEAR(path_.GetBounds().Width, 50, 0.5);
    EXPECT_NEAR(path_.GetBounds().Height, 70, 0.5);
    // Em size 12 gives 700 / 1000 * 12 = 8.4. The second letter changes only the width, so just
    // the height is checked.
    EXPECT_NEAR(small.GetBounds().Height, 8.4, 0.1);
}

TEST(GraphicsPathEmpty, AnswersZero)
{
    // Plain TEST is used because the fixture would already have created a path.
    GraphicsPath empty;
    EXPECT_RECT(empty.GetBounds(), 0, 0, 0, 0);
    EXPECT_EQ(empty.GetPointCount(), 0);
    EXPECT_FALSE(empty.AddLine(0, 0, 1, 1));
    EXPECT_EQ(empty.Clone().GetNative(), nullptr);
    const PointF last = empty.GetLastPoint();
    EXPECT_EQ(last.X, 0.0f);
}

TEST_F(GraphicsPathTest, OutlineAndWarp)
{
    ASSERT_TRUE(path_.AddRectangle(0, 0, 10, 10));
    ASSERT_TRUE(path_.AddRectangle(5, 5, 10, 10));
    const bool outlined = path_.Outline();
    // Only a failure under Wine skips the test; on Windows the same failure is reported by the
    // next check.
    if (!outlined && RunningUnderWine())
        GTEST_SKIP() << "Wine's GDI+ does not implement GdipWindingModeOutline or GdipWarpPath";
    EXPECT_TRUE(outlined);
    // The source rectangle is the joint bounds of both squares, 0 to 15. Its corners go to the
    // four points in the order top left, top right, bottom left, bottom right.
    EXPECT_TRUE(path_.Warp({{0, 0}, {20, 0}, {0, 20}, {20, 20}}, {0, 0, 15, 15}));
}

}  // namespace
