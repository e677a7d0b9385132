// The pixels of a view: a top-down 32-bit DIB section selected into its own memory DC, as the
// host copies them with BitBlt or UpdateLayeredWindow. Pixels are premultiplied BGRA.
#pragma once

#include "core/ByteArray.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace rig {

struct PagePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // rows top first, no padding
};

// Nothing when the bytes are not an image GDI+ reads.
std::optional<PagePixels> DecodeImage(const ByteArray& bytes);

// Copies the overlap of the image into `bits` (width x height, `pitch` bytes a row, 0 for
// width x 4) and clears the rest.
void CopyPixels(const PagePixels& image, void* bits, int width, int height, int pitch);

class PageSurface {
public:
    PageSurface() = default;
    PageSurface(const PageSurface&) = delete;
    PageSurface& operator=(const PageSurface&) = delete;
    ~PageSurface();

    // A cleared surface of that size (at least 1 x 1); the same one when the size is kept.
    void Resize(int width, int height);
    // Puts the image on the surface as CopyPixels does: the smallest rectangle holding every
    // pixel that changed, nothing when none did.
    std::optional<RECT> Show(const PagePixels& image);
    // The surface's DC, made at 1 x 1 when no size was given yet.
    HDC Dc();

private:
    void Release();

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace rig
