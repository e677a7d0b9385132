/*
 * Tests IconObject on icons and files built in memory: choosing an image from a file, refusing
 * damaged files, owning or sharing handles, and converting to bitmaps. Damaged files start as one
 * valid two-image file with a few bytes changed or cut off, so a single defect is tried at a time.
 * Failing loads are made on an object that already holds an icon, to show that it ends up empty.
 * Handles from the fixtures are passed to SetNative, while system cursors stay shared.
 */
#include "DrawingFixture.h"
#include "IconFixtures.h"
#include "graphics/IconObject.h"

#include <gtest/gtest.h>

namespace {

using icons::FileEntry;

// Index 0 is the 16 x 16 image and index 1 the 32 x 32 one, so the width alone tells which was
// taken.
ByteArray TwoIconFile()
{
    return icons::IconFile(1, {FileEntry{16, 16, 1, 32, icons::IconImage(16, 16, drawing::kRed)},
                               FileEntry{32, 32, 1, 32, icons::IconImage(32, 32, drawing::kBlue)}});
}

TEST(IconObjectTest, IcoFileGivesTheChosenImage)
{
    const ByteArray file = TwoIconFile();
    IconObject icon;
    ASSERT_TRUE(icon.FromIcoBytes(file));
    EXPECT_TRUE(icon.IsIcon());
    // Without an index the first image is taken.
    EXPECT_EQ(icon.GetWidth(), 16);
    ASSERT_TRUE(icon.FromIcoBytes(file, 1));
    EXPECT_EQ(icon.GetWidth(), 32);
    EXPECT_EQ(icon.GetHeight(), 32);
}

TEST(IconObjectTest, CursorFileKeepsItsHotspot)
{
    const ByteArray file =
        icons::IconFile(2, {FileEntry{32, 32, 5, 7, icons::IconImage(32, 32, drawing::kGreen)}});
    IconObject cursor;
    ASSERT_TRUE(cursor.FromIcoBytes(file));
    EXPECT_FALSE(cursor.IsIcon());
    Point hotspot = cursor.GetHotspot();
    EXPECT_EQ(hotspot.X, 5);
    EXPECT_EQ(hotspot.Y, 7);
}

// The file is given as a function, so it is built inside the running test and not while the tests
// are being registered.
struct BadFileCase {
    const char* name;
    ByteArray (*make)();
    int index;
};

ByteArray Truncated()
{
    ByteArray file = TwoIconFile();
    // The second image comes last and is far longer than 100 bytes, so the cut damages only that
    // one; the case therefore asks for index 1.
    file.resize(file.size() - 100);
    return file;
}

ByteArray CountTooSmall()
{
    ByteArray file = TwoIconFile();
    file[4] = 1;  // one entry, index 1 asked
    return file;
}

ByteArray OffsetBeyondTheEnd()
{
    ByteArray file = TwoIconFile();
    // The top byte of the first entry's offset: 38 (0x26) becomes 0x7F000026, far behind the end.
    file[6 + 12 + 3] = 0x7F;
    return file;
}

ByteArray SizeBeyondTheEnd()
{
    ByteArray file = TwoIconFile();
    // The top byte of the first entry's size: 1128 (0x468) becomes 0x10000468, more than the file
    // holds.
    file[6 + 8 + 3] = 0x10;
    return file;
}

ByteArray HeaderOnly()
{
    // Stops before the entry count, so even the 6-byte header is incomplete.
    return {0, 0, 1, 0};
}

ByteArray DirectoryCut()
{
    ByteArray file = TwoIconFile();
    // Header, first entry and half of the second: 30 bytes, so the entry for index 1 cannot be
    // read in full.
    file.resize(6 + 16 + 8);
    return file;
}

ByteArray NoIconType()
{
    ByteArray file = TwoIconFile();
    file[2] = 3;
    return file;
}

class BadIcoFileTest : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadIcoFileTest, IsRefused)
{
    IconObject icon;
    // The object holds an icon beforehand; the last check then shows that a refused file empties
    // it instead of leaving the old icon.
    ASSERT_TRUE(icon.LoadSystemIcon(32512));
    EXPECT_FALSE(icon.FromIcoBytes(GetParam().make(), GetParam().index));
    EXPECT_EQ(icon.GetNative(), nullptr);
}

// NegativeIndex uses the undamaged file, so there the index alone is the reason for the refusal.
INSTANTIATE_TEST_SUITE_P(Files, BadIcoFileTest,
                         ::testing::Values(BadFileCase{"Truncated", Truncated, 1},
                                           BadFileCase{"CountTooSmall", CountTooSmall, 1},
                                           BadFileCase{"OffsetBeyondTheEnd", OffsetBeyondTheEnd, 0},
                                           BadFileCase{"SizeBeyondTheEnd", SizeBeyondTheEnd, 0},
                                           BadFileCase{"HeaderOnly", HeaderOnly, 0},
                                           BadFileCase{"DirectoryCut", DirectoryCut, 1},
                                           BadFileCase{"NoIconType", NoIconType, 0},
                                           BadFileCase{"NegativeIndex", TwoIconFile, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IconObjectTest, SizesOfColourAndMonochromeIcons)
{
    IconObject colour;
    colour.SetNative(icons::MakeAlphaIcon());
    EXPECT_EQ(colour.GetWidth(), 32);
    EXPECT_EQ(colour.GetHeight(), 32);
    IconObject mono;
    mono.SetNative(icons::MakeMaskIcon());
    EXPECT_EQ(mono.GetWidth(), 32);
    // A monochrome icon has only the double-height mask to measure, and GetHeight reports it as it
    // is.
    EXPECT_EQ(mono.GetHeight(), 64);
}

TEST(IconObjectTest, SharedCursorIsNeverDestroyed)
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    {
        IconObject cursor;
        ASSERT_TRUE(cursor.LoadSystemCursor(32512));
        EXPECT_EQ(cursor.GetNative(), arrow);
        EXPECT_FALSE(cursor.IsIcon());
        IconObject copy = cursor;
        copy.Dispose();
        // The copy shares its holder with the original, so disposing it empties both.
        EXPECT_EQ(cursor.GetNative(), nullptr);
        // Loaded again so that the object still holds the shared cursor when the scope ends and
        // its destructor runs.
        ASSERT_TRUE(cursor.LoadSystemCursor(32512));
    }
    ICONINFO info{};
    // The call succeeds only if the handle is still valid. It also creates new bitmaps that the
    // caller must delete, and hbmColor is null for a monochrome cursor.
    ASSERT_TRUE(GetIconInfo(arrow, &info));
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
}

TEST(IconObjectTest, EmptyObjectAnswersZero)
{
    IconObject icon;
    // A size is given, so the null results below come from the missing icon and not from a missing
    // size.
    SizeRecord size{5, 5};
    EXPECT_EQ(icon.GetWidth(), 0);
    EXPECT_EQ(icon.GetHeight(), 0);
    EXPECT_FALSE(icon.IsIcon());
    EXPECT_EQ(icon.GetHotspot().X, 0);
    EXPECT_EQ(icon.CopyHandle(), nullptr);
    EXPECT_EQ(icon.ToDib(size), nullptr);
    EXPECT_EQ(icon.ToBitmap(size).GetNative(), nullptr);
    EXPECT_EQ(icon.Clone().GetNative(), nullptr);
}

TEST(IconObjectTest, CloneOwnsItsOwnHandle)
{
    IconObject source;
    source.SetNative(icons::MakeAlphaIcon());
    IconObject copy = source.Clone();
    ASSERT_NE(copy.GetNative(), nullptr);
    EXPECT_NE(copy.GetNative(), source.GetNative());
    EXPECT_NE(copy.GetInnerObject(), source.GetInnerObject());
    // Disposing the source must not affect the clone, which still answers from its own handle.
    source.Dispose();
    EXPECT_EQ(copy.GetWidth(), 32);
}

TEST(IconObjectTest, ToDibWithoutSizeFillsTheSize)
{
    IconObject icon;
    icon.SetNative(icons::MakeAlphaIcon());
    SizeRecord size;
    HBITMAP dib = icon.ToDib(size);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(size.width, 32);
    EXPECT_EQ(size.height, 32);
    BITMAP info{};
    GetObjectW(dib, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteObject(dib);
    // Width and height differ, so swapping them would be noticed.
    SizeRecord given{16, 8};
    dib = icon.ToDib(given, true);
    GetObjectW(dib, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 8);
    DeleteObject(dib);
}

struct OwnSizeCase {
    const char* name;
    HICON (*make)();
};

class IconOwnSize : public ::testing::TestWithParam<OwnSizeCase> {};

// A monochrome icon's mask is twice its height; the images made of it are not.
TEST_P(IconOwnSize, ConversionsWithoutASizeTakeTheIconsOwn)
{
    // Colour icons measure their own height, but a monochrome mask reads 64 and has to be halved
    // to give the 32 expected here.
    IconObject icon;
    icon.SetNative(GetParam().make());
    SizeRecord size;
    HBITMAP dib = icon.ToDib(size);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(size.width, 32);
    EXPECT_EQ(size.height, 32);
    BITMAP info{};
    GetObjectW(dib, sizeof info, &info);
    EXPECT_EQ(info.bmHeight, 32);
    DeleteObject(dib);
    SizeRecord bitmapSize;
    Bitmap bitmap = icon.ToBitmap(bitmapSize);
    EXPECT_EQ(bitmapSize.height, 32);
    EXPECT_EQ(bitmap.GetHeight(), 32u);
}

INSTANTIATE_TEST_SUITE_P(Icons, IconOwnSize,
                         ::testing::Values(OwnSizeCase{"Colour", icons::MakeAlphaIcon},
                                           OwnSizeCase{"Monochrome", icons::MakeMaskIcon}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IconObjectTest, ToBitmapKeepsAlpha)
{
    IconObject icon;
    icon.SetNative(icons::MakeAlphaIcon());
    SizeRecord size;
    Bitmap bitmap = icon.ToBitmap(size);
    ASSERT_NE(bitmap.GetNative(), nullptr);
    EXPECT_EQ(bitmap.GetPixelFormat(), static_cast<gdip::PixelFormat>(PixelFormat32bppPARGB));
    gdip::ARGB topRight = 1;
    gdip::GdipBitmapGetPixel(reinterpret_cast<gdip::GpBitmap*>(bitmap.GetNative()), 31, 0,
                             &topRight);
    EXPECT_EQ(topRight >> 24, 0u);
    gdip::ARGB topLeft = 0;
    gdip::GdipBitmapGetPixel(reinterpret_cast<gdip::GpBitmap*>(bitmap.GetNative()), 0, 0, &topLeft);
    // Premultiplying leaves an opaque pixel unchanged, so the value can be compared exactly.
    EXPECT_EQ(topLeft, icons::AlphaIconPixel(0, 0));
}

TEST(IconObjectTest, FromImageMakesAnIcon)
{
    Bitmap bitmap;
    ASSERT_TRUE(bitmap.Create(24, 24));
    IconObject icon;
    ASSERT_TRUE(icon.FromImage(bitmap));
    EXPECT_TRUE(icon.IsIcon());
    EXPECT_EQ(icon.GetWidth(), 24);
    Image empty;
    // An empty image is refused, and the icon made just before is dropped as well.
    EXPECT_FALSE(icon.FromImage(empty));
    EXPECT_EQ(icon.GetNative(), nullptr);
}

TEST(IconObjectTest, DrawsAtItsOwnSizeOrTheGivenOne)
{
    IconObject icon;
    icon.SetNative(icons::MakeAlphaIcon());
    drawing::DibSurface own(40, 40);
    own.Fill(drawing::kWhite);
    ASSERT_TRUE(icon.Draw(own.Dc(), 0, 0));
    EXPECT_EQ(own.Rgb(20, 0), 0xFFFFFFu);   // top right quarter is transparent
    EXPECT_EQ(own.Rgb(8, 20), 0xFF0000u);   // red left half
    EXPECT_EQ(own.Rgb(35, 35), 0xFFFFFFu);  // beyond 32
    drawing::DibSurface small(40, 40);
    small.Fill(drawing::kWhite);
    ASSERT_TRUE(icon.Draw(small.Dc(), 0, 0, 16));
    // At half size (4, 10) shows the source pixel around (8, 20), which is red; row 20 lies below
    // the 16-pixel icon and keeps the white.
    EXPECT_EQ(small.Rgb(4, 10), 0xFF0000u);
    EXPECT_EQ(small.Rgb(4, 20), 0xFFFFFFu);
    IconObject empty;
    EXPECT_FALSE(empty.Draw(small.Dc(), 0, 0));
}

TEST(IconObjectTest, LoadsFromFile)
{
    const ByteArray file = TwoIconFile();
    const wchar_t* name = L"icon-object-test.ico";
    HANDLE handle = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(handle, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    // The file was opened without sharing, so it must be closed before the icon can be loaded from
    // it.
    CloseHandle(handle);
    IconObject icon;
    EXPECT_TRUE(icon.LoadFromFileA("icon-object-test.ico", false, 32, 32));
    EXPECT_EQ(icon.GetWidth(), 32);
    // A missing file also drops the icon loaded before it.
    EXPECT_FALSE(icon.LoadFromFile(L"missing.ico"));
    EXPECT_EQ(icon.GetNative(), nullptr);
    DeleteFileW(name);
}

}  // namespace
