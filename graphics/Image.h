// A GDI+ image in the shared object model. Word 0 holds the GpImage, word 1 the stream it was
// loaded from: GDI+ reads the image from that stream for as long as the image lives, so the
// two go together.
#pragma once

#include "core/ByteArray.h"
#include "graphics/GdipBase.h"
#include "graphics/GdiplusFlat.h"
#include "graphics/GraphicsTypes.h"
#include "graphics/MemoryStream.h"
#include "graphics/SizeF.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class Image : public GdipBase {
public:
    static constexpr std::size_t kStreamWord = 1;

    Image();

    gdip::GpImage* GetNative() const { return HandleAs<gdip::GpImage*>(); }
    // Disposes what the object held; the object owns `image` from now on.
    void SetNative(gdip::GpImage* image);
    void Dispose();

    bool LoadFromFile(const wchar_t* fileName);
    bool LoadFromFileA(const char* fileName);
    bool LoadFromBytes(const ByteArray& bytes);
    bool LoadFromMemory(const void* address, std::size_t size);
    // An independent copy; an Image also for a Bitmap.
    Image Clone() const;

    // The braced format GUID the image was loaded in; the zero GUID's text after a failure.
    std::string GetRawFormat() const;
    gdip::PixelFormat GetPixelFormat() const;
    // The image encoded in `format` (its own raw format when empty); empty when no encoder
    // matches or the encoding fails.
    ByteArray SaveToBytes(std::string_view format = {}) const;
    SizeF GetDimension() const;
    RectF GetBounds(gdip::Unit& unit) const;
    UINT GetWidth() const;
    UINT GetHeight() const;
    float GetHorizontalResolution() const;
    float GetVerticalResolution() const;
    // On failure the target is left as it was.
    bool GetThumbnail(UINT width, UINT height, Image& target) const;
    UINT GetFrameCount(std::string_view dimension) const;
    bool SelectActiveFrame(std::string_view dimension, UINT index);

    // New handles that the caller owns; null after a failure.
    HBITMAP ToHBitmap(gdip::ARGB background = 0) const;
    HICON ToHIcon() const;
    bool BitBltTo(HDC target, int x, int y, int width, int height, int sourceX = 0,
                  int sourceY = 0, DWORD rop = SRCCOPY, gdip::ARGB background = 0) const;
    bool AlphaBlendTo(HDC target, int x, int y, int width, int height, int sourceX = 0,
                      int sourceY = 0, std::optional<int> sourceWidth = std::nullopt,
                      std::optional<int> sourceHeight = std::nullopt, BYTE alpha = 255,
                      gdip::ARGB background = 0) const;

protected:
    // The create and load step: what the object held goes, the new image (or null) comes.
    bool Store(gdip::GpStatus status, gdip::GpImage* image, IStream* stream = nullptr);
    // A stream load: the object keeps the stream only when the image was made from it.
    template <class Load>
    bool StoreFromStream(IStream* stream, Load&& load);

private:
    static void DestroyNative(HandleBlock& block);
    template <class Copy>
    bool BlitThrough(HDC target, gdip::ARGB background, Copy&& copy) const;
};

template <class Load>
bool Image::StoreFromStream(IStream* stream, Load&& load)
{
    Dispose();
    if (!stream)
        return false;
    gdip::GpImage* image = nullptr;
    gdip::GpStatus status = load(stream, &image);
    if (status != gdip::Ok) {
        ReleaseStream(stream);
        return false;
    }
    return Store(status, image, stream);
}
