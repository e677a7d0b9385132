// Icons, cursors and icon files built in memory for the image and icon tests.
#pragma once

#include "core/ByteArray.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

namespace icons {

// Straight (not premultiplied) ARGB pixels of the 32 x 32 alpha icon, top row first: opaque
// red on the left half with a green 4 x 4 block at the top left, nothing in the top right
// quarter, half-transparent blue in the bottom right quarter.
constexpr int kSize = 32;
std::uint32_t AlphaIconPixel(int x, int y);

// ARGB words whose channels lie within `tolerance` of each other; the colour of a fully
// transparent pixel is not compared.
::testing::AssertionResult NearArgb(std::uint32_t actual, std::uint32_t expected, int tolerance);

// Owns an icon or cursor handle.
class IconHandle {
public:
    explicit IconHandle(HICON icon = nullptr) : icon_(icon) {}
    ~IconHandle()
    {
        if (icon_)
            DestroyIcon(icon_);
    }
    IconHandle(const IconHandle&) = delete;
    IconHandle& operator=(const IconHandle&) = delete;
    HICON get() const { return icon_; }

private:
    HICON icon_;
};

// The alpha icon made with CreateIconIndirect.
HICON MakeAlphaIcon();
// A monochrome icon (no colour bitmap): an opaque black square from 8 to 24 in both axes.
HICON MakeMaskIcon();
// A colour icon without alpha (every alpha byte 0) whose mask makes the same square.
HICON MakeColourMaskIcon();

// One image of an icon file: a width x height 32-bit DIB with its AND mask.
ByteArray IconImage(int width, int height, std::uint32_t colour);

struct FileEntry {
    int width;
    int height;
    std::uint16_t planesOrHotspotX;
    std::uint16_t bitsOrHotspotY;
    ByteArray image;
};
// An ICO (type 1) or CUR (type 2) file of the entries, images after the directory.
ByteArray IconFile(std::uint16_t type, const std::vector<FileEntry>& entries);

// The PNG bytes of a width x height bitmap filled with one ARGB colour.
ByteArray PngOf(int width, int height, std::uint32_t colour);

}  // namespace icons
