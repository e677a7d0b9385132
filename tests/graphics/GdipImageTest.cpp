/*
 * Runs the image wrapper through live GDI+: images come from icons, bitmaps, bytes, files or blank
 * creation, and are then queried, edited, cloned and saved. Two things beside the native image get
 * much of the attention: the stream that loaded bytes are read from, and the last status, which
 * some calls set and others leave alone. Stream lifetimes are watched by taking an extra COM
 * reference and checking that releasing it leaves zero. Status rules are tested by planting a
 * value first and looking whether it survives. Where Wine's GDI+ behaves differently, the test
 * steps around it.
 */
#include "DrawingFixture.h"
#include "IconFixtures.h"
#include "ImageFormats.h"
#include "graphics/GdipImage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct StatusCase {
    // A plain int, so that a value outside the enum, such as -1, can be a case.
    int status;
    const char* text;  // code page 936
};

class StatusTextTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTextTest, NamesTheLastStatus)
{
    GdipImage image;
    image.SetLastStatus(static_cast<gdip::GpStatus>(GetParam().status));
    EXPECT_EQ(image.GetLastStatusText(), GetParam().text);
}

// The texts are spelled as byte escapes, so the comparison doesn't depend on the encoding of the
// source. 22 and -1 expect the same text: values without an entry of their own share one answer.
INSTANTIATE_TEST_SUITE_P(Statuses, StatusTextTest,
                         ::testing::Values(StatusCase{0, ""},
                                           StatusCase{2, "\xCE\xDE\xD0\xA7\xB5\xC4\xB2\xCE\xCA\xFD"},
                                           StatusCase{22, "\xCE\xB4\xD6\xAA\xB4\xED\xCE\xF3"},
                                           StatusCase{-1, "\xCE\xB4\xD6\xAA\xB4\xED\xCE\xF3"}));

TEST(GdipImageTest, NewObjectIsEmpty)
{
    GdipImage image;
    EXPECT_EQ(image.GetNative(), nullptr);
    EXPECT_EQ(image.GetStream(), nullptr);
    EXPECT_EQ(image.GetLastStatus(), gdip::Ok);
    EXPECT_EQ(image.GetLastStatusText(), "");
}

TEST(GdipImageTest, DisposeOfAnEmptyObjectKeepsTheStatus)
{
    GdipImage image;
    image.SetLastStatus(gdip::OutOfMemory);
    // False means there was nothing to dispose of. No GDI+ call takes place whose result would
    // replace the planted status.
    EXPECT_FALSE(image.Dispose());
    EXPECT_EQ(image.GetLastStatus(), gdip::OutOfMemory);
}

// The launcher's road: an icon drawn with its alpha, saved as PNG, and loaded back.
TEST(GdipImageTest, AlphaIconThroughPngBytesAndBack)
{
    icons::IconHandle icon(icons::MakeAlphaIcon());
    GdipImage image;
    ASSERT_TRUE(image.FromHIconKeepAlpha(icon.get()));
    // The alpha survives in premultiplied form, where each colour channel is stored already scaled
    // by alpha.
    ASSERT_EQ(image.GetPixelFormat(), static_cast<gdip::PixelFormat>(PixelFormat32bppPARGB));
    ByteArray png = image.SaveToBytes(GdipImage::kPngFormat);
    ASSERT_TRUE(StartsWith(png, "\x89PNG\r\n\x1A\n"));
    EXPECT_EQ(image.GetLastStatus(), gdip::Ok);
    // Lets the first image go before loading, so the PNG bytes have to stand on their own.
    image.Dispose();

    GdipImage back;
    ASSERT_TRUE(back.CreateFromBytes(png));
    ASSERT_EQ(back.GetWidth(), 32u);
    ASSERT_EQ(back.GetHeight(), 32u);
    // A tolerance of 3 per channel is allowed because premultiplied storage rounds. A channel of
    // 101 at alpha 64 is stored as 101 * 64 / 255 = 25 and comes back as 25 * 255 / 64, about 100.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_TRUE(icons::NearArgb(back.GetPixel(x, y), icons::AlphaIconPixel(x, y), 3))
                << x << "," << y;
}

// The mask of a monochrome icon holds two images stacked; the PNG is the icon's own height.
TEST(GdipImageTest, MaskIconKeepsItsShapeAndSize)
{
    icons::IconHandle icon(icons::MakeMaskIcon());
    GdipImage image;
    ASSERT_TRUE(image.FromHIconKeepAlpha(icon.get()));
    GdipImage back;
    ASSERT_TRUE(back.CreateFromBytes(image.SaveToBytes(GdipImage::kPngFormat)));
    ASSERT_EQ(back.GetWidth(), 32u);
    ASSERT_EQ(back.GetHeight(), 32u);
    // The centre and two opposite corners of the square from 8 to 23 must be opaque black.
    EXPECT_EQ(back.GetPixel(16, 16), drawing::kBlack);
    EXPECT_EQ(back.GetPixel(8, 8), drawing::kBlack);
    EXPECT_EQ(back.GetPixel(23, 23), drawing::kBlack);
    // The top byte is alpha: the image corner and the points above and below the square must be
    // fully transparent. A mask read at the wrong half or height would show up here.
    EXPECT_EQ(back.GetPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(back.GetPixel(16, 4) >> 24, 0u);
    EXPECT_EQ(back.GetPixel(16, 28) >> 24, 0u);
}

TEST(GdipImageTest, NullIconLeavesTheStatus)
{
    GdipImage image;
    image.SetLastStatus(gdip::Aborted);
    // A null icon is turned away before any status is set, unlike a null bitmap, which sets
    // GenericError.
    EXPECT_FALSE(image.FromHIconKeepAlpha(nullptr));
    EXPECT_EQ(image.GetLastStatus(), gdip::Aborted);
}

struct GdipSaveCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::optional<std::string_view> format;
    // Null also selects the failure branch of the test, where the result must be empty and the
    // status must not be Ok.
    const char* signature;  // null: no bytes
};

class GdipImageSaveTest : public ::testing::TestWithParam<GdipSaveCase> {};

TEST_P(GdipImageSaveTest, SavesPngBytesInTheFormatText)
{
    GdipImage image;
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(3, 3, drawing::kBlue)));
    ByteArray bytes = image.SaveToBytes(GetParam().format);
    if (GetParam().signature) {
        EXPECT_TRUE(StartsWith(bytes, GetParam().signature));
        EXPECT_EQ(image.GetLastStatus(), gdip::Ok);
    } else {
        EXPECT_TRUE(bytes.empty());
        EXPECT_NE(image.GetLastStatus(), gdip::Ok);
    }
}

// With no format, an image loaded from PNG is saved as PNG again. An empty text isn't the same as
// no format and fails. The format text is matched by case: the lower-case spelling of the PNG
// identifier finds no encoder.
INSTANTIATE_TEST_SUITE_P(
    Formats, GdipImageSaveTest,
    ::testing::Values(GdipSaveCase{"NoFormat", std::nullopt, "\x89PNG"},
                      GdipSaveCase{"Bmp", GdipImage::kBmpFormat, "BM"},
                      GdipSaveCase{"LowerCase", "{b96b3caf-0728-11d3-9d7b-0000f81ef32e}", nullptr},
                      GdipSaveCase{"Empty", "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GdipImageTest, IcoBytesBecomeAnIconAndKeepTheirStream)
{
    const ByteArray file = icons::IconFile(
        1, {icons::FileEntry{16, 16, 1, 32, icons::IconImage(16, 16, drawing::kRed)}});
    GdipImage image;
    ASSERT_TRUE(image.CreateFromBytes(file));
    // GDI+ may read from the source stream for as long as the image lives, so the object holds on
    // to it until Dispose.
    EXPECT_NE(image.GetStream(), nullptr);
    HICON icon = image.GetHIcon();
    ASSERT_NE(icon, nullptr);
    // GetHIcon makes a new icon that belongs to the caller.
    DestroyIcon(icon);
    // No encoder for the icon format; Wine gives such images the BMP format instead.
    if (!drawing::RunningUnderWine()) {
        EXPECT_TRUE(image.SaveToBytes().empty());
    }
    EXPECT_TRUE(image.Dispose());
    EXPECT_EQ(image.GetStream(), nullptr);
}

TEST(GdipImageTest, SecondLoadReleasesTheFirstStream)
{
    GdipImage image;
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(2, 2, drawing::kRed)));
    IStream* first = image.GetStream();
    ASSERT_NE(first, nullptr);
    // Besides allowing the count to be read later, this keeps the first stream's memory in use, so
    // the second stream can't get the same address and spoil the comparison.
    first->AddRef();
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(4, 4, drawing::kRed)));
    EXPECT_NE(image.GetStream(), first);
    // Release answers the references left: zero means the image had already given up its own.
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_EQ(image.GetWidth(), 4u);
}

TEST(GdipImageTest, FailedLoadStreamGoesWithTheObject)
{
    IStream* stream = nullptr;
    {
        GdipImage image;
        // Three bytes are no image, so there is no native, but the stream made for the attempt
        // stays with the object until its destructor runs.
        EXPECT_FALSE(image.LoadFromBytes({1, 2, 3}));
        EXPECT_EQ(image.GetNative(), nullptr);
        stream = image.GetStream();
        ASSERT_NE(stream, nullptr);
        stream->AddRef();
    }
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(GdipImageTest, SetNativeLetsGoOfTheOldImage)
{
    GdipImage image;
    ASSERT_TRUE(image.LoadFromBytes(icons::PngOf(2, 2, drawing::kRed)));
    IStream* stream = image.GetStream();
    stream->AddRef();
    GdipImage other;
    ASSERT_TRUE(other.CreateNew(5, 5));
    // The argument is the target: the clone of the 5 by 5 image goes into the one loaded from PNG,
    // which must drop its old image and stream. The clone brings no stream with it.
    ASSERT_TRUE(other.Clone(image));
    EXPECT_EQ(image.GetWidth(), 5u);
    EXPECT_EQ(image.GetStream(), nullptr);
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(GdipImageTest, CreateNewMakesArgb)
{
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(10, 10));
    EXPECT_EQ(image.GetPixelFormat(), static_cast<gdip::PixelFormat>(PixelFormat32bppARGB));
    EXPECT_EQ(image.GetType(), gdip::ImageTypeBitmap);
    SizeF size = image.GetDimension();
    EXPECT_EQ(size.Width, 10.0f);
    RectF bounds;
    // Starts at a value other than the expected one, so the check proves that the call wrote it.
    gdip::Unit unit = gdip::UnitWorld;
    ASSERT_TRUE(image.GetBounds(bounds, unit));
    EXPECT_EQ(bounds.Height, 10.0f);
    EXPECT_EQ(unit, gdip::UnitPixel);
}

TEST(GdipImageTest, FailedQueriesAnswerZeroAndKeepTheStatus)
{
    GdipImage image;
    EXPECT_EQ(image.GetWidth(), 0u);
    // Even a failed query records its status, while the caller just sees zero.
    EXPECT_EQ(image.GetLastStatus(), gdip::InvalidParameter);
    EXPECT_EQ(image.GetRawFormat(), kZeroGuid);
    EXPECT_EQ(image.GetHBitmap(), nullptr);
    // InvalidParameter is status 2, so this is the text of that case in the table above.
    EXPECT_EQ(image.GetLastStatusText(), "\xCE\xDE\xD0\xA7\xB5\xC4\xB2\xCE\xCA\xFD");
}

TEST(GdipImageTest, ImageWithoutPropertiesHasAnEmptyIdList)
{
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(4, 4));
    // Filled beforehand to tell two outcomes apart: an answer of no properties empties the list,
    // while the failed delay query further down leaves its vector at 9.
    std::vector<PROPID> ids = {1, 2};
    EXPECT_EQ(image.GetPropertyIdList(ids), 0u);
    EXPECT_TRUE(ids.empty());
    PropertyItemRecord item;
    EXPECT_FALSE(image.GetPropertyItem(0x5100, item));
    std::vector<std::int32_t> delays = {9};
    EXPECT_FALSE(image.GetFrameDelays(delays));
    EXPECT_EQ(delays, std::vector<std::int32_t>{9});
}

TEST(GdipImageTest, FrameDimensionsOfABitmap)
{
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(4, 4));
    std::vector<std::string> dimensions;
    ASSERT_EQ(image.GetFrameDimensions(dimensions), 1u);
    ASSERT_EQ(dimensions.size(), 1u);
    // The dimension is passed back as the text that the list gave, so both directions of the
    // conversion are covered.
    EXPECT_EQ(image.GetFrameCount(dimensions[0]), 1u);
    EXPECT_TRUE(image.SelectActiveFrame(dimensions[0], 0));
}

TEST(GdipImageTest, PaletteOfAnIndexedBitmap)
{
    GdipImage image;
    // An indexed format is needed for a palette. With 8 bits per pixel there can be up to 256
    // entries, and a shorter one of 3 must come back as 3.
    ASSERT_TRUE(image.CreateNew(4, 4, PixelFormat8bppIndexed));
    PaletteRecord palette;
    palette.Flags = 0;
    palette.Count = 3;
    palette.Entries = {drawing::kRed, drawing::kGreen, drawing::kBlue};
    ASSERT_TRUE(image.SetPalette(palette));
    PaletteRecord read;
    ASSERT_TRUE(image.GetPalette(read));
    ASSERT_EQ(read.Count, 3u);
    EXPECT_EQ(read.Entries, palette.Entries);
}

TEST(GdipImageTest, SetPaletteNeverPassesMoreThanItBuilt)
{
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(4, 4, PixelFormat8bppIndexed));
    PaletteRecord palette;
    // Claims far more entries than the single one supplied. The count must be brought down to at
    // most 256, or GDI+ would be told to read beyond the block built for it. The caller's entry
    // list keeps its size.
    palette.Count = 100000;
    palette.Entries = {drawing::kRed};
    image.SetPalette(palette);
    EXPECT_LE(palette.Count, 256u);
    EXPECT_EQ(palette.Entries.size(), 1u);
}

TEST(GdipImageTest, PixelsLocksAndClones)
{
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(6, 6));
    ASSERT_TRUE(image.SetPixel(2, 3, drawing::kGreen));
    EXPECT_EQ(image.GetPixel(2, 3), drawing::kGreen);
    gdip::BitmapData data{};
    // The locked area is a single pixel, so Scan0 points straight at (2, 3) and no stride is
    // needed.
    ASSERT_TRUE(image.LockBits(Rect{2, 3, 1, 1}, gdip::ImageLockModeRead,
                               PixelFormat32bppARGB, data));
    EXPECT_EQ(*static_cast<std::uint32_t*>(data.Scan0), drawing::kGreen);
    // The bitmap has to be unlocked before it is cloned or changed, as GDI+ refuses work on a
    // locked one.
    ASSERT_TRUE(image.UnlockBits(data));
    GdipImage part;
    ASSERT_TRUE(image.CloneAreaI(Rect{2, 3, 2, 2}, PixelFormat32bppARGB, part));
    // Positions in the clone count from the area's corner, so (2, 3) of the source is (0, 0) here.
    EXPECT_EQ(part.GetPixel(0, 0), drawing::kGreen);
    GdipImage floatPart;
    ASSERT_TRUE(image.CloneArea(RectF{0, 0, 3, 3}, PixelFormat32bppARGB, floatPart));
    EXPECT_EQ(floatPart.GetWidth(), 3u);
    EXPECT_TRUE(image.RotateFlip(gdip::Rotate90FlipNone));
    // The two values differ so that mixed-up axes would show in the horizontal reading.
    EXPECT_TRUE(image.SetResolution(200, 100));
    EXPECT_EQ(image.GetHorizontalResolution(), 200.0f);
}

TEST(GdipImageTest, KeepAlphaOf32BitHBitmapLeavesTheStatus)
{
    BITMAPINFO info{};
    // The positive height makes the rows run bottom-up: the first pixel in memory is (0, 1) of
    // this two-row image.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Alpha 0x80 with red 0x40 is a valid premultiplied value, since no channel exceeds alpha.
    static_cast<std::uint32_t*>(bits)[0] = 0x80400000;  // bottom-left
    GdipImage image;
    image.SetLastStatus(gdip::Aborted);
    ASSERT_TRUE(image.FromHBitmapKeepAlpha(dib));
    // On the alpha-keeping path even success leaves the planted status alone, so the status can't
    // be used to tell whether this call worked.
    EXPECT_EQ(image.GetLastStatus(), gdip::Aborted);
    EXPECT_EQ(image.GetPixelFormat(), static_cast<gdip::PixelFormat>(PixelFormat32bppPARGB));
    EXPECT_EQ(image.GetPixel(0, 1) >> 24, 0x80u);
    DeleteObject(dib);

    EXPECT_FALSE(image.FromHBitmapKeepAlpha(nullptr));
    EXPECT_EQ(image.GetLastStatus(), gdip::GenericError);
}

TEST(GdipImageTest, KeepAlphaOf24BitHBitmapTakesThePlainPath)
{
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    GdipImage image;
    image.SetLastStatus(gdip::Aborted);
    ASSERT_TRUE(image.FromHBitmapKeepAlpha(dib));
    // With 24 bits there is no alpha to keep, and the ordinary conversion used instead does set
    // the status, replacing the planted one.
    EXPECT_EQ(image.GetLastStatus(), gdip::Ok);
    EXPECT_EQ(image.GetPixel(0, 0) >> 24, 0xFFu);
    DeleteObject(dib);
}

TEST(GdipImageTest, RotateByZeroMakesTheSmallerBitmap)
{
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(100, 50));
    GdipImage rotated;
    ASSERT_TRUE(image.Rotate(0, rotated));
    // The size is measured between the outermost pixels, 0 to 99 and 0 to 49, so even a turn by
    // zero gives 99 by 49. The source keeps its own size.
    EXPECT_EQ(rotated.GetWidth(), 99u);
    EXPECT_EQ(rotated.GetHeight(), 49u);
    EXPECT_EQ(image.GetWidth(), 100u);
    float width = 0;
    float height = 0;
    // At 90 degrees the sides trade places: 99 * cos + 49 * sin = 49 wide and 99 high. The cosine
    // isn't exactly zero in floating point, hence the tolerance.
    GdipImage::RotatedSize(100, 50, 90, width, height);
    EXPECT_NEAR(width, 49, 1e-3);
    EXPECT_NEAR(height, 99, 1e-3);
}

TEST(GdipImageTest, SaveToFileWithoutFormatWritesBmp)
{
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(3, 3));
    // A blank bitmap has no file format of its own, and without a format text it is written as
    // BMP.
    ASSERT_TRUE(image.SaveToFileA("gdip-image-test.bmp"));
    GdipImage back;
    ASSERT_TRUE(back.LoadFromFile(L"gdip-image-test.bmp"));
    EXPECT_EQ(back.GetRawFormat(), "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}");
    // GDI+ keeps the file open while the image loaded from it lives, so the deletion has to wait
    // for this.
    back.Dispose();
    DeleteFileW(L"gdip-image-test.bmp");
    // Files follow the same rule as bytes: the format text must be in upper case.
    EXPECT_FALSE(image.SaveToFile(L"gdip-image-test.x", "{b96b3cab-0728-11d3-9d7b-0000f81ef32e}"));
}

constexpr const char* kJpegFormat = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";

TEST(GdipImageTest, EncoderParameterBlockTakesItsCountFromTheList)
{
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(3, 3));
    const std::int32_t quality = 80;
    EncoderParametersRecord parameters;
    parameters.Count = 1000;  // the block counts what the list holds
    // One parameter with one value of type Long, given as its four raw bytes.
    parameters.Parameter.push_back({"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}", 1,
                                    gdip::EncoderParameterValueTypeLong,
                                    ByteArray(reinterpret_cast<const std::uint8_t*>(&quality),
                                              reinterpret_cast<const std::uint8_t*>(&quality) + 4)});
    // JPEG data starts with FF D8. Getting that far shows that the block was built for one
    // parameter and not for the 1000 claimed.
    EXPECT_TRUE(StartsWith(image.SaveToBytes(kJpegFormat, &parameters), "\xFF\xD8"));
}

TEST(GdipImageTest, EncoderParameterListOfJpeg)
{
    // The skip returns from the test body, so the crashing call is never reached under Wine.
    if (drawing::RunningUnderWine())
        GTEST_SKIP() << "Wine's GDI+ has no encoder parameter list (the call crashes)";
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(3, 3));
    EncoderParametersRecord parameters;
    ASSERT_TRUE(image.GetEncoderParameterList(kJpegFormat, parameters));
    ASSERT_GT(parameters.Count, 0);
    EXPECT_EQ(parameters.Parameter.size(), static_cast<std::size_t>(parameters.Count));
}

TEST(GdipImageTest, EncoderParameterListWithoutEncoderFails)
{
    GdipImage image;
    ASSERT_TRUE(image.CreateNew(3, 3));
    EncoderParametersRecord parameters;
    // A planted value, to show that the failed query leaves the caller's record untouched.
    parameters.Count = 7;
    // No encoder: GDI+ refuses the size query before any list is read.
    EXPECT_FALSE(image.GetEncoderParameterList("", parameters));
    EXPECT_EQ(parameters.Count, 7);
}

}  // namespace
