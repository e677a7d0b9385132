// The header of a 32-bit uncompressed DIB: positive heights give bottom-up rows, negative
// heights top-down rows.
#pragma once

#include <windows.h>

inline BITMAPINFO Dib32Info(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
