/*
 * Checks how regions are built from images, rectangles, ellipses, saved data and GDI handles, and
 * how they combine, move and scale. Small painted bitmaps go through RegionFromImage, which leaves
 * out the pixels of one colour, and the resulting GDI region is broken down into boxes that can be
 * compared exactly. The tests of the Region class use the same boxes by way of GetHRgn, or probe
 * single points where the shape is not made of rectangles.
 */
#include "graphics/Region.h"

#include "graphics/Graphics.h"
#include "graphics/GraphicsPath.h"
#include "graphics/Matrix.h"
#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace drawing;

constexpr std::uint32_t C = 0xFF102030;
constexpr std::uint32_t A = 0xFFA0B0C0;

// Holds edges, not a size: right and bottom lie one past the last pixel, as in a GDI RECT. The
// rectangles given to Region are x, y, width and height instead.
struct Box {
    LONG left, top, right, bottom;
    bool operator==(const Box&) const = default;
};

// Lets a failed comparison print the boxes as coordinates rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// The rectangles of a GDI region; the region is deleted.
std::vector<Box> BoxesOf(HRGN region)
{
    std::vector<Box> boxes;
    // A null region gives the same empty list as a region without rectangles, so a test that must
    // tell them apart compares the handle itself.
    if (!region)
        return boxes;
    // Called without a buffer, GetRegionData answers the size it needs, header included. It
    // answers 0 on failure, and then the second call is skipped and the list stays empty.
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<std::uint8_t> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    if (size && GetRegionData(region, size, data)) {
        const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
        for (DWORD i = 0; i < data->rdh.nCount; ++i)
            boxes.push_back({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    }
    DeleteObject(region);
    return boxes;
}

// Rows (C, A, A, C) and (C, C, A, A).
Bitmap Fixture()
{
    static const std::uint32_t pixels[2][4] = {{C, A, A, C}, {C, C, A, A}};
    return PaintedBitmap(4, 2, [](int x, int y) { return pixels[y][x]; });
}

TEST(RegionFromImage, ColourGivenHoldsForWholeImage)
{
    Bitmap image = Fixture();
    // In row 0 the pixels other than C are x 1 and 2, giving {1, 0, 3, 1}; in row 1 they are x 2
    // and 3, giving {2, 1, 4, 2}.
    EXPECT_EQ(BoxesOf(RegionFromImage(image, C)), (std::vector<Box>{{1, 0, 3, 1}, {2, 1, 4, 2}}));
}

TEST(RegionFromImage, WithoutColourEachRowTakesItsFirstPixel)
{
    Bitmap image = Fixture();
    // Both rows start with C, so the result is the same as with C given.
    EXPECT_EQ(BoxesOf(RegionFromImage(image)), (std::vector<Box>{{1, 0, 3, 1}, {2, 1, 4, 2}}));

    // Every row starts with a colour of its own that appears nowhere else in it.
    Bitmap rows = PaintedBitmap(5, 3, [](int x, int y) { return x == 0 ? 0xFF000000u + y : A; });
    // Only column 0 drops out of each row. The three rows then cover the same span, 1 to 5, and
    // GDI joins them into one rectangle.
    EXPECT_EQ(BoxesOf(RegionFromImage(rows)), (std::vector<Box>{{1, 0, 5, 3}}));
}

TEST(RegionFromImage, AlphaCountsInTheComparison)
{
    // Same channels as C, other alpha: opaque.
    Bitmap image = PaintedBitmap(3, 1, [](int x, int) { return x == 1 ? (C & 0x00FFFFFF) | 0x80000000 : C; });
    EXPECT_EQ(BoxesOf(RegionFromImage(image, C)), (std::vector<Box>{{1, 0, 2, 1}}));
}

TEST(RegionFromImage, RowsAreAddressedByStride)
{
    // A bottom-up bitmap: its rows lie at a negative stride from the first.
    const int width = 3, height = 2;
    std::vector<std::uint32_t> buffer = {A, C, C,   // row 1, stored first
                                         C, C, A};  // row 0
    gdip::GpBitmap* native = nullptr;
    // The address passed is that of row 0, the second half of the buffer, and the stride of -12
    // bytes leads back to row 1 at its start. GDI+ does not copy these pixels, so the buffer has
    // to outlive the image; it is declared first and therefore destroyed last.
    ASSERT_EQ(gdip::GdipCreateBitmapFromScan0(width, height, -4 * width, PixelFormat32bppARGB,
                                              reinterpret_cast<BYTE*>(buffer.data() + width), &native),
              gdip::Ok);
    Bitmap image;
    image.SetNative(native);
    EXPECT_EQ(BoxesOf(RegionFromImage(image, C)), (std::vector<Box>{{2, 0, 3, 1}, {0, 1, 1, 2}}));
}

TEST(RegionFromImage, UnreadableBitmapGivesNoRegion)
{
    Bitmap empty;
    EXPECT_EQ(RegionFromImage(empty), nullptr);
    Region region;
    // The region holds something before the failed call, which shows that the failure also drops
    // what was held.
    ASSERT_TRUE(region.Create());
    EXPECT_FALSE(region.FromImage(empty));
    EXPECT_EQ(region.GetNative(), nullptr);
}

class RegionTest : public ::testing::Test {
protected:
    // GetHRgn makes a new GDI region that belongs to the caller; BoxesOf deletes it.
    std::vector<Box> Boxes(const Region& region) { return BoxesOf(region.GetHRgn(none_)); }
    Graphics none_;  // no surface: GDI+ gets none
};

TEST_F(RegionTest, FromImageMakesTheSameRegion)
{
    Bitmap image = Fixture();
    Region region;
    ASSERT_TRUE(region.FromImage(image, C));
    EXPECT_EQ(Boxes(region), (std::vector<Box>{{1, 0, 3, 1}, {2, 1, 4, 2}}));
}

TEST_F(RegionTest, CombineWithoutModeIntersects)
{
    Region region;
    ASSERT_TRUE(region.FromRect({0, 0, 10, 10}));
    // The second rectangle reaches from 5 to 15 on both axes, so its intersection with 0 to 10 is
    // the box from 5 to 10.
    ASSERT_TRUE(region.CombineRect({5, 5, 10, 10}));
    EXPECT_EQ(Boxes(region), (std::vector<Box>{{5, 5, 10, 10}}));

    Region other;
    ASSERT_TRUE(other.FromRect({0, 0, 7, 7}));
    ASSERT_TRUE(region.CombineRegion(other, gdip::CombineModeUnion));
    EXPECT_TRUE(region.IsVisiblePoint({1, 1}));
    GraphicsPath path;
    path.Create();
    path.AddRectangle(0, 0, 2, 2);
    ASSERT_TRUE(region.CombinePath(path, gdip::CombineModeExclude));
    EXPECT_FALSE(region.IsVisiblePoint({1, 1}));
    // A rectangle counts as visible when some part of it lies in the region. The excluded square
    // covers 0 to 2, which leaves the strip at 2 of this 3 by 3 rectangle.
    EXPECT_TRUE(region.IsVisibleRect({0, 0, 3, 3}));
}

TEST_F(RegionTest, FromEllipseReplacesHeldRegion)
{
    Region region;
    ASSERT_TRUE(region.FromRect({100, 100, 5, 5}));
    // Copying shares the native region: after FromEllipse both objects still answer the same
    // handle. Clone is the way to an independent one.
    Region copy = region;
    ASSERT_TRUE(region.FromEllipse(0, 0, 20, 10));
    EXPECT_EQ(copy.GetNative(), region.GetNative());
    EXPECT_TRUE(region.IsVisiblePoint({10, 5}));
    EXPECT_FALSE(region.IsVisiblePoint({101, 101}));
    // The point lies in the bounding box but outside the curve: 9²/10² + 4²/5² = 0.81 + 0.64,
    // which is more than 1.
    EXPECT_FALSE(region.IsVisiblePoint({1, 1}));
}

TEST_F(RegionTest, DataRoundTrips)
{
    Region region;
    ASSERT_TRUE(region.FromRect({1, 2, 3, 4}));
    UINT written = 0;
    const ByteArray data = region.GetData(&written);
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.size(), region.GetDataSize());
    EXPECT_EQ(written, data.size());
    Region copy;
    ASSERT_TRUE(copy.FromRgnData(data));
    DibSurface surface(4, 4);
    Graphics graphics;
    ASSERT_TRUE(graphics.FromHdc(surface.Dc()));
    EXPECT_TRUE(copy.Equals(region, graphics));
    // Three bytes are too few for region data. The failed load also releases the region copied
    // before.
    EXPECT_FALSE(copy.FromRgnData({1, 2, 3}));
    EXPECT_EQ(copy.GetNative(), nullptr);
}

TEST_F(RegionTest, InfiniteEmptyAndBounds)
{
    DibSurface surface(4, 4);
    Graphics graphics;
    ASSERT_TRUE(graphics.FromHdc(surface.Dc()));
    Region region;
    ASSERT_TRUE(region.Create());
    // A newly created GDI+ region covers the whole plane, not nothing.
    EXPECT_TRUE(region.IsInfinite(graphics));
    ASSERT_TRUE(region.MakeEmpty());
    EXPECT_TRUE(region.IsEmpty(graphics));
    ASSERT_TRUE(region.MakeInfinite());
    EXPECT_FALSE(region.IsEmpty(graphics));
    ASSERT_TRUE(region.FromRect({2, 3, 4, 5}));
    ASSERT_TRUE(region.Translate(10, 20));
    // Translation moves the corner, 2 + 10 and 3 + 20, and leaves the size alone.
    const RectF bounds = region.GetBounds(graphics);
    EXPECT_FLOAT_EQ(bounds.X, 12);
    EXPECT_FLOAT_EQ(bounds.Y, 23);
    EXPECT_FLOAT_EQ(bounds.Width, 4);
    EXPECT_FLOAT_EQ(bounds.Height, 5);
}

TEST_F(RegionTest, TransformCloneAndScans)
{
    Region region;
    ASSERT_TRUE(region.FromRect({0, 0, 2, 2}));
    Matrix scale;
    ASSERT_TRUE(scale.CreateFromElements(3, 0, 0, 3, 0, 0));
    Region clone = region.Clone();
    // The factor 3 stretches 0 to 2 into 0 to 6, which takes in the point (5, 5). The clone was
    // made before and keeps its old extent.
    ASSERT_TRUE(region.Transform(scale));
    EXPECT_TRUE(region.IsVisiblePoint({5, 5}));
    EXPECT_FALSE(clone.IsVisiblePoint({5, 5}));

    Matrix identity;
    identity.Create();
    ASSERT_TRUE(clone.CombineRect({4, 4, 1, 1}, gdip::CombineModeUnion));
    EXPECT_EQ(clone.GetScansCount(identity), 2u);
    // The old element shows that a successful call replaces the content of the list instead of
    // appending to it.
    std::vector<RectF> scans = {{9, 9, 9, 9}};
    ASSERT_EQ(clone.GetScans(identity, scans), 2u);
    ASSERT_EQ(scans.size(), 2u);
    EXPECT_FLOAT_EQ(scans[0].Width, 2);
    EXPECT_FLOAT_EQ(scans[1].X, 4);

    Region empty;
    // Without a native region the count is 0 and the list is left as it was.
    std::vector<RectF> untouched = {{9, 9, 9, 9}};
    EXPECT_EQ(empty.GetScans(identity, untouched), 0u);
    EXPECT_EQ(untouched.size(), 1u);
    EXPECT_EQ(empty.Clone().GetNative(), nullptr);
    EXPECT_EQ(empty.GetHRgn(none_), nullptr);
}

TEST_F(RegionTest, FromHRgnLeavesGdiRegionToCaller)
{
    HRGN gdiRegion = CreateRectRgn(0, 0, 3, 3);
    Region region;
    ASSERT_TRUE(region.FromHRgn(gdiRegion));
    // A type other than 0 means that the handle is still valid, so FromHRgn has not deleted it.
    // The point test after DeleteObject shows that the region has its own copy of the shape.
    EXPECT_NE(GetObjectType(gdiRegion), 0u);
    DeleteObject(gdiRegion);
    EXPECT_TRUE(region.IsVisiblePoint({1, 1}));
}

}  // namespace
