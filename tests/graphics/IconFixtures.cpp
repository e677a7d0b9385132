/*
 * Builds icons, icon and cursor files and PNG data in memory, so the tests need no files on disk.
 * Handles come from pixel and mask buffers that are turned into GDI bitmaps and joined by IconOf,
 * which consumes the bitmaps. Files are put together byte by byte: IconImage makes the picture
 * data and IconFile places a directory in front of it. AlphaIconPixel both paints the alpha icon
 * and serves as the expected value when a test reads it back.
 */
#include "IconFixtures.h"

#include "graphics/DibInfo.h"
#include "graphics/GdipImage.h"

#include <cstring>

namespace icons {

namespace {

constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;
constexpr std::uint32_t kOpaqueGreen = 0xFF00FF00;
constexpr std::uint32_t kHalfBlue = 0x800000FF;

HBITMAP TopDownDib(int width, int height, const std::uint32_t* pixels)
{
    // The negative height makes the first row in memory the top one, matching the pixel buffers.
    // Rows of 32-bit pixels need no padding, so one copy fills the bitmap.
    BITMAPINFO info = Dib32Info(width, -height);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::memcpy(bits, pixels, static_cast<std::size_t>(width) * height * 4);
    return dib;
}

bool InSquare(int x, int y)
{
    // The upper limits are exclusive: 8 to 23, 16 pixels each way.
    return x >= 8 && x < 24 && y >= 8 && y < 24;
}

// Monochrome rows `kSize` wide and `lines` high: the AND mask (1 outside the square) in the
// first kSize lines, 0 below (a monochrome icon's XOR mask: black).
std::vector<std::uint8_t> SquareMask(int lines)
{
    // Four bytes a row, which already meets the word alignment CreateBitmap expects. The leftmost
    // pixel is the high bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. `lines` must be at least
    // kSize, as the loop always writes that many rows.
    constexpr int kRowBytes = kSize / 8;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(kRowBytes) * lines, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (!InSquare(x, y))
                rows[y * kRowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return rows;
}

HICON IconOf(HBITMAP colour, HBITMAP mask)
{
    // TRUE asks for an icon rather than a cursor. CreateIconIndirect copies the bitmaps, so both
    // are deleted here and callers must not use them again; a null colour bitmap means a
    // monochrome icon.
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    if (colour)
        DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

void Append(ByteArray& bytes, const void* data, std::size_t size)
{
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
}

void AppendWord(ByteArray& bytes, std::uint16_t value)
{
    // Fields are written one by one in the machine's little-endian order, as icon files require,
    // so no struct padding can slip in.
    Append(bytes, &value, 2);
}

void AppendLong(ByteArray& bytes, std::uint32_t value)
{
    Append(bytes, &value, 4);
}

}  // namespace

::testing::AssertionResult NearArgb(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    // An expected alpha of 0 starts the loop at the alpha byte, leaving the colour channels out. A
    // difference equal to the tolerance still passes.
    const int lowest = (expected >> 24) ? 0 : 24;
    for (int shift = lowest; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (a - e > tolerance || e - a > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

std::uint32_t AlphaIconPixel(int x, int y)
{
    // The green block lies inside the left half, so it has to be tested before the red.
    if (x < 4 && y < 4)
        return kOpaqueGreen;
    if (x < kSize / 2)
        return kOpaqueRed;
    return y < kSize / 2 ? 0 : kHalfBlue;
}

HICON MakeAlphaIcon()
{
    std::vector<std::uint32_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels[y * kSize + x] = AlphaIconPixel(x, y);
    // An all-zero mask hides nothing, so the transparency comes from the alpha channel alone.
    std::vector<std::uint8_t> zeroMask(kSize / 8 * kSize, 0);
    return IconOf(TopDownDib(kSize, kSize, pixels.data()),
                  CreateBitmap(kSize, kSize, 1, 1, zeroMask.data()));
}

HICON MakeMaskIcon()
{
    // Without a colour bitmap the mask bitmap holds both masks, one above the other, hence the
    // double height.
    std::vector<std::uint8_t> rows = SquareMask(2 * kSize);
    return IconOf(nullptr, CreateBitmap(kSize, 2 * kSize, 1, 1, rows.data()));
}

HICON MakeColourMaskIcon()
{
    // Pixels outside the square stay 0: with the mask bit set there, the black leaves the
    // background unchanged.
    std::vector<std::uint32_t> pixels(kSize * kSize, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (InSquare(x, y))
                pixels[y * kSize + x] = 0x00FF0000;
    std::vector<std::uint8_t> rows = SquareMask(kSize);
    return IconOf(TopDownDib(kSize, kSize, pixels.data()),
                  CreateBitmap(kSize, kSize, 1, 1, rows.data()));
}

ByteArray IconImage(int width, int height, std::uint32_t colour)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = 2 * height;  // colour rows and mask rows
    header.biPlanes = 1;
    header.biBitCount = 32;
    ByteArray image;
    Append(image, &header, sizeof header);
    for (int i = 0; i < width * height; ++i)
        AppendLong(image, colour);
    // Mask rows are padded to 4 bytes: width 16 gives (16 + 31) / 32 = 1 group, 4 bytes. A 16 x 16
    // image is 40 + 1024 + 64 = 1128 bytes.
    const std::size_t maskRow = static_cast<std::size_t>((width + 31) / 32) * 4;
    image.insert(image.end(), maskRow * height, 0);
    return image;
}

ByteArray IconFile(std::uint16_t type, const std::vector<FileEntry>& entries)
{
    ByteArray bytes;
    AppendWord(bytes, 0);
    AppendWord(bytes, type);
    AppendWord(bytes, static_cast<std::uint16_t>(entries.size()));
    // Images start behind the 6-byte header and 16 bytes per entry: at 38 for two entries, and the
    // second at 38 + 1128 if the first is 16 x 16.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const FileEntry& entry : entries) {
        // The size has one byte only, so 256 is stored as 0, which the format reads as 256.
        bytes.push_back(static_cast<std::uint8_t>(entry.width));
        bytes.push_back(static_cast<std::uint8_t>(entry.height));
        bytes.push_back(0);
        bytes.push_back(0);
        AppendWord(bytes, entry.planesOrHotspotX);
        AppendWord(bytes, entry.bitsOrHotspotY);
        AppendLong(bytes, static_cast<std::uint32_t>(entry.image.size()));
        AppendLong(bytes, offset);
        offset += static_cast<std::uint32_t>(entry.image.size());
    }
    for (const FileEntry& entry : entries)
        bytes.insert(bytes.end(), entry.image.begin(), entry.image.end());
    return bytes;
}

ByteArray PngOf(int width, int height, std::uint32_t colour)
{
    GdipImage image;
    image.CreateNew(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, colour);
    return image.SaveToBytes(GdipImage::kPngFormat);
}

}  // namespace icons
