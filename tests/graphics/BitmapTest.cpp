/*
 * Checks the Bitmap wrapper against real GDI+ and GDI objects: creating, locking, converting from
 * HBITMAP and HICON, rotating, cloning and turning into an icon. A test paints its source pixel by
 * pixel, fills a DIB section or takes an icon from the fixtures, then reads the result back
 * through PixelAt, which gives straight ARGB, or PargbPixels, which gives premultiplied words. The
 * choice of reader matters, since the two can differ once a pixel is partly transparent. Mask
 * icons and rotated sizes are tables run through parameterized tests.
 */
#include "DrawingFixture.h"
#include "IconFixtures.h"
#include "graphics/Bitmap.h"
#include "graphics/IconObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

gdip::ARGB PixelAt(const Image& image, int x, int y)
{
    gdip::ARGB pixel = 0;
    gdip::GdipBitmapGetPixel(reinterpret_cast<gdip::GpBitmap*>(image.GetNative()), x, y, &pixel);
    return pixel;
}

// The locked premultiplied pixels of a bitmap, top row first.
std::vector<std::uint32_t> PargbPixels(Bitmap& bitmap)
{
    gdip::BitmapData data{};
    Rect area;
    // With false the area is only an output and the whole bitmap is locked. The lock asks for
    // premultiplied pixels whatever format the bitmap itself has. A failed lock gives an empty
    // vector, which then differs from the expected pixels.
    if (!bitmap.LockBits(data, area, false, PixelFormat32bppPARGB, gdip::ImageLockModeRead))
        return {};
    std::vector<std::uint32_t> pixels;
    for (UINT y = 0; y < data.Height; ++y) {
        // Stride counts bytes and may take in padding, so the step is made on a byte pointer
        // before the cast to whole pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(data.Scan0) + y * data.Stride);
        pixels.insert(pixels.end(), row, row + data.Width);
    }
    bitmap.UnlockBits(data);
    return pixels;
}

// Scales each colour channel by alpha / 255, cut toward zero, and keeps alpha: 0x80FF0000 becomes
// 0x80800000. GDI+ may round differently, so compare with a tolerance.
std::uint32_t Premultiplied(std::uint32_t argb)
{
    const std::uint32_t alpha = argb >> 24;
    std::uint32_t result = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8)
        result |= (((argb >> shift) & 0xFF) * alpha / 255) << shift;
    return result;
}

TEST(BitmapTest, CreateDefaultsTo32BitArgb)
{
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.Create(10, 10));
    EXPECT_EQ(bitmap.GetPixelFormat(), static_cast<gdip::PixelFormat>(PixelFormat32bppARGB));
    ASSERT_TRUE(bitmap.Create(3, 3, PixelFormat24bppRGB));
    EXPECT_EQ(bitmap.GetWidth(), 3u);
    // A failed Create also drops the 3 x 3 image made before it, so the object ends up empty
    // instead of holding a stale picture.
    EXPECT_FALSE(bitmap.Create(0, 3));
    EXPECT_EQ(bitmap.GetNative(), nullptr);
}

TEST(BitmapTest, LockWithoutAreaLocksTheWholeBitmapAndWritesIt)
{
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.Create(7, 5));
    gdip::BitmapData data{};
    // Starts as a wrong rectangle, so the checks below prove that LockBits filled it in.
    Rect area{1, 1, 1, 1};
    ASSERT_TRUE(bitmap.LockBits(data, area, false));
    EXPECT_EQ(area.X, 0);
    EXPECT_EQ(area.Y, 0);
    EXPECT_EQ(area.Width, 7);
    EXPECT_EQ(area.Height, 5);
    EXPECT_EQ(data.Width, 7u);
    EXPECT_EQ(data.PixelFormat, static_cast<gdip::PixelFormat>(PixelFormat32bppARGB));
    EXPECT_TRUE(bitmap.UnlockBits(data));
}

TEST(BitmapTest, ReadOnlyLockRewritesNoPixel)
{
    // Premultiplying this colour loses it, so a lock that wrote back would change it.
    constexpr gdip::ARGB kFaint = 0x10050505;
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.Create(2, 1));
    // Each channel is 5 at alpha 16, and 5 * 16 / 255 is about 0.3, which premultiplies to 0.
    // Written back, the pixel would come out as 0x10000000.
    gdip::GdipBitmapSetPixel(reinterpret_cast<gdip::GpBitmap*>(bitmap.GetNative()), 0, 0, kFaint);
    gdip::BitmapData data{};
    Rect area;
    ASSERT_TRUE(bitmap.LockBits(data, area, false, PixelFormat32bppPARGB, gdip::ImageLockModeRead));
    EXPECT_EQ(data.PixelFormat, static_cast<gdip::PixelFormat>(PixelFormat32bppPARGB));
    bitmap.UnlockBits(data);
    EXPECT_EQ(PixelAt(bitmap, 0, 0), kFaint);
}

// A 32-bit DIB section of premultiplied pixels, rows as given top first.
class DibSection {
public:
    // A positive height stores the bottom row first, so in a 3 x 2 section Row(0) begins at pixel
    // 3 and Row(1) at pixel 0. Row steps in 32-bit pixels and so fits only the default depth.
    DibSection(int width, int height, int bits = 32) : width_(width)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;  // bottom-up like most bitmaps
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = static_cast<WORD>(bits);
        handle_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        height_ = height;
    }
    // The section owns the handle, so what get() returns is good only while the section lives.
    ~DibSection() { DeleteObject(handle_); }
    HBITMAP get() const { return handle_; }
    // Row y counted from the top.
    std::uint32_t* Row(int y) { return static_cast<std::uint32_t*>(bits_) + (height_ - 1 - y) * width_; }

private:
    HBITMAP handle_ = nullptr;
    void* bits_ = nullptr;
    int width_;
    int height_;
};

TEST(BitmapTest, KeepAlphaTakesPremultipliedPixelsTopDown)
{
    DibSection dib(3, 2);
    // No channel exceeds its alpha, as premultiplied pixels require. Taken for straight alpha,
    // 0x80400000 would be scaled once more and read back as about 0x80200000.
    const std::uint32_t top[3] = {0x80400000, 0x80004000, 0x00000000};
    const std::uint32_t bottom[3] = {0xFF0000FF, 0x80000040, 0x80404040};
    std::memcpy(dib.Row(0), top, sizeof top);
    std::memcpy(dib.Row(1), bottom, sizeof bottom);
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.FromHBitmapKeepAlpha(dib.get()));
    EXPECT_EQ(bitmap.GetPixelFormat(), static_cast<gdip::PixelFormat>(PixelFormat32bppPARGB));
    // The top row is expected first although the DIB holds it last, so a picture taken upside down
    // fails here.
    std::vector<std::uint32_t> expected(top, top + 3);
    expected.insert(expected.end(), bottom, bottom + 3);
    EXPECT_EQ(PargbPixels(bitmap), expected);
}

TEST(BitmapTest, KeepAlphaOfA24BitBitmapIsOpaque)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A row is 2 * 3 = 6 bytes, padded to 8 because DIB rows end on a four-byte boundary.
    std::memset(bits, 0x40, 8 * 2);
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.FromHBitmapKeepAlpha(dib));
    // The source has no alpha byte, so the conversion has to supply 0xFF; an alpha of 0 would make
    // the picture invisible.
    EXPECT_EQ(PixelAt(bitmap, 1, 1) >> 24, 0xFFu);
    DeleteObject(dib);
}

TEST(BitmapTest, KeepAlphaRefusesWhatIsNoBitmap)
{
    Bitmap bitmap;
    // Filled first, so the refusal of the null bitmap handle is seen to drop the old image too.
    ASSERT_TRUE(bitmap.Create(2, 2));
    EXPECT_FALSE(bitmap.FromHBitmapKeepAlpha(nullptr));
    EXPECT_EQ(bitmap.GetNative(), nullptr);
    EXPECT_FALSE(bitmap.FromHIconKeepAlpha(nullptr));
    EXPECT_EQ(bitmap.GetNative(), nullptr);
}

TEST(BitmapTest, AlphaIconKeepsItsPixels)
{
    icons::IconHandle icon(icons::MakeAlphaIcon());
    ASSERT_NE(icon.get(), nullptr);
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.FromHIconKeepAlpha(icon.get()));
    ASSERT_EQ(bitmap.GetWidth(), 32u);
    ASSERT_EQ(bitmap.GetHeight(), 32u);
    std::vector<std::uint32_t> pixels = PargbPixels(bitmap);
    // The loop indexes by a fixed 32 x 32, so the sizes are asserted before it.
    ASSERT_EQ(pixels.size(), 32u * 32u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_TRUE(icons::NearArgb(pixels[y * 32 + x], Premultiplied(icons::AlphaIconPixel(x, y)), 2))
                << x << "," << y;
}

// The icon comes from a function, not as a handle, so it is made inside its test rather than when
// the suite is registered.
struct MaskIconCase {
    const char* name;
    HICON (*make)();
    int height;  // of the converted bitmap: the icon's own, not its mask's
};

class MaskIconTest : public ::testing::TestWithParam<MaskIconCase> {};

TEST_P(MaskIconTest, KeepsItsShape)
{
    icons::IconHandle icon(GetParam().make());
    ASSERT_NE(icon.get(), nullptr);
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.FromHIconKeepAlpha(icon.get()));
    // Windows keeps a monochrome icon's two masks stacked in one bitmap, 64 rows for a 32-row
    // icon, so this catches a conversion that takes both.
    ASSERT_EQ(bitmap.GetHeight(), static_cast<UINT>(GetParam().height));
    // The sample rows are meant for an icon 32 high and grow with the height; both rows of the
    // table give a scale of 1.
    const int scale = GetParam().height / 32;
    EXPECT_EQ(PixelAt(bitmap, 16, 16 * scale) >> 24, 0xFFu);
    EXPECT_EQ(PixelAt(bitmap, 8, 8 * scale) >> 24, 0xFFu);
    // From here on the points lie outside the shape and must be fully transparent.
    EXPECT_EQ(PixelAt(bitmap, 0, 0) >> 24, 0u);
    EXPECT_EQ(PixelAt(bitmap, 7, 16 * scale) >> 24, 0u);
    EXPECT_EQ(PixelAt(bitmap, 16, 4 * scale) >> 24, 0u);
    EXPECT_EQ(PixelAt(bitmap, 31, GetParam().height - 1) >> 24, 0u);
}

INSTANTIATE_TEST_SUITE_P(Icons, MaskIconTest,
                         ::testing::Values(MaskIconCase{"Monochrome", icons::MakeMaskIcon, 32},
                                           MaskIconCase{"ColourWithoutAlpha",
                                                        icons::MakeColourMaskIcon, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BoundsCase {
    float width;
    float height;
    int degrees;
    float rotatedWidth;
    float rotatedHeight;
};

class RotatedBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(RotatedBoundsTest, MeasuresBetweenCornerPixelCentres)
{
    float width = 0;
    float height = 0;
    Bitmap::RotatedBounds(GetParam().width, GetParam().height, GetParam().degrees, width, height);
    EXPECT_NEAR(width, GetParam().rotatedWidth, 1e-3);
    EXPECT_NEAR(height, GetParam().rotatedHeight, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotatedBoundsTest,
                         ::testing::Values(BoundsCase{100, 50, 0, 99, 49},
                                           BoundsCase{100, 50, 90, 49, 99},
                                           BoundsCase{100, 50, 180, 99, 49},
                                           BoundsCase{11, 11, 45, 14.1421f, 14.1421f},
                                           BoundsCase{100, 50, -90, 49, 99}));

TEST(BitmapTest, RotateByZeroSizesBetweenPixelCentres)
{
    Bitmap source;
    ASSERT_TRUE(source.Create(100, 50));
    // Zero degrees gets no shortcut: the same size rule turns 100 x 50 into 99 x 49, and the
    // result is a separate object.
    Bitmap rotated = source.Rotate(0);
    EXPECT_EQ(rotated.GetWidth(), 99u);
    EXPECT_EQ(rotated.GetHeight(), 49u);
    EXPECT_NE(rotated.GetInnerObject(), source.GetInnerObject());
}

TEST(BitmapTest, RotateSizesForWholeDegreesAndKeepsAGivenSize)
{
    Bitmap source;
    ASSERT_TRUE(source.Create(40, 20));
    float width = 0;
    float height = 0;
    Bitmap::RotatedBounds(40, 20, 45, width, height);
    // The fraction of the angle is dropped before measuring. At 45 degrees the width is (39 + 19)
    // * 0.7071 = 41.01, so 41 pixels; at a true 45.7 it would be about 40.8, so 40.
    Bitmap rotated = source.Rotate(45.7f);
    EXPECT_EQ(rotated.GetWidth(), static_cast<UINT>(width));
    EXPECT_EQ(rotated.GetHeight(), static_cast<UINT>(height));
    // A given size replaces the computed one.
    Bitmap sized = source.Rotate(30, std::nullopt, std::nullopt, SizeF{17, 9});
    EXPECT_EQ(sized.GetWidth(), 17u);
    EXPECT_EQ(sized.GetHeight(), 9u);
}

TEST(BitmapTest, RotateByNinetyTurnsClockwise)
{
    Bitmap source;
    ASSERT_TRUE(source.Create(40, 20));
    auto* native = reinterpret_cast<gdip::GpBitmap*>(source.GetNative());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            gdip::GdipBitmapSetPixel(native, x, y, x < 20 ? drawing::kRed : drawing::kBlue);
    // The given 20 x 40 holds the whole turned picture, where the computed size would be 19 x 39.
    // The sampled rows 5 and 35 stay well away from the colour border near row 20.
    Bitmap rotated = source.Rotate(90, drawing::kWhite, std::nullopt, SizeF{20, 40});
    // Clockwise: the left half (red) ends on top.
    EXPECT_EQ(PixelAt(rotated, 10, 5), drawing::kRed);
    EXPECT_EQ(PixelAt(rotated, 10, 35), drawing::kBlue);
}

TEST(BitmapTest, CloneAreaCopiesThePart)
{
    Bitmap source;
    ASSERT_TRUE(source.Create(8, 8));
    // Width and height differ, so swapping them would show.
    Bitmap part = source.CloneArea(RectF{2, 2, 3, 4});
    EXPECT_EQ(part.GetWidth(), 3u);
    EXPECT_EQ(part.GetHeight(), 4u);
    // An empty source gives an empty clone.
    Bitmap empty;
    EXPECT_EQ(empty.CloneArea(RectF{0, 0, 1, 1}).GetNative(), nullptr);
}

TEST(BitmapTest, ResolutionAndIconRoundTrip)
{
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.Create(16, 16));
    // The two values differ, so mixed-up axes would show.
    EXPECT_TRUE(bitmap.SetResolution(120, 144));
    EXPECT_EQ(bitmap.GetHorizontalResolution(), 120.0f);
    EXPECT_EQ(bitmap.GetVerticalResolution(), 144.0f);
    icons::IconHandle icon(bitmap.ToHIcon());
    ASSERT_NE(icon.get(), nullptr);
    Bitmap back;
    ASSERT_TRUE(back.FromHIcon(icon.get()));
    EXPECT_EQ(back.GetWidth(), 16u);
}

}  // namespace
