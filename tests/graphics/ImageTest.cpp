/*
 * Runs Image and Bitmap over small PNGs built in memory: loading, saving, cloning, thumbnails,
 * frames and blits to a DIB. Two rules run through the tests. An image loaded from bytes holds a
 * stream that must live and go with it, and a failed or empty operation answers with null, zero,
 * false or no bytes. Every test builds its own objects, so they can run in any order.
 */
#include "DrawingFixture.h"
#include "IconFixtures.h"
#include "ImageFormats.h"
#include "graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ImageTest, LoadsBytesAndKeepsTheirStream)
{
    Image image;
    // Width and height differ so that an exchange of the two would be noticed.
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(3, 2, drawing::kRed)));
    EXPECT_EQ(image.GetWidth(), 3u);
    EXPECT_EQ(image.GetHeight(), 2u);
    EXPECT_EQ(image.GetRawFormat(), "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}");
    // GDI+ may read from the stream as long as the image exists, so the stream is kept in the
    // object and given up only with the image.
    EXPECT_NE(image.GetHandle(Image::kStreamWord), 0u);
    image.Dispose();
    EXPECT_EQ(image.GetNative(), nullptr);
    EXPECT_EQ(image.GetHandle(Image::kStreamWord), 0u);
}

TEST(ImageTest, FailedLoadLeavesTheObjectEmpty)
{
    Image image;
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(2, 2, drawing::kRed)));
    // These bytes match no image format. The load replaces rather than keeps: the picture loaded
    // just before is gone as well, together with its stream.
    EXPECT_FALSE(image.LoadFromBytes({1, 2, 3, 4, 5}));
    EXPECT_EQ(image.GetNative(), nullptr);
    EXPECT_EQ(image.GetHandle(Image::kStreamWord), 0u);
}

TEST(ImageTest, LoadFromMemoryCopiesTheBytes)
{
    ByteArray png = icons::PngOf(4, 4, drawing::kBlue);
    Image image;
    ASSERT_TRUE(image.LoadFromMemory(png.data(), png.size()));
    // Overwrites the caller's buffer after loading. The size may already be known by then, so
    // saving is what forces the pixels to come from the object's own copy.
    png.assign(png.size(), 0);
    EXPECT_EQ(image.GetWidth(), 4u);
    EXPECT_FALSE(image.SaveToBytes(kPng).empty());
}

struct SaveCase {
    // Text of the format GUID passed to SaveToBytes.
    const char* format;
    const char* signature;  // null: no bytes
};

class ImageSaveTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(ImageSaveTest, SavesInTheFormatText)
{
    Image image;
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(2, 2, drawing::kGreen)));
    // Failure is reported as an empty array, which is what a null signature stands for.
    ByteArray bytes = image.SaveToBytes(GetParam().format);
    if (GetParam().signature)
        EXPECT_TRUE(StartsWith(bytes, GetParam().signature));
    else
        EXPECT_TRUE(bytes.empty());
}

// The BMP GUID works in upper case and gives nothing in lower case, so the text is matched with
// regard to case. The source is a PNG, so a result starting with BM proves it was encoded anew.
INSTANTIATE_TEST_SUITE_P(Formats, ImageSaveTest,
                         ::testing::Values(SaveCase{"", "\x89PNG"}, SaveCase{kBmp, "BM"},
                                           SaveCase{"{b96b3cab-0728-11d3-9d7b-0000f81ef32e}",
                                                    nullptr},
                                           SaveCase{kZeroGuid, nullptr}));

TEST(ImageTest, SavedBytesLoadBack)
{
    Image image;
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(5, 3, drawing::kRed)));
    Bitmap again;
    ASSERT_TRUE(again.FromBytes(image.SaveToBytes()));
    gdip::ARGB pixel = 0;
    // Reads the last pixel of the 5 x 3 image, which also proves the size survived: outside the
    // bitmap the call would fail and leave the 0 set above.
    gdip::GdipBitmapGetPixel(reinterpret_cast<gdip::GpBitmap*>(again.GetNative()), 4, 2, &pixel);
    EXPECT_EQ(pixel, drawing::kRed);
}

TEST(ImageTest, MemoryBitmapHasNoEncoderForItsOwnFormat)
{
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.Create(2, 2));
    EXPECT_TRUE(bitmap.SaveToBytes().empty());
    // The same bitmap saves once a format with an encoder is named, so the empty result above
    // comes from the format and not from the pixels.
    EXPECT_FALSE(bitmap.SaveToBytes(kPng).empty());
}

TEST(ImageTest, EmptyImageAnswersZero)
{
    Image image;
    gdip::Unit unit = gdip::UnitPixel;
    // An empty image gives the all-zero GUID text here, not an empty string.
    EXPECT_EQ(image.GetRawFormat(), kZeroGuid);
    EXPECT_TRUE(image.SaveToBytes().empty());
    EXPECT_EQ(image.GetWidth(), 0u);
    EXPECT_EQ(image.GetPixelFormat(), 0);
    EXPECT_EQ(image.GetDimension().Width, 0.0f);
    EXPECT_EQ(image.GetBounds(unit).Height, 0.0f);
    EXPECT_EQ(image.ToHBitmap(), nullptr);
    EXPECT_EQ(image.ToHIcon(), nullptr);
}

TEST(ImageTest, CloneOfABitmapIsAnIndependentImage)
{
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.Create(6, 4));
    Image copy = bitmap.Clone();
    ASSERT_NE(copy.GetNative(), nullptr);
    EXPECT_NE(copy.GetNative(), bitmap.GetNative());
    EXPECT_NE(copy.GetInnerObject(), bitmap.GetInnerObject());
    // Disposing the source shows that the copy does not lean on it; a shared native image would
    // now have no width.
    bitmap.Dispose();
    EXPECT_EQ(copy.GetWidth(), 6u);
}

TEST(ImageTest, ThumbnailFailureLeavesTheTarget)
{
    Image empty;
    Image target;
    ASSERT_TRUE(target.LoadFromBytes(icons::PngOf(2, 2, drawing::kRed)));
    // Remembered so that the failed call can be shown to keep the very same native image, not just
    // one of equal size.
    gdip::GpImage* before = target.GetNative();
    EXPECT_FALSE(empty.GetThumbnail(1, 1, target));
    EXPECT_EQ(target.GetNative(), before);

    Image source;
    ASSERT_TRUE(source.LoadFromBytes(icons::PngOf(8, 8, drawing::kRed)));
    // On success the target's old 2 x 2 image gives way to the thumbnail.
    ASSERT_TRUE(source.GetThumbnail(4, 4, target));
    EXPECT_EQ(target.GetWidth(), 4u);
}

TEST(ImageTest, FrameCountOfTheTimeDimension)
{
    Image image;
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(2, 2, drawing::kRed)));
    constexpr const char* kPage = "{7462DC86-6180-4C7E-8E3F-EE7333A7A483}";
    // A PNG holds one frame, so index 0 is the only one to select. Text that is no GUID counts as
    // 0 frames.
    EXPECT_EQ(image.GetFrameCount(kPage), 1u);
    EXPECT_TRUE(image.SelectActiveFrame(kPage, 0));
    EXPECT_EQ(image.GetFrameCount("no guid"), 0u);
}

TEST(ImageTest, AlphaBlendWithoutSourceSizeBlendsTheWholeImage)
{
    Image image;
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(4, 4, drawing::kRed)));
    drawing::DibSurface surface(8, 8);
    surface.Fill(0);
    // With no source size given, all of the 4 x 4 image is stretched over 8 x 8; the two opposite
    // corners prove it covers the whole target.
    ASSERT_TRUE(image.AlphaBlendTo(surface.Dc(), 0, 0, 8, 8));
    EXPECT_EQ(surface.Pixel(0, 0), drawing::kRed);
    EXPECT_EQ(surface.Pixel(7, 7), drawing::kRed);
}

TEST(ImageTest, BitBltCopiesTheImage)
{
    Image image;
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(4, 4, drawing::kBlue)));
    drawing::DibSurface surface(4, 4);
    surface.Fill(0);
    ASSERT_TRUE(image.BitBltTo(surface.Dc(), 0, 0, 4, 4));
    // The top byte is masked out because only the colour is of interest after a plain GDI copy;
    // the blend test above compares alpha too.
    EXPECT_EQ(surface.Pixel(3, 3) & 0x00FFFFFF, drawing::kBlue & 0x00FFFFFF);
}

TEST(ImageTest, BlitsOfAnEmptyImageFail)
{
    Image empty;
    drawing::DibSurface surface(4, 4);
    EXPECT_FALSE(empty.BitBltTo(surface.Dc(), 0, 0, 4, 4));
    EXPECT_FALSE(empty.AlphaBlendTo(surface.Dc(), 0, 0, 4, 4));
}

TEST(ImageTest, WindowPropertyKeepsAnImageAlive)
{
    InnerObject* property = nullptr;
    {
        Image image;
        ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(3, 3, drawing::kRed)));
        property = image.GetInnerObject();
        // The extra reference must be taken before the scope ends, or the inner object would go
        // with the last Image that holds it.
        AddRefObject(property);
    }
    Image drawn;
    ASSERT_TRUE(drawn.AttachInnerObject(property));
    EXPECT_EQ(drawn.GetWidth(), 3u);
    // Saving needs more than the header, so it shows that the image is still usable after its
    // first owner is gone.
    EXPECT_TRUE(StartsWith(drawn.SaveToBytes(), "\x89PNG"));
    // Gives back the reference taken by AddRefObject; without this the count could not reach zero.
    ReleaseObject(property);
}

}  // namespace
