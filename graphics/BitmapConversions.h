// The conversions that both image classes share: icons and 32-bit HBITMAPs into premultiplied
// ARGB bitmaps that keep the alpha channel, and rotation into a new bitmap.
#pragma once

#include "core/SmallRoutines.h"
#include "graphics/GdiplusFlat.h"
#include "graphics/SizeF.h"

#include <optional>

// The icon's own size: its mask bitmap's, with half the mask's height for an icon without
// colour bitmap, whose mask holds two images stacked; false for a null icon or when the system
// gives no icon info.
bool IconImageSize(HICON icon, SizeRecord& size);

// A 32-bit DIB section with bottom-up rows, its pixels zero, the icon drawn on it at
// width x height; null when none could be made. The caller owns it.
HBITMAP IconToDib(HICON icon, int width, int height);

// A new PARGB bitmap of the icon drawn at width x height with its alpha channel; an icon whose
// drawing has no alpha at all (a mask icon) takes its alpha from the mask. Null on failure.
gdip::GpBitmap* BitmapFromIcon(HICON icon, int width, int height);

struct BitmapConversion {
    gdip::GpBitmap* bitmap = nullptr;
    // GenericError when the HBITMAP is none, InvalidParameter when its pixels cannot be had,
    // else the answer of the last GDI+ call.
    gdip::GpStatus status = gdip::Ok;
    // True when a bitmap below 32 bits per pixel took GDI+'s own conversion.
    bool plain = false;
};

// 32-bit pixels are taken as premultiplied ARGB as they stand; fewer bits go through GDI+'s
// own conversion, which makes them opaque.
BitmapConversion BitmapFromHBitmap(HBITMAP bitmap);

// The size of a width x height image turned by whole degrees, measured between the centres
// of the corner pixels.
void RotatedSize(float width, float height, int degrees, float& rotatedWidth,
                 float& rotatedHeight);

struct RotatedBitmap {
    gdip::GpBitmap* bitmap = nullptr;  // null when a step before the drawing failed
    gdip::GpStatus status = gdip::Ok;  // the failing call's answer, else the drawing's
};

// `image` turned by `angle` degrees (clockwise on screen) about its centre and centred on a
// new 32-bit ARGB bitmap of `size`, or of RotatedSize for the whole degrees of the angle.
RotatedBitmap RotateImage(gdip::GpImage* image, float angle,
                          std::optional<gdip::ARGB> background,
                          std::optional<gdip::InterpolationMode> interpolation,
                          std::optional<SizeF> size);
