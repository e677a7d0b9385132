/*
 * Checks what the Graphics wrapper draws by looking at single pixels of a memory surface. The
 * DrawingTest fixture paints a 100 x 100 DIB white and binds a Graphics to its DC; a test then
 * draws and samples points through At, which flushes GDI+ before it reads. Points are chosen
 * inside, outside and close to the borders of a shape, so a wrong place or size changes a colour.
 * TextDrawing adds a font loaded from memory, and tables drive the fitting and filling tests. The
 * last test uses a Graphics bound to nothing, where the operations it tries must fail.
 */
#include "graphics/Graphics.h"

#include "graphics/Font.h"
#include "graphics/FontCollection.h"
#include "graphics/FontFamily.h"
#include "graphics/GraphicsPath.h"
#include "graphics/ImageAttributes.h"
#include "graphics/Matrix.h"
#include "graphics/Region.h"
#include "DrawingFixture.h"
#include "TinyFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using namespace drawing;

// Fit table: source size, destination (left, top, right, bottom), the fitted rectangle.
struct FitCase {
    int sourceWidth, sourceHeight;
    RECT destination;
    RECT fitted;
};

class FitRect : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRect, KeepsAspectCentred)
{
    const FitCase& c = GetParam();
    const RECT r = FitRectKeepAspect(c.sourceWidth, c.sourceHeight, c.destination);
    EXPECT_EQ(r.left, c.fitted.left);
    EXPECT_EQ(r.top, c.fitted.top);
    EXPECT_EQ(r.right, c.fitted.right);
    EXPECT_EQ(r.bottom, c.fitted.bottom);
}

// The limiting side is filled and the other is scaled, cut and centred. For 101 x 100 in 99 x 100
// the height is 99 * 100 / 101 = 98.02, cut to 98, and (100 - 98) / 2 = 1 gives top 1 and bottom
// 99. A 0 x 0 source counts as wide with no height, so it lands as an empty line at the middle row
// 5.
INSTANTIATE_TEST_SUITE_P(
    Table, FitRect,
    ::testing::Values(
        FitCase{200, 100, {0, 0, 100, 100}, {0, 25, 100, 75}},     // wider: full width
        FitCase{200, 100, {10, 20, 110, 120}, {10, 45, 110, 95}},  // offsets from the own corner
        FitCase{100, 200, {0, 0, 100, 100}, {25, 0, 75, 100}},     // taller: full height
        FitCase{100, 100, {0, 0, 300, 300}, {0, 0, 300, 300}},     // equal ratios fill
        FitCase{100, 100, {0, 0, 0, 0}, {0, 0, 0, 0}},             // no destination: zero height
        FitCase{101, 100, {0, 0, 99, 100}, {0, 1, 99, 99}},        // truncation toward zero
        FitCase{0, 0, {0, 0, 10, 10}, {0, 5, 10, 5}},              // no ratio at all
        FitCase{0, 10, {0, 0, 10, 10}, {5, 0, 5, 10}}));           // infinitely tall

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The surface is painted white before anything is drawn, so white in a later check means
        // untouched.
        surface_.Fill(kWhite);
        ASSERT_TRUE(graphics_.FromHdc(surface_.Dc()));
        // Whole pixels only, so every sampled pixel has one source colour.
        graphics_.SetInterpolationMode(gdip::InterpolationModeNearestNeighbor);
        // With this mode pixel x covers the span from x to x + 1. Otherwise an enlarged image
        // would be shifted by half a source pixel and its colour borders would move away from
        // where the tests expect them.
        graphics_.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
    }
    // GDI+ may still hold back drawing, so it is flushed before the surface is read; the surface
    // then flushes GDI itself. Alpha is dropped, so compare with Rgb(colour) and not with the ARGB
    // word.
    std::uint32_t At(int x, int y)
    {
        graphics_.Flush(gdip::FlushIntentionSync);
        return surface_.Rgb(x, y);
    }

    // Declared before graphics_ so that it is destroyed after it: the DC must outlive the Graphics
    // bound to it.
    DibSurface surface_{100, 100};
    Graphics graphics_;
};

TEST_F(DrawingTest, FittedImageIsCentredWithItsAspect)
{
    // Left half red, right half blue, 200 x 100: drawn 100 x 50 at (0, 25).
    Bitmap image = PaintedBitmap(200, 100, [](int x, int) { return x < 100 ? kRed : kBlue; });
    ASSERT_TRUE(graphics_.DrawImageFitted(image, 0, 0, 100, 100));
    // The picture covers rows 25 to 74, so rows 10 and 80 must stay white.
    EXPECT_EQ(At(50, 10), Rgb(kWhite));
    EXPECT_EQ(At(25, 30), Rgb(kRed));
    EXPECT_EQ(At(75, 70), Rgb(kBlue));
    EXPECT_EQ(At(50, 80), Rgb(kWhite));
}

TEST_F(DrawingTest, StretchedImageFillsRectangle)
{
    // The top row is all red and the bottom row is green then blue, so a picture flipped either
    // way shows.
    Bitmap image = PaintedBitmap(2, 2, [](int x, int y) { return y == 0 ? kRed : x == 0 ? kGreen : kBlue; });
    ImageAttributes none;  // never created: no attributes
    ASSERT_TRUE(graphics_.DrawImageStretched(image, 0, 0, 100, 100, gdip::UnitPixel, &none));
    EXPECT_EQ(At(10, 10), Rgb(kRed));
    EXPECT_EQ(At(90, 10), Rgb(kRed));
    EXPECT_EQ(At(10, 90), Rgb(kGreen));
    EXPECT_EQ(At(90, 90), Rgb(kBlue));
}

// Nine cells of 10 x 10, each its own colour: cell (column, row).
std::uint32_t CellColour(int column, int row)
{
    // The nine colours all differ, so a cell drawn in the wrong place is noticed.
    static const std::uint32_t colours[9] = {0xFF800000, 0xFF008000, 0xFF000080,
                                             0xFF808000, 0xFF800080, 0xFF008080,
                                             0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    return colours[row * 3 + column];
}

TEST_F(DrawingTest, NineGridStretchesOnlyTheMiddle)
{
    Bitmap image = PaintedBitmap(30, 30, [](int x, int y) { return CellColour(x / 10, y / 10); });
    // Margins of 10 leave a middle cell of 10 x 10 in the source, stretched to 80 x 60 in the 100
    // x 80 destination. The sample points below are the centres of the nine drawn cells.
    ASSERT_TRUE(graphics_.DrawImageNineGrid(image, 0, 0, 100, 80, 10));
    const int columns[3] = {5, 50, 95};
    const int rows[3] = {5, 40, 75};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(At(columns[column], rows[row]), Rgb(CellColour(column, row)))
                << "cell " << column << ", " << row;
    // The corners keep their size: the top-left cell ends at 10.
    EXPECT_EQ(At(9, 9), Rgb(CellColour(0, 0)));
    EXPECT_EQ(At(11, 9), Rgb(CellColour(1, 0)));
    // Row 85 lies below the destination's height of 80, so nothing may be drawn there.
    EXPECT_EQ(At(5, 85), Rgb(kWhite));
}

TEST_F(DrawingTest, NineGridMarginsWiderThanImageSplitIt)
{
    // 60 wide: margins 40 and 30 become 30 each, so no middle column is drawn.
    Bitmap image = PaintedBitmap(60, 60, [](int x, int) { return x < 30 ? kRed : kBlue; });
    // The left part covers columns 0 to 29 and the right part 70 to 99. Column 50 between them
    // stays white, while 29 and 71 show that neither side was stretched.
    graphics_.DrawImageNineGrid(image, 0, 0, 100, 100, 40, 30, 10, 10);
    EXPECT_EQ(At(15, 50), Rgb(kRed));
    EXPECT_EQ(At(29, 50), Rgb(kRed));
    EXPECT_EQ(At(50, 50), Rgb(kWhite));
    EXPECT_EQ(At(71, 50), Rgb(kBlue));
}

TEST_F(DrawingTest, RectRectTakesImageWidthWhenLeftOut)
{
    // Source: the whole width, the top 10 of 20 rows (red); the blue half stays out.
    Bitmap image = PaintedBitmap(10, 20, [](int, int y) { return y < 10 ? kRed : kBlue; });
    // The left-out width becomes the image's 10, so the source is 10 x 10 and ends just before the
    // first blue row.
    ASSERT_TRUE(graphics_.DrawImageRectRect(image, 0, 0, 100, 100, 0, 0, std::nullopt, 10.0f));
    EXPECT_EQ(At(95, 95), Rgb(kRed));
    // With the whole source part left out all 20 rows are drawn, so the bottom of the destination
    // turns blue.
    ASSERT_TRUE(graphics_.DrawImageRectRect(image, 0, 0, 100, 100));
    EXPECT_EQ(At(95, 95), Rgb(kBlue));
}

TEST_F(DrawingTest, OtherImageDrawsPlaceTheImage)
{
    Bitmap image = SolidBitmap(10, 10, kGreen);
    ASSERT_TRUE(graphics_.DrawImage(image, 0, 0));
    ASSERT_TRUE(graphics_.DrawImageRect(image, 20, 0, 20, 20));
    // The three points are the top-left, top-right and bottom-left corners of the destination,
    // here a square of 20 x 20 at (50, 0).
    ASSERT_TRUE(graphics_.DrawImagePoints(image, 50, 0, 70, 0, 50, 20));
    // Only a 5 x 5 part is drawn, without scaling. That is why (2, 52) is green below and (8, 58),
    // which the full 10 x 10 image would cover, stays white.
    ASSERT_TRUE(graphics_.DrawImagePointRect(image, 0, 50, 0, 0, 5, 5));
    ASSERT_TRUE(graphics_.DrawImagePointsRect(image, 50, 50, 70, 50, 50, 70, 0, 0, 10, 10));
    for (auto [x, y] : {std::pair{5, 5}, {35, 15}, {65, 15}, {2, 52}, {65, 65}})
        EXPECT_EQ(At(x, y), Rgb(kGreen)) << x << ", " << y;
    EXPECT_EQ(At(8, 58), Rgb(kWhite));
}

// Each fill covers the centre and leaves the corners.
struct FillCase {
    // The name becomes the last part of the test's name, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    std::function<bool(Graphics&, gdip::GpBrush*)> fill;
};

// Takes the surface and Graphics from DrawingTest and only the parameter from the interface, since
// TestWithParam would bring in a second Test base.
class Fills : public DrawingTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fills, CoverCentreOnly)
{
    SolidBrush brush(kBlue);
    ASSERT_TRUE(GetParam().fill(graphics_, brush.Get()));
    EXPECT_EQ(At(50, 50), Rgb(kBlue));
    EXPECT_EQ(At(1, 1), Rgb(kWhite));
    EXPECT_EQ(At(98, 98), Rgb(kWhite));
}

// The corners touch the middles of the square from 10 to 90, so the centre is inside while (1, 1)
// and (98, 98) are well outside.
std::vector<PointF> Diamond()
{
    return {{50, 10}, {90, 50}, {50, 90}, {10, 50}};
}

// The pie sweeps 270 degrees clockwise from the right, which leaves only the upper right quarter
// open; pixel (50, 50) lies just below and right of its centre and is still filled. The closed
// curve with tension 0 is the diamond itself.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Fills,
    ::testing::Values(
        FillCase{"Rectangle", [](Graphics& g, gdip::GpBrush* b) { return g.FillRectangle(b, 20, 20, 60, 60); }},
        FillCase{"Ellipse", [](Graphics& g, gdip::GpBrush* b) { return g.FillEllipse(b, 10, 10, 80, 80); }},
        FillCase{"Pie", [](Graphics& g, gdip::GpBrush* b) { return g.FillPie(b, 10, 10, 80, 80, 0, 270); }},
        FillCase{"Polygon",
                 [](Graphics& g, gdip::GpBrush* b) {
                     auto points = Diamond();
                     return g.FillPolygon(b, points);
                 }},
        FillCase{"ClosedCurve",
                 [](Graphics& g, gdip::GpBrush* b) {
                     auto points = Diamond();
                     return g.FillClosedCurve(b, points);
                 }},
        FillCase{"ClosedCurveEx",
                 [](Graphics& g, gdip::GpBrush* b) {
                     auto points = Diamond();
                     return g.FillClosedCurveEx(b, points, 0.0f, gdip::FillModeWinding);
                 }},
        FillCase{"Path",
                 [](Graphics& g, gdip::GpBrush* b) {
                     GraphicsPath path;
                     path.Create();
                     path.AddEllipse(20, 20, 60, 60);
                     return g.FillPath(b, path);
                 }},
        FillCase{"Region",
                 [](Graphics& g, gdip::GpBrush* b) {
                     Region region;
                     region.FromRect({30, 30, 40, 40});
                     return g.FillRegion(b, region);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, LinesAndOutlines)
{
    Pen pen(kRed, 1);
    ASSERT_TRUE(graphics_.DrawLine(pen.Get(), 0, 10, 100, 10));
    ASSERT_TRUE(graphics_.DrawRectangle(pen.Get(), 20, 20, 60, 60));
    ASSERT_TRUE(graphics_.DrawEllipse(pen.Get(), 20, 20, 60, 60));
    ASSERT_TRUE(graphics_.DrawArc(pen.Get(), 20, 20, 60, 60, 0, 90));
    ASSERT_TRUE(graphics_.DrawPie(pen.Get(), 20, 20, 60, 60, 0, 90));
    // All four points lie on row 95, so the curve is a straight line and can be sampled like one.
    ASSERT_TRUE(graphics_.DrawBezier(pen.Get(), 0, 95, 30, 95, 60, 95, 99, 95));
    auto points = Diamond();
    ASSERT_TRUE(graphics_.DrawPolygon(pen.Get(), points));
    GraphicsPath path;
    path.Create();
    path.AddLine(0, 5, 100, 5);
    ASSERT_TRUE(graphics_.DrawPath(pen.Get(), path));
    EXPECT_EQ(At(50, 10), Rgb(kRed));
    EXPECT_EQ(At(50, 5), Rgb(kRed));
    EXPECT_EQ(At(50, 95), Rgb(kRed));
    EXPECT_EQ(At(20, 50), Rgb(kRed));
    // This point is inside the rectangle, the ellipse and the diamond but on none of their lines,
    // so it shows that outlines are not filled.
    EXPECT_EQ(At(35, 65), Rgb(kWhite));
}

TEST_F(DrawingTest, CurveWithoutTensionIsNotTensionZero)
{
    Pen pen(kRed, 1);
    // Tension 0 joins the points with straight lines; the default tension bends them.
    std::vector<PointF> points = {{10, 90}, {50, 10}, {90, 90}};
    ASSERT_TRUE(graphics_.DrawCurve(pen.Get(), points, 0.0f));
    // The point (30, 50) is the middle of the straight line from (10, 90) to (50, 10).
    EXPECT_EQ(At(30, 50), Rgb(kRed));
    // Wipes the first curve, whose red at (30, 50) would otherwise hide that the second one misses
    // the point.
    surface_.Fill(kWhite);
    ASSERT_TRUE(graphics_.DrawCurve(pen.Get(), points));
    EXPECT_EQ(At(30, 50), Rgb(kWhite));
    ASSERT_TRUE(graphics_.DrawClosedCurve(pen.Get(), points));
    ASSERT_TRUE(graphics_.DrawClosedCurve(pen.Get(), points, 0.5f));
}

TEST_F(DrawingTest, ClearTakesTransparentBlackWhenLeftOut)
{
    ASSERT_TRUE(graphics_.Clear());
    // Pixel is read here instead of At because At drops alpha and could not tell transparent black
    // from opaque black. That leaves the GDI+ flush to the test.
    graphics_.Flush(gdip::FlushIntentionSync);
    EXPECT_EQ(surface_.Pixel(3, 3), 0u);
}

class TextDrawing : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        // The font comes from memory through a private collection, so the tests do not depend on
        // installed fonts. The order is fixed: the collection needs the font's bytes before the
        // family can be found by name, and the font is made from the family.
        ASSERT_TRUE(fonts_.NewPrivate());
        ASSERT_TRUE(fonts_.AddMemoryFont(TinyFontBytes()));
        ASSERT_TRUE(family_.FromNameW(kTinyFontFamily, &fonts_));
        ASSERT_TRUE(font_.FromFamily(family_, 20, 0, gdip::UnitPixel));
    }
    RectF Measure(const wchar_t* text)
    {
        RectF box;
        // A function that returns a value cannot use ASSERT_TRUE, so a failed measurement is
        // recorded and the box is still returned.
        EXPECT_TRUE(graphics_.MeasureString(text, font_, {0, 0, 100, 100}, nullptr, box));
        return box;
    }

    // Members are destroyed in reverse order, so the font goes first, then its family, and the
    // collection they came from last.
    FontCollection fonts_;
    FontFamily family_;
    Font font_;
};

TEST_F(TextDrawing, DrawsAndMeasures)
{
    SolidBrush brush(kBlack);
    ASSERT_TRUE(graphics_.DrawStringA("AAA", font_, brush.Get(), {0, 0, 100, 100}, nullptr));
    bool inked = false;
    // Looks for any pixel that is not white and stops at the first, as the exact shape of the
    // glyphs does not matter.
    for (int y = 0; y < 30 && !inked; ++y)
        for (int x = 0; x < 60 && !inked; ++x)
            inked = At(x, y) != Rgb(kWhite);
    EXPECT_TRUE(inked);
    const RectF box = Measure(L"AAA");
    EXPECT_GT(box.Width, 10.0f);
    EXPECT_GT(box.Height, 10.0f);
    RectF narrow;
    ASSERT_TRUE(graphics_.MeasureStringA("A", font_, {0, 0, 100, 100}, nullptr, narrow));
    EXPECT_LT(narrow.Width, box.Width);
}

TEST_F(TextDrawing, TextEndsAtFirstNul)
{
    // Measure passes a bare pointer, so the text ends at the NUL and CDEF must add no width.
    const wchar_t withNul[] = L"AB\0CDEF";
    const RectF cut = Measure(withNul);
    const RectF plain = Measure(L"AB");
    EXPECT_FLOAT_EQ(cut.Width, plain.Width);
}

TEST_F(TextDrawing, CharacterRanges)
{
    std::vector<Region> regions(2);
    // Remembered to show that the failed call below leaves the caller's regions as they were, both
    // their number and the objects inside.
    const InnerObject* before = regions[0].GetInnerObject();
    EXPECT_FALSE(graphics_.MeasureCharacterRanges(L"ABC", font_, {0, 0, 100, 100}, nullptr, 0, regions));
    EXPECT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].GetInnerObject(), before);

    gdip::GpStringFormat* format = nullptr;
    ASSERT_EQ(gdip::GdipCreateStringFormat(0, LANG_NEUTRAL, &format), gdip::Ok);
    // Each pair is a first character and a length, so the ranges are A and BC. The count of 2
    // passed on measuring matches the number set on the format.
    const gdip::CharacterRange ranges[] = {{0, 1}, {1, 2}};
    ASSERT_EQ(gdip::GdipSetStringFormatMeasurableCharacterRanges(format, 2, ranges), gdip::Ok);
    ASSERT_TRUE(graphics_.MeasureCharacterRangesA("ABC", font_, {0, 0, 100, 100}, format, 2, regions));
    gdip::GdipDeleteStringFormat(format);
    ASSERT_EQ(regions.size(), 2u);
    // Each range needs a region object of its own; with a shared one both would report the same
    // bounds.
    EXPECT_NE(regions[0].GetInnerObject(), regions[1].GetInnerObject());
    const RectF first = regions[0].GetBounds(graphics_);
    const RectF rest = regions[1].GetBounds(graphics_);
    EXPECT_GT(first.Width, 0.0f);
    // BC follows A on the line, so its bounds must start further right.
    EXPECT_GT(rest.X, first.X);
}

TEST_F(TextDrawing, DriverStringNeedsAPositionPerCharacter)
{
    SolidBrush brush(kBlack);
    // One position for the two characters of AB is refused, as GDI+ would read a second position
    // past the end of the array.
    std::vector<PointF> one = {{10, 40}};
    EXPECT_FALSE(graphics_.DrawDriverString(L"AB", font_, brush.Get(), one));
    std::vector<PointF> two = {{10, 40}, {30, 40}};
    EXPECT_TRUE(graphics_.DrawDriverStringA("AB", font_, brush.Get(), two));
    // Realized advance: the first position is all GDI+ reads.
    EXPECT_TRUE(graphics_.DrawDriverString(
        L"AB", font_, brush.Get(), one,
        gdip::DriverStringOptionsCmapLookup | gdip::DriverStringOptionsRealizedAdvance));
}

TEST(DrawingEmpty, EveryOperationFails)
{
    Graphics empty;
    // The image and the brush are valid, so a failure can only come from the Graphics that was
    // never bound to a surface.
    Bitmap image = SolidBitmap(4, 4, kRed);
    SolidBrush brush(kRed);
    EXPECT_FALSE(empty.Clear(kRed));
    EXPECT_FALSE(empty.FillRectangle(brush.Get(), 0, 0, 1, 1));
    EXPECT_FALSE(empty.DrawImageFitted(image, 0, 0, 4, 4));
    EXPECT_FALSE(empty.DrawImageNineGrid(image, 0, 0, 4, 4, 1));
}

}  // namespace
