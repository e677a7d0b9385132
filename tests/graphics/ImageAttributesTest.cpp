/*
 * Judges colour adjustments by their effect on a drawn pixel: a small solid image is drawn through
 * the attributes onto a white DIB and its centre is read back. The fixture hands each test a
 * freshly created attributes object, which the test sets, draws with, often clears and draws with
 * again, so a setting that is ignored or outlives its clearing shows as a wrong colour. Palette
 * adjustment is compared entry by entry instead, and some settings are checked by their return
 * value alone. Where Wine may refuse a call, the test skips there but still fails on Windows.
 */
#include "graphics/ImageAttributes.h"

#include "graphics/GdipImage.h"
#include "graphics/Graphics.h"
#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace drawing;
using Type = ImageAttributes::Type;

// Red and blue swapped.
std::vector<float> SwapRedBlue()
{
    // GDI+ multiplies the row vector (R, G, B, A, 1) by this matrix, so rows are input channels
    // and columns are output channels. Opaque red (1, 0, 0, 1, 1) sums rows 0, 3 and 4 to (0, 0,
    // 1, 1, 1), which is opaque blue. Green, alpha and the constant column keep their diagonal 1.
    return {0, 0, 1, 0, 0,
            0, 1, 0, 0, 0,
            1, 0, 0, 0, 0,
            0, 0, 0, 1, 0,
            0, 0, 0, 0, 1};
}

class ImageAttributesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests may use attributes_
    // without checking it again.
    void SetUp() override { ASSERT_TRUE(attributes_.Create()); }

    // A red image drawn with the attributes onto white; the colour at the centre.
    std::uint32_t Drawn(const ImageAttributes* attributes, std::uint32_t colour = kRed)
    {
        DibSurface surface(10, 10);
        // The background must differ from the colours drawn: a pixel the attributes make
        // transparent is recognised by the white left under it.
        surface.Fill(kWhite);
        Graphics graphics;
        graphics.FromHdc(surface.Dc());
        // Each target pixel takes the value of a single source pixel, so stretching 4 x 4 to 10 x
        // 10 mixes no colours and exact comparison works.
        graphics.SetInterpolationMode(gdip::InterpolationModeNearestNeighbor);
        Bitmap image = SolidBitmap(4, 4, colour);
        // EXPECT is required here, because the ASSERT macros return without a value and do not
        // compile in a function that returns a colour.
        EXPECT_TRUE(graphics.DrawImageStretched(image, 0, 0, 10, 10, gdip::UnitPixel, attributes));
        // GDI+ may hold back drawing to a DC, so the graphics goes before the surface is read;
        // reading first could still give white.
        graphics.Dispose();
        return surface.Rgb(5, 5);
    }

    ImageAttributes attributes_;
};

TEST_F(ImageAttributesTest, NeverCreatedObjectDrawsUnchanged)
{
    // Create is not called, so the wrapper holds a null native pointer. Drawing with it must match
    // drawing with no wrapper at all.
    ImageAttributes none;
    EXPECT_EQ(none.GetNative(), nullptr);
    EXPECT_EQ(Drawn(&none), Rgb(kRed));
    EXPECT_EQ(Drawn(nullptr), Rgb(kRed));
}

// Every operation on an object that holds no attributes answers false without GDI+.
TEST(ImageAttributesEmpty, AnswersFalseWithoutCallingGdiplus)
{
    ImageAttributes none;
    std::vector<ColorMapEntry> map = {{kRed, kGreen}};
    PaletteRecord palette{0, 1, {kRed}};
    // The lambdas capture by reference and run in the loop below, so the wrapper, the map and the
    // palette must live until then. A failure reports the position in this list, counted from 0.
    const std::vector<std::function<bool()>> calls = {
        [&] { return none.SetToIdentity(gdip::ColorAdjustTypeBitmap); },
        [&] { return none.Reset(); },
        [&] { return none.SetThreshold(0.5f); },
        [&] { return none.SetNoOp(); },
        [&] { return none.ClearNoOp(); },
        [&] { return none.SetGamma(2.0f); },
        [&] { return none.SetColorKey(kRed, kRed); },
        [&] { return none.SetOutputChannel(gdip::ColorChannelFlagsC); },
        [&] { return none.SetOutputChannelColorProfileA("profile.icc"); },
        [&] { return none.SetRemapTable(map); },
        [&] { return none.SetWrapMode(gdip::WrapModeTile); },
        [&] { return none.GetAdjustedPalette(palette); },
        [&] { return none.SetColorMatrix(SwapRedBlue()); },
        [&] { return none.ClearColorMatrix(); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_FALSE(calls[i]()) << "call " << i;
    // Cloning an empty object gives another empty one. The map is looked at afterwards because
    // SetRemapTable can write to it, and a refused call must leave it alone.
    EXPECT_EQ(none.Clone().GetNative(), nullptr);
    EXPECT_EQ(map[0].newColor, kGreen);
}

TEST_F(ImageAttributesTest, ColorMatrixAdjustsUntilClearedForItsType)
{
    ASSERT_TRUE(attributes_.SetColorMatrix(SwapRedBlue(), nullptr, gdip::ColorMatrixFlagsDefault,
                                           gdip::ColorAdjustTypeBitmap));
    EXPECT_EQ(Drawn(&attributes_), Rgb(kBlue));
    // Adjustments are kept per type: clearing the brush matrix leaves the bitmap matrix working,
    // so the image still turns blue until its own type is cleared.
    ASSERT_TRUE(attributes_.ClearColorMatrix(gdip::ColorAdjustTypeBrush));
    EXPECT_EQ(Drawn(&attributes_), Rgb(kBlue));
    ASSERT_TRUE(attributes_.ClearColorMatrix(gdip::ColorAdjustTypeBitmap));
    EXPECT_EQ(Drawn(&attributes_), Rgb(kRed));
}

TEST_F(ImageAttributesTest, ColorMatrixFromObjectsAndShortArrays)
{
    gdip::ColorMatrix matrix{};
    const std::vector<float> values = SwapRedBlue();
    // The 25 floats go in row by row, the order in which the native 5 x 5 array lies in memory.
    std::copy(values.begin(), values.end(), &matrix.m[0][0]);
    ASSERT_TRUE(attributes_.SetColorMatrixFromObjects(matrix, &matrix));
    EXPECT_EQ(Drawn(&attributes_), Rgb(kBlue));
    // 24 values are one short of a full matrix. The length is checked for both arguments, so a
    // good first matrix does not save a short second one.
    const std::vector<float> shortMatrix(24, 1.0f);
    EXPECT_FALSE(attributes_.SetColorMatrix(shortMatrix));
    EXPECT_FALSE(attributes_.SetColorMatrix(values, &shortMatrix));
}

TEST_F(ImageAttributesTest, ColorKeyMakesRangeTransparent)
{
    // The key is a range per channel: red 0xF0 to 0xFF, green and blue 0x00 to 0x10. Pure red
    // falls inside and becomes transparent; blue falls outside on its red and blue channels and is
    // drawn as it is.
    ASSERT_TRUE(attributes_.SetColorKey(0xFFF00000, 0xFFFF1010));
    EXPECT_EQ(Drawn(&attributes_), Rgb(kWhite));
    EXPECT_EQ(Drawn(&attributes_, kBlue), Rgb(kBlue));
    ASSERT_TRUE(attributes_.ClearColorKey());
    EXPECT_EQ(Drawn(&attributes_), Rgb(kRed));
}

TEST_F(ImageAttributesTest, RemapTableMapsAndWritesEntriesBack)
{
    std::vector<ColorMapEntry> map = {{kRed, kGreen}, {kBlue, kWhite}};
    ASSERT_TRUE(attributes_.SetRemapTable(map));
    // The old colour of one entry and the new colour of the other are read, so swapped fields or
    // shifted entries in the write-back would be noticed.
    EXPECT_EQ(map[0].oldColor, kRed);
    EXPECT_EQ(map[1].newColor, kWhite);
    EXPECT_EQ(Drawn(&attributes_), Rgb(kGreen));
    ASSERT_TRUE(attributes_.ClearRemapTable());
    EXPECT_EQ(Drawn(&attributes_), Rgb(kRed));
}

TEST_F(ImageAttributesTest, ResetDropsSettings)
{
    std::vector<ColorMapEntry> map = {{kRed, kGreen}};
    ASSERT_TRUE(attributes_.SetRemapTable(map));
    ASSERT_TRUE(attributes_.Reset());
    EXPECT_EQ(Drawn(&attributes_), Rgb(kRed));
}

TEST_F(ImageAttributesTest, GammaNoOpAndWrapMode)
{
    EXPECT_TRUE(attributes_.SetGamma(2.2f));
    EXPECT_TRUE(attributes_.ClearGamma());
    std::vector<ColorMapEntry> map = {{kRed, kGreen}};
    ASSERT_TRUE(attributes_.SetRemapTable(map));
    // No-op suspends the adjustments without dropping them: red stays red while it is on, and
    // after clearing it the same table yields green without being set again.
    ASSERT_TRUE(attributes_.SetNoOp());
    EXPECT_EQ(Drawn(&attributes_), Rgb(kRed));
    ASSERT_TRUE(attributes_.ClearNoOp());
    EXPECT_EQ(Drawn(&attributes_), Rgb(kGreen));
    EXPECT_TRUE(attributes_.SetWrapMode(gdip::WrapModeTileFlipXY));
    EXPECT_TRUE(attributes_.SetWrapMode(gdip::WrapModeClamp, kRed));
}

TEST_F(ImageAttributesTest, AdjustedPaletteAdjustsEveryEntry)
{
    std::vector<ColorMapEntry> map = {{kRed, kGreen}};
    ASSERT_TRUE(attributes_.SetRemapTable(map, gdip::ColorAdjustTypeBitmap));
    PaletteRecord palette{0, 3, {kRed, kBlue, kRed}};
    // The record is changed in place. The result is kept so that a refusal can be excused under
    // Wine alone; elsewhere the assertion below fails.
    const bool done = attributes_.GetAdjustedPalette(palette, gdip::ColorAdjustTypeBitmap);
    if (!done && RunningUnderWine())
        GTEST_SKIP() << "Wine's GDI+ does not adjust palettes for this type";
    ASSERT_TRUE(done);
    ASSERT_EQ(palette.Count, 3u);
    EXPECT_EQ(palette.Entries, (std::vector<gdip::ARGB>{kGreen, kBlue, kGreen}));

    // A count beyond the entries reads the missing ones as 0.
    PaletteRecord longer{0, 2, {kRed}};
    ASSERT_TRUE(attributes_.GetAdjustedPalette(longer, gdip::ColorAdjustTypeBitmap));
    // The second entry is filled in as 0, which the table does not map, so it stays 0 while the
    // first turns green.
    EXPECT_EQ(longer.Entries, (std::vector<gdip::ARGB>{kGreen, 0}));
}

// The image's palette record is the one the attributes adjust: read, adjusted, written back.
TEST_F(ImageAttributesTest, AdjustsThePaletteAnImageGives)
{
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(4, 4, PixelFormat8bppIndexed));
    PaletteRecord palette{0, 2, {kRed, kBlue}};
    ASSERT_TRUE(image.SetPalette(palette));
    // Reads the palette back into the same record, so what gets adjusted is what the image
    // returned and not the values typed above.
    ASSERT_TRUE(image.GetPalette(palette));
    std::vector<ColorMapEntry> map = {{kRed, kGreen}};
    ASSERT_TRUE(attributes_.SetRemapTable(map, gdip::ColorAdjustTypeBitmap));
    if (!attributes_.GetAdjustedPalette(palette, gdip::ColorAdjustTypeBitmap) && RunningUnderWine())
        GTEST_SKIP() << "Wine's GDI+ does not adjust palettes for this type";
    ASSERT_TRUE(image.SetPalette(palette));
    // A fresh record, so nothing left from the earlier steps can satisfy the comparison.
    PaletteRecord read;
    ASSERT_TRUE(image.GetPalette(read));
    EXPECT_EQ(read.Count, 2u);
    EXPECT_EQ(read.Entries, (std::vector<gdip::ARGB>{kGreen, kBlue}));
}

TEST_F(ImageAttributesTest, CloneIsIndependentCreateReplaces)
{
    std::vector<ColorMapEntry> map = {{kRed, kGreen}};
    ASSERT_TRUE(attributes_.SetRemapTable(map));
    ImageAttributes clone = attributes_.Clone();
    ASSERT_NE(clone.GetNative(), nullptr);
    EXPECT_NE(clone.GetNative(), attributes_.GetNative());
    // Create swaps in new attributes without the remap table. The clone has its own native object
    // with the table copied, so it still maps red to green.
    ASSERT_TRUE(attributes_.Create());
    EXPECT_EQ(Drawn(&attributes_), Rgb(kRed));
    EXPECT_EQ(Drawn(&clone), Rgb(kGreen));
}

// Operations Wine's GDI+ answers NotImplemented for; on Windows they succeed.
struct WineGap {
    // Must start with four characters that can be dropped: the suite cuts them to form the test
    // name, so GdipSetImageAttributesThreshold becomes SetImageAttributesThreshold. The rest must
    // be unique and made of letters, digits or underscores, as GoogleTest demands.
    const char* name;
    std::function<bool(ImageAttributes&)> set;
    std::function<bool(ImageAttributes&)> clear;
};

// Each parameter gets its own fixture object, so one setting cannot affect the next.
class UnimplementedUnderWine : public ImageAttributesTest, public ::testing::WithParamInterface<WineGap> {};

TEST_P(UnimplementedUnderWine, SetAndClear)
{
    // Clearing is tried only after this result is judged: a refusal under Wine skips the rest,
    // while one on Windows is a failure.
    const bool set = GetParam().set(attributes_);
    if (!set && RunningUnderWine())
        GTEST_SKIP() << "Wine's GDI+ does not implement " << GetParam().name;
    EXPECT_TRUE(set);
    EXPECT_TRUE(GetParam().clear(attributes_));
}

// Each entry pairs a setter with the call that undoes it. The identity setting is undone by Reset
// for the same adjust type.
INSTANTIATE_TEST_SUITE_P(
    Settings, UnimplementedUnderWine,
    ::testing::Values(
        WineGap{"GdipSetImageAttributesThreshold",
                [](ImageAttributes& a) { return a.SetThreshold(0.5f); },
                [](ImageAttributes& a) { return a.ClearThreshold(); }},
        WineGap{"GdipSetImageAttributesOutputChannel",
                [](ImageAttributes& a) { return a.SetOutputChannel(gdip::ColorChannelFlagsM); },
                [](ImageAttributes& a) { return a.ClearOutputChannel(); }},
        WineGap{"GdipSetImageAttributesOutputChannelColorProfile",
                [](ImageAttributes& a) { return a.SetOutputChannelColorProfile(L"sRGB Color Space Profile.icm"); },
                [](ImageAttributes& a) { return a.ClearOutputChannelColorProfile(); }},
        WineGap{"GdipSetImageAttributesToIdentity",
                [](ImageAttributes& a) { return a.SetToIdentity(gdip::ColorAdjustTypeBitmap); },
                [](ImageAttributes& a) { return a.Reset(gdip::ColorAdjustTypeBitmap); }}),
    [](const auto& info) { return std::string(info.param.name).substr(4); });

}  // namespace
