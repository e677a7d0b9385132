/*
 * Checks the Graphics wrapper by drawing on a small memory surface and by asking where world
 * points land on the device. The fixture fills the surface white and attaches graphics_ to its
 * device context, so a test starts with an identity transform and no clip. Transform tests read
 * the result through Device, and drawing tests read pixels back from the surface. State is kept
 * inside the Graphics between calls, so tests that try several cases reset it first. Objects
 * without a native surface are covered separately, without the fixture.
 */
#include "graphics/Graphics.h"

#include "graphics/Matrix.h"
#include "graphics/Region.h"
#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace drawing;

// A test body runs only if SetUp attached graphics_ to the surface, so the tests do not check for
// that again.
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface_.Fill(kWhite);
        ASSERT_TRUE(graphics_.FromHdc(surface_.Dc()));
    }

    // Where a world point lands on the device.
    PointF Device(PointF point)
    {
        // TransformPoints overwrites the points it is given, so the point goes through a
        // one-element vector. EXPECT is used because ASSERT cannot appear in a function that
        // returns a value.
        std::vector<PointF> points = {point};
        EXPECT_TRUE(graphics_.TransformPoints(gdip::CoordinateSpaceDevice, gdip::CoordinateSpaceWorld, points));
        return points[0];
    }

    // Declared before graphics_ and therefore destroyed after it: the Graphics must be gone before
    // the device context it draws on.
    DibSurface surface_{40, 40};
    Graphics graphics_;
};

// The point is evaluated once into p_, which matters because the argument is usually a call to
// Device that runs a check of its own.
#define EXPECT_POINT(point, x, y)          \
    do {                                   \
        const PointF p_ = (point);         \
        EXPECT_NEAR(p_.X, (x), 1e-4);      \
        EXPECT_NEAR(p_.Y, (y), 1e-4);      \
    } while (0)

TEST_F(GraphicsTest, FailedCreationLeavesObjectEmpty)
{
    ASSERT_NE(graphics_.GetNative(), nullptr);
    // A failed creation does not keep the earlier surface: the native pointer becomes null and
    // later drawing calls answer false.
    EXPECT_FALSE(graphics_.FromHdc(nullptr));
    EXPECT_EQ(graphics_.GetNative(), nullptr);
    EXPECT_FALSE(graphics_.Clear(kRed));
}

TEST_F(GraphicsTest, CopiesShareTheSurface)
{
    Graphics copy = graphics_;
    EXPECT_EQ(copy.GetNative(), graphics_.GetNative());
    // Copies refer to one common holder, so disposing through either of them empties both.
    copy.Dispose();
    EXPECT_EQ(graphics_.GetNative(), nullptr);
}

TEST_F(GraphicsTest, SetNativeReplacesHeldSurface)
{
    gdip::GpGraphics* other = nullptr;
    ASSERT_EQ(gdip::GdipCreateFromHDC(surface_.Dc(), &other), gdip::Ok);
    graphics_.SetNative(other);
    EXPECT_EQ(graphics_.GetNative(), other);
    EXPECT_TRUE(graphics_.Clear(kBlue));
    // Rgb returns a pixel without alpha, so the alpha byte of the expected colour is masked off.
    EXPECT_EQ(surface_.Rgb(3, 3), kBlue & 0xFFFFFF);
}

TEST(GraphicsEmpty, AnswersZeroAndIdentity)
{
    Graphics empty;
    EXPECT_EQ(empty.GetNative(), nullptr);
    // With no surface the transform reads as identity rather than as a matrix without a native
    // object, while numbers and handles read as zero.
    EXPECT_TRUE(empty.GetWorldTransform().IsIdentity());
    EXPECT_FALSE(empty.SetSmoothingMode(gdip::SmoothingModeHighQuality));
    EXPECT_EQ(empty.GetPageScale(), 0.0f);
    EXPECT_EQ(empty.GetDC(), nullptr);
    EXPECT_EQ(empty.Save(), 0u);
    const RectF bounds = empty.GetClipBounds();
    EXPECT_EQ(bounds.Width, 0.0f);
    std::vector<PointF> points = {{1, 2}};
    EXPECT_FALSE(empty.TransformPoints(gdip::CoordinateSpaceDevice, gdip::CoordinateSpaceWorld, points));
}

TEST_F(GraphicsTest, ScaleAboutPointKeepsCentre)
{
    for (auto order : {gdip::MatrixOrderPrepend, gdip::MatrixOrderAppend}) {
        // Each pass starts from identity, where both orders must give the same result. A leftover
        // transform would make them differ.
        ASSERT_TRUE(graphics_.ResetWorldTransform());
        ASSERT_TRUE(graphics_.ScaleWorldTransformAt(2, 2, {10, 20}, order));
        EXPECT_POINT(Device({10, 20}), 10, 20);
        // One unit right of the centre becomes two: 10 + 2 * (11 - 10) = 12.
        EXPECT_POINT(Device({11, 20}), 12, 20);
    }
}

TEST_F(GraphicsTest, PrependScalesBeforeExistingTransformAppendAfter)
{
    ASSERT_TRUE(graphics_.TranslateWorldTransform(10, 0));
    ASSERT_TRUE(graphics_.ScaleWorldTransform(2, 2));
    // The default order is prepend, so the scale acts first: 1 * 2 + 10 = 12.
    EXPECT_POINT(Device({1, 0}), 12, 0);

    ASSERT_TRUE(graphics_.ResetWorldTransform());
    ASSERT_TRUE(graphics_.TranslateWorldTransform(10, 0));
    ASSERT_TRUE(graphics_.ScaleWorldTransform(2, 2, gdip::MatrixOrderAppend));
    // Appended, the scale also acts on the offset: (1 + 10) * 2 = 22.
    EXPECT_POINT(Device({1, 0}), 22, 0);
}

TEST_F(GraphicsTest, RotateAlwaysPrependsRotateAtFollowsOrder)
{
    ASSERT_TRUE(graphics_.TranslateWorldTransform(10, 0));
    ASSERT_TRUE(graphics_.RotateWorldTransform(90));
    // RotateWorldTransform acts before the existing translation: (1, 0) turns to (0, 1), then
    // moves to (10, 1).
    EXPECT_POINT(Device({1, 0}), 10, 1);

    ASSERT_TRUE(graphics_.ResetWorldTransform());
    ASSERT_TRUE(graphics_.TranslateWorldTransform(10, 0));
    ASSERT_TRUE(graphics_.RotateWorldTransformAt(90, {0, 0}, gdip::MatrixOrderAppend));
    // Appended, the turn comes last: (1, 0) moves to (11, 0) and then turns to (0, 11).
    EXPECT_POINT(Device({1, 0}), 0, 11);

    ASSERT_TRUE(graphics_.ResetWorldTransform());
    ASSERT_TRUE(graphics_.RotateWorldTransformAt(90, {10, 10}));
    // Relative to the centre (10, 10) the point is (10, 0), which turns to (0, 10) and so lands on
    // (10, 20).
    EXPECT_POINT(Device({20, 10}), 10, 20);
}

TEST_F(GraphicsTest, WorldTransformRoundTrips)
{
    Matrix matrix;
    ASSERT_TRUE(matrix.CreateFromElements(1, 0, 0, 1, 5, 7));
    ASSERT_TRUE(graphics_.SetWorldTransform(matrix));
    Matrix read = graphics_.GetWorldTransform();
    EXPECT_TRUE(read.Equals(matrix));
    // The getter hands out a matrix of its own with equal elements, not the object that was set.
    EXPECT_NE(read.GetNative(), matrix.GetNative());
}

TEST_F(GraphicsTest, TransformPointsWritesBackBothKinds)
{
    ASSERT_TRUE(graphics_.TranslateWorldTransform(3, 4));
    std::vector<PointF> floats = {{1, 1}, {2, 2}};
    ASSERT_TRUE(graphics_.TransformPoints(gdip::CoordinateSpaceDevice, gdip::CoordinateSpaceWorld, floats));
    EXPECT_POINT(floats[0], 4, 5);
    EXPECT_POINT(floats[1], 5, 6);
    // The integer variant takes its own point type, and its results must land in the caller's
    // vector as well.
    std::vector<Point> integers = {{1, 1}};
    ASSERT_TRUE(graphics_.TransformPointsI(gdip::CoordinateSpaceDevice, gdip::CoordinateSpaceWorld, integers));
    EXPECT_EQ(integers[0].X, 4);
    EXPECT_EQ(integers[0].Y, 5);
}

TEST_F(GraphicsTest, PageUnitAndScaleAreKept)
{
    ASSERT_TRUE(graphics_.SetPageUnit(gdip::UnitPixel));
    EXPECT_EQ(graphics_.GetPageUnit(), gdip::UnitPixel);
    ASSERT_TRUE(graphics_.SetPageScale(2.5f));
    EXPECT_FLOAT_EQ(graphics_.GetPageScale(), 2.5f);
    // The resolution depends on the device, so it is only required to be positive.
    EXPECT_GT(graphics_.GetDpiX(), 0.0f);
    EXPECT_GT(graphics_.GetDpiY(), 0.0f);
}

// One row of the table of drawing modes. The modes have different enum types, so the getter casts
// to int and a single test body can serve them all.
struct ModeCase {
    const char* name;
    std::function<bool(Graphics&)> set;
    std::function<int(const Graphics&)> get;
    int expected;
};

// GraphicsTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RenderingState : public GraphicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RenderingState, SetValueIsReadBack)
{
    ASSERT_TRUE(GetParam().set(graphics_));
    EXPECT_EQ(GetParam().get(graphics_), GetParam().expected);
}

// The last argument turns the row's name into the test name suffix, so names must be unique and
// made of characters allowed in an identifier.
INSTANTIATE_TEST_SUITE_P(
    Modes, RenderingState,
    ::testing::Values(
        ModeCase{"Interpolation",
                 [](Graphics& g) { return g.SetInterpolationMode(gdip::InterpolationModeNearestNeighbor); },
                 [](const Graphics& g) { return static_cast<int>(g.GetInterpolationMode()); },
                 gdip::InterpolationModeNearestNeighbor},
        ModeCase{"Smoothing",
                 [](Graphics& g) { return g.SetSmoothingMode(gdip::SmoothingModeAntiAlias); },
                 [](const Graphics& g) { return static_cast<int>(g.GetSmoothingMode()); },
                 gdip::SmoothingModeAntiAlias},
        ModeCase{"PixelOffset",
                 [](Graphics& g) { return g.SetPixelOffsetMode(gdip::PixelOffsetModeHalf); },
                 [](const Graphics& g) { return static_cast<int>(g.GetPixelOffsetMode()); },
                 gdip::PixelOffsetModeHalf},
        ModeCase{"TextRendering",
                 [](Graphics& g) { return g.SetTextRenderingHint(gdip::TextRenderingHintAntiAlias); },
                 [](const Graphics& g) { return static_cast<int>(g.GetTextRenderingHint()); },
                 gdip::TextRenderingHintAntiAlias}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, NearestColorChangesCallerVariable)
{
    gdip::ARGB colour = 0xFF123456;
    const gdip::ARGB answer = graphics_.GetNearestColor(colour);
    // colour is read again after the call, so the answer is held against whatever the variable
    // then contains. The next check rules out that both are zero.
    EXPECT_EQ(answer, colour);
    EXPECT_NE(answer, 0u);
}

TEST_F(GraphicsTest, ClipWithoutClipIsInfinite)
{
    Region region;
    ASSERT_TRUE(graphics_.GetClip(region));
    ASSERT_NE(region.GetNative(), nullptr);
    // Whether a region is infinite is asked relative to a Graphics, so the surface is passed
    // along.
    EXPECT_TRUE(region.IsInfinite(graphics_));
    EXPECT_FALSE(graphics_.IsClipEmpty());
}

TEST_F(GraphicsTest, ClipRectLimitsDrawing)
{
    ASSERT_TRUE(graphics_.SetClipRect(10, 10, 10, 10));
    EXPECT_TRUE(graphics_.IsVisiblePoint(15, 15));
    EXPECT_FALSE(graphics_.IsVisiblePoint(5, 5));
    // Partial overlap counts as visible: the rectangle reaches 11 and the clip starts at 10, so
    // they share one pixel.
    EXPECT_TRUE(graphics_.IsVisibleRect(0, 0, 11, 11));
    const RectF bounds = graphics_.GetClipBounds();
    EXPECT_FLOAT_EQ(bounds.X, 10);
    EXPECT_FLOAT_EQ(bounds.Width, 10);
    ASSERT_TRUE(graphics_.Clear(kRed));
    // GDI+ may still hold drawing back, so it is flushed before the surface memory is read
    // directly.
    graphics_.Flush(gdip::FlushIntentionSync);
    EXPECT_EQ(surface_.Rgb(15, 15), kRed & 0xFFFFFF);
    EXPECT_EQ(surface_.Rgb(5, 5), kWhite & 0xFFFFFF);

    ASSERT_TRUE(graphics_.TranslateClip(20, 0));
    // The clip from 10 to 20 now spans 30 to 40 in x, with y unchanged.
    EXPECT_TRUE(graphics_.IsVisiblePoint(35, 15));
    Region region;
    ASSERT_TRUE(region.FromRect({0, 0, 5, 5}));
    ASSERT_TRUE(graphics_.SetClipRegion(region, gdip::CombineModeUnion));
    EXPECT_TRUE(graphics_.IsVisiblePoint(2, 2));
    HRGN gdiRegion = CreateRectRgn(0, 30, 5, 35);
    ASSERT_TRUE(graphics_.SetClipHrgn(gdiRegion));
    // The handle is deleted before the clip is tested, so the clip must not depend on it any
    // longer.
    DeleteObject(gdiRegion);
    EXPECT_TRUE(graphics_.IsVisiblePoint(2, 32));
    // Without a combine mode the new region replaces the old clip, so the square added by the
    // union is gone.
    EXPECT_FALSE(graphics_.IsVisiblePoint(2, 2));
    ASSERT_TRUE(graphics_.SetClipRect(0, 0, 1, 1, gdip::CombineModeExclude));
    ASSERT_TRUE(graphics_.ResetClip());
    // The exclusion just made is dropped too: the reset returns to the unlimited clip.
    EXPECT_TRUE(graphics_.IsVisiblePoint(2, 2));
}

TEST_F(GraphicsTest, SaveAndContainersRestoreState)
{
    const gdip::GraphicsState state = graphics_.Save();
    ASSERT_NE(state, 0u);
    graphics_.TranslateWorldTransform(5, 5);
    ASSERT_TRUE(graphics_.Restore(state));
    // The translation by 5 was made after Save, so Restore undoes it and the point maps to itself.
    EXPECT_POINT(Device({1, 1}), 1, 1);

    const gdip::GraphicsContainer container = graphics_.BeginContainer({0, 0, 20, 20}, {0, 0, 10, 10}, gdip::UnitPixel);
    // The container maps a source of 10 units onto a destination of 20, a factor of 2, so 5
    // becomes 10.
    EXPECT_POINT(Device({5, 5}), 10, 10);
    ASSERT_TRUE(graphics_.EndContainer(container));
    const gdip::GraphicsContainer empty = graphics_.BeginEmptyContainer();
    graphics_.ScaleWorldTransform(3, 3);
    ASSERT_TRUE(graphics_.EndContainer(empty));
    // Ending the containers drops both the mapping and the threefold scale set inside the second
    // one.
    EXPECT_POINT(Device({5, 5}), 5, 5);
}

TEST_F(GraphicsTest, DcIsLentAndTakenBack)
{
    HDC dc = graphics_.GetDC();
    ASSERT_NE(dc, nullptr);
    // Until the context is returned, GDI+ treats the Graphics as busy and refuses other calls on
    // it.
    EXPECT_TRUE(graphics_.ReleaseDC(dc));
}

TEST(GraphicsOn, ImageAndWindow)
{
    Bitmap bitmap = SolidBitmap(8, 8, kWhite);
    Graphics graphics;
    ASSERT_TRUE(graphics.FromImage(bitmap));
    ASSERT_TRUE(graphics.Clear(kGreen));
    // The Graphics is released before the bitmap is read, and the same object is then reused for
    // the window.
    graphics.Dispose();
    gdip::ARGB pixel = 0;
    gdip::GdipBitmapGetPixel(reinterpret_cast<gdip::GpBitmap*>(bitmap.GetNative()), 4, 4, &pixel);
    EXPECT_EQ(pixel, kGreen);

    // STATIC is a window class the system provides, so none has to be registered. Without
    // WS_VISIBLE the window stays hidden.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(graphics.FromHwnd(window));
    // Released while the window still exists, since the Graphics draws on that window.
    graphics.Dispose();
    DestroyWindow(window);
    EXPECT_FALSE(graphics.FromImage(Image()));
}

}  // namespace
