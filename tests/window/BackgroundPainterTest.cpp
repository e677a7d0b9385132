/*
 * Paints backgrounds into an off-screen surface and reads single pixels back, so the painting
 * rules are checked by colour at chosen points. MakeImage supplies solid images whose top-left
 * pixel can differ, which makes tile origins visible. Expected colours are ARGB and go through Rgb
 * before a comparison, because the surface reports colours without alpha. The last test goes up
 * one level, from the bare painting call to a form whose properties decide whether painting
 * happens.
 */
#include "../graphics/DrawingFixture.h"
#include "WindowTestSupport.h"

#include "graphics/Bitmap.h"
#include "window/BackgroundPainter.h"
#include "window/Form.h"
#include "window/FormProperties.h"
#include "window/WindowState.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;

// A COLORREF keeps red in its low byte while ARGB keeps blue there, so conversion swaps the two:
// 0x00FF8040 becomes 0xFF4080FF. Without a given alpha the result is opaque.
struct ColourCase {
    COLORREF colour;
    std::optional<std::uint8_t> alpha;
    std::uint32_t argb;
};

class ColourConversion : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourConversion, BothWays)
{
    const ColourCase& c = GetParam();
    EXPECT_EQ(ColorRefToArgb(c.colour, c.alpha), c.argb);
    int alpha = 0;
    // The high byte of a COLORREF does not survive: 0x12345678 with alpha 0x80 becomes 0x80785634
    // and comes back as 0x345678.
    EXPECT_EQ(ArgbToColorRef(c.argb, &alpha), c.colour & 0xFFFFFF);
    // Alpha comes back sign-extended: 0x80 is reported as -128 and 0xFF as -1, not as 128 and 255.
    EXPECT_EQ(alpha, static_cast<std::int32_t>(c.argb) >> 24);
}

INSTANTIATE_TEST_SUITE_P(Table, ColourConversion,
                         ::testing::Values(ColourCase{0x00FF8040, std::nullopt, 0xFF4080FF},
                                           ColourCase{0x00FF00FF, std::nullopt, 0xFFFF00FF},
                                           ColourCase{0x000000FF, std::nullopt, 0xFFFF0000},
                                           ColourCase{0x12345678, 0x80, 0x80785634},
                                           ColourCase{0x00000000, 0x00, 0x00000000}));

// `width` x `height`, every pixel `colour` but the top-left one, which is `corner`.
Bitmap MakeImage(int width, int height, std::uint32_t colour, std::uint32_t corner)
{
    Bitmap image;
    // A fatal assertion needs a void function, so a failed creation is only recorded here and the
    // loop still runs.
    EXPECT_TRUE(image.Create(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            gdip::GdipBitmapSetPixel(reinterpret_cast<gdip::GpBitmap*>(image.GetNative()), x, y, x == 0 && y == 0 ? corner : colour);
    return image;
}

std::uint32_t Rgb(std::uint32_t argb)
{
    return argb & 0xFFFFFF;
}

// Goes through ColorRefToArgb so that red and blue stand in the same order as in the surface's
// pixels.
std::uint32_t ButtonFace()
{
    return Rgb(ColorRefToArgb(GetButtonFaceColor()));
}

TEST(PaintBackground, ColourOnly)
{
    drawing::DibSurface surface(100, 40);
    PaintBackground(nullptr, surface.Dc(), 0, {0, 0, 100, 40}, nullptr, kBlue);
    EXPECT_EQ(surface.Rgb(0, 0), Rgb(kBlue));
    // Right and bottom are exclusive, so (99, 39) is the last pixel of a 100 by 40 area.
    EXPECT_EQ(surface.Rgb(99, 39), Rgb(kBlue));
}

TEST(PaintBackground, NoColourIsTheButtonFace)
{
    drawing::DibSurface surface(20, 20);
    PaintBackground(nullptr, surface.Dc(), 0, {0, 0, 20, 20}, nullptr, 0);
    EXPECT_EQ(surface.Rgb(10, 10), ButtonFace());
}

TEST(PaintBackground, TileRepeatsFromTheTopLeftCorner)
{
    drawing::DibSurface surface(100, 40);
    Bitmap image = MakeImage(16, 16, kGreen, kRed);
    PaintBackground(nullptr, surface.Dc(), image_layout::kTile, {0, 0, 100, 40},
                    image.GetInnerObject(), kBlue);
    // Tiles start at multiples of 16. The last one starts at (96, 32) and is cut to 4 by 8 pixels,
    // so (99, 39) is its pixel (3, 7) and green.
    EXPECT_EQ(surface.Rgb(0, 0), Rgb(kRed));
    EXPECT_EQ(surface.Rgb(16, 0), Rgb(kRed));
    EXPECT_EQ(surface.Rgb(96, 32), Rgb(kRed));
    EXPECT_EQ(surface.Rgb(1, 1), Rgb(kGreen));
    EXPECT_EQ(surface.Rgb(99, 39), Rgb(kGreen));
}

TEST(PaintBackground, OwnSizeLeavesTheColourAround)
{
    drawing::DibSurface surface(100, 40);
    Bitmap image = MakeImage(10, 10, kGreen, kGreen);
    PaintBackground(nullptr, surface.Dc(), image_layout::kOwnSize, {0, 0, 100, 40},
                    image.GetInnerObject(), kBlue);
    EXPECT_EQ(surface.Rgb(5, 5), Rgb(kGreen));
    EXPECT_EQ(surface.Rgb(20, 5), Rgb(kBlue));
    EXPECT_EQ(surface.Rgb(5, 20), Rgb(kBlue));
}

TEST(PaintBackground, StretchCoversTheClientArea)
{
    drawing::DibSurface surface(100, 40);
    Bitmap image = MakeImage(10, 10, kGreen, kGreen);
    PaintBackground(nullptr, surface.Dc(), image_layout::kStretch, {0, 0, 100, 40},
                    image.GetInnerObject(), kBlue);
    EXPECT_EQ(surface.Rgb(50, 20), Rgb(kGreen));
    EXPECT_EQ(surface.Rgb(90, 30), Rgb(kGreen));
}

TEST(PaintBackground, FitCentresAWideImageVertically)
{
    drawing::DibSurface surface(100, 100);
    Bitmap image = MakeImage(200, 100, kGreen, kGreen);
    PaintBackground(nullptr, surface.Dc(), image_layout::kFit, {0, 0, 100, 100},
                    image.GetInnerObject(), kBlue);
    // The 200 by 100 image is halved to 100 by 50 and centred: (100 - 50) / 2 = 25, so it covers
    // rows 25 to 74.
    EXPECT_EQ(surface.Rgb(50, 10), Rgb(kBlue));
    EXPECT_EQ(surface.Rgb(50, 30), Rgb(kGreen));
    EXPECT_EQ(surface.Rgb(50, 50), Rgb(kGreen));
    EXPECT_EQ(surface.Rgb(50, 70), Rgb(kGreen));
    EXPECT_EQ(surface.Rgb(50, 90), Rgb(kBlue));
}

TEST(PaintBackground, UnknownLayoutPaintsOnlyTheColour)
{
    drawing::DibSurface surface(40, 40);
    Bitmap image = MakeImage(40, 40, kGreen, kGreen);
    PaintBackground(nullptr, surface.Dc(), 7, {0, 0, 40, 40}, image.GetInnerObject(), kBlue);
    // The image is as large as the area, so blue in the middle shows that it was not drawn.
    EXPECT_EQ(surface.Rgb(20, 20), Rgb(kBlue));
}

TEST(PaintBackground, EmptyClientAreaPaintsNothing)
{
    drawing::DibSurface surface(20, 20);
    surface.Fill(0x123456);
    // One empty dimension is enough: the width is 0 although the height is 20.
    PaintBackground(nullptr, surface.Dc(), 0, {0, 0, 0, 20}, nullptr, kBlue);
    EXPECT_EQ(surface.Rgb(0, 0), 0x123456u);
}

TEST(PaintFormBackground, NeedsColourOrImageProperty)
{
    Form form;
    FormCreateArgs args;
    args.style = WS_POPUP;
    args.size = SizeRecord{30, 30};
    ASSERT_TRUE(form.Create(args));
    ScopedWindow window(form.GetHwnd());
    drawing::DibSurface surface(30, 30);
    surface.Fill(0x123456);
    // With neither property present the call reports 0, and the marker colour filled in before
    // stays.
    EXPECT_EQ(PaintFormBackground(form.GetInnerObject(), window, surface.Dc()), 0);
    EXPECT_EQ(surface.Rgb(0, 0), 0x123456u);

    // Present but 0: the button face.
    form.SetProperty(prop::pBackImage, 0);
    EXPECT_EQ(PaintFormBackground(form.GetInnerObject(), window, surface.Dc()), 1);
    EXPECT_EQ(surface.Rgb(0, 0), ButtonFace());

    form.BackColor(RGB(0, 0, 255));
    // The device context travels in wParam, and the answer 1 tells the system that the background
    // is already erased.
    EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(surface.Dc()), 0), 1);
    EXPECT_EQ(surface.Rgb(5, 5), Rgb(kBlue));
}

}  // namespace
