/*
 * Owns a GDI+ image in word 0 and, where it was read from a stream, that stream in word
 * kStreamWord. Store sets both: the stream is kept only together with an image and is otherwise
 * released at once, so Dispose may stop when word 0 is empty. Width, height, resolution and frame
 * count answer 0 when GDI+ fails. Blits go through a temporary GDI bitmap and memory DC made by
 * BlitThrough.
 */
#include "graphics/Image.h"

#include "core/GuidText.h"
#include "core/TextConvert.h"
#include "graphics/ImageCodecs.h"

#include <cstring>

Image::Image()
{
    InstallDisposer(&GdipBase::Disposer<&Image::DestroyNative>);
}

void Image::DestroyNative(HandleBlock& block)
{
    // The image goes first, because GDI+ may still read from the stream as long as the image
    // exists.
    gdip::GdipDisposeImage(reinterpret_cast<gdip::GpImage*>(block.words[0]));
    ReleaseStream(reinterpret_cast<IStream*>(block.words[kStreamWord]));
}

void Image::Dispose()
{
    HandleBlock* block = GetHandleBlock();
    if (!block || !block->words[0])
        return;
    DestroyNative(*block);
    block->words[0] = 0;
    block->words[kStreamWord] = 0;
}

void Image::SetNative(gdip::GpImage* image)
{
    // Without this test the held image would be disposed and then stored again as a dead pointer.
    if (image && image == GetNative())
        return;
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(image));
}

// Takes over both the image and the stream. With no image, nothing would release the stream later,
// so it is released here.
bool Image::Store(gdip::GpStatus status, gdip::GpImage* image, IStream* stream)
{
    Dispose();
    SetHandle(reinterpret_cast<std::uintptr_t>(image));
    SetHandle(reinterpret_cast<std::uintptr_t>(image ? stream : nullptr), kStreamWord);
    if (!image)
        ReleaseStream(stream);
    return Succeeded(status);
}

bool Image::LoadFromFile(const wchar_t* fileName)
{
    Dispose();
    gdip::GpImage* image = nullptr;
    gdip::GpStatus status = gdip::GdipLoadImageFromFile(fileName, &image);
    return Store(status, image);
}

bool Image::LoadFromFileA(const char* fileName)
{
    return LoadFromFile(WidePointer(TextToWide(fileName)));
}

bool Image::LoadFromBytes(const ByteArray& bytes)
{
    // release() takes the stream out of its StreamPtr, which would otherwise free it at the end of
    // this statement while the image still needs it.
    return StoreFromStream(BytesToStream(bytes, true).release(),
                           [](IStream* stream, gdip::GpImage** image) {
                               return gdip::GdipLoadImageFromStream(stream, image);
                           });
}

bool Image::LoadFromMemory(const void* address, std::size_t size)
{
    return StoreFromStream(MemoryToStream(address, size).release(),
                           [](IStream* stream, gdip::GpImage** image) {
                               return gdip::GdipLoadImageFromStream(stream, image);
                           });
}

Image Image::Clone() const
{
    Image copy;
    gdip::GpImage* image = nullptr;
    if (GetNative())
        gdip::GdipCloneImage(GetNative(), &image);
    copy.SetNative(image);
    return copy;
}

std::string Image::GetRawFormat() const
{
    GUID format{};
    gdip::GdipGetImageRawFormat(GetNative(), &format);
    return GuidToText(format);
}

gdip::PixelFormat Image::GetPixelFormat() const
{
    gdip::PixelFormat format = 0;
    gdip::GdipGetImagePixelFormat(GetNative(), &format);
    return format;
}

ByteArray Image::SaveToBytes(std::string_view format) const
{
    // Declared outside the block because `format` is only a view and must not outlive the text it
    // points to.
    std::string raw;
    if (format.empty()) {
        raw = GetRawFormat();
        format = raw;
    }
    ByteArray clsidBytes = FindEncoderClsid(format);
    if (clsidBytes.empty())
        return {};
    CLSID clsid;
    // Copied instead of cast, as a byte array need not be aligned for a CLSID; a non-empty answer
    // must hold its 16 bytes.
    std::memcpy(&clsid, clsidBytes.data(), sizeof clsid);
    StreamPtr stream = BytesToStream({}, false);
    if (!stream)
        return {};
    if (gdip::GdipSaveImageToStream(GetNative(), stream.get(), &clsid, nullptr) != gdip::Ok)
        return {};
    return StreamToBytes(stream.get());
}

SizeF Image::GetDimension() const
{
    SizeF size;
    gdip::GdipGetImageDimension(GetNative(), &size.Width, &size.Height);
    return size;
}

RectF Image::GetBounds(gdip::Unit& unit) const
{
    gdip::GpRectF bounds(0, 0, 0, 0);
    gdip::GdipGetImageBounds(GetNative(), &bounds, &unit);
    return FromNative(bounds);
}

UINT Image::GetWidth() const
{
    UINT width = 0;
    gdip::GdipGetImageWidth(GetNative(), &width);
    return width;
}

UINT Image::GetHeight() const
{
    UINT height = 0;
    gdip::GdipGetImageHeight(GetNative(), &height);
    return height;
}

float Image::GetHorizontalResolution() const
{
    gdip::REAL dpi = 0;
    gdip::GdipGetImageHorizontalResolution(GetNative(), &dpi);
    return dpi;
}

float Image::GetVerticalResolution() const
{
    gdip::REAL dpi = 0;
    gdip::GdipGetImageVerticalResolution(GetNative(), &dpi);
    return dpi;
}

// `target` gets and owns the thumbnail; after a failure it keeps the picture it had.
bool Image::GetThumbnail(UINT width, UINT height, Image& target) const
{
    gdip::GpImage* thumbnail = nullptr;
    if (gdip::GdipGetImageThumbnail(GetNative(), width, height, &thumbnail, nullptr, nullptr) !=
        gdip::Ok)
        return false;
    target.SetNative(thumbnail);
    return true;
}

UINT Image::GetFrameCount(std::string_view dimension) const
{
    GUID guid = GuidValueFromText(dimension);
    UINT count = 0;
    gdip::GdipImageGetFrameCount(GetNative(), &guid, &count);
    return count;
}

bool Image::SelectActiveFrame(std::string_view dimension, UINT index)
{
    GUID guid = GuidValueFromText(dimension);
    return Succeeded(gdip::GdipImageSelectActiveFrame(GetNative(), &guid, index));
}

// The caller must delete the bitmap. GDI+ puts the background colour behind transparent pixels.
HBITMAP Image::ToHBitmap(gdip::ARGB background) const
{
    HBITMAP bitmap = nullptr;
    gdip::GdipCreateHBITMAPFromBitmap(reinterpret_cast<gdip::GpBitmap*>(GetNative()), &bitmap,
                                      background);
    return bitmap;
}

HICON Image::ToHIcon() const
{
    HICON icon = nullptr;
    gdip::GdipCreateHICONFromBitmap(reinterpret_cast<gdip::GpBitmap*>(GetNative()), &icon);
    return icon;
}

// Offers the picture as the source of one blit: `copy` gets a memory DC holding the bitmap, and
// its result is the answer. The DC is gone afterwards, so `copy` must not keep it.
template <class Copy>
bool Image::BlitThrough(HDC target, gdip::ARGB background, Copy&& copy) const
{
    // Without the bitmap the DC's default one would be copied; that is no picture.
    HBITMAP bitmap = ToHBitmap(background);
    if (!bitmap)
        return false;
    HDC dc = CreateCompatibleDC(target);
    if (!dc) {
        DeleteObject(bitmap);
        return false;
    }
    SelectObject(dc, bitmap);
    bool copied = copy(dc);
    // The DC goes first, since GDI does not delete a bitmap that is still selected into one.
    DeleteDC(dc);
    DeleteObject(bitmap);
    return copied;
}

bool Image::BitBltTo(HDC target, int x, int y, int width, int height, int sourceX, int sourceY,
                     DWORD rop, gdip::ARGB background) const
{
    return BlitThrough(target, background, [&](HDC source) {
        // BitBlt neither scales nor blends by alpha, so transparency shows only as the background
        // colour already mixed in.
        return BitBlt(target, x, y, width, height, source, sourceX, sourceY, rop) != FALSE;
    });
}

bool Image::AlphaBlendTo(HDC target, int x, int y, int width, int height, int sourceX,
                         int sourceY, std::optional<int> sourceWidth,
                         std::optional<int> sourceHeight, BYTE alpha,
                         gdip::ARGB background) const
{
    // Without a source size the image's whole size is used, and AlphaBlend scales it to the
    // target: a 64 by 64 image drawn at 32 by 32 is halved.
    const int fullWidth = sourceWidth ? *sourceWidth : static_cast<int>(GetWidth());
    const int fullHeight = sourceHeight ? *sourceHeight : static_cast<int>(GetHeight());
    // Each pixel's own alpha counts, and `alpha` scales it once more: 255 leaves it as it is, 128
    // about halves it.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    return BlitThrough(target, background, [&](HDC source) {
        return AlphaBlend(target, x, y, width, height, source, sourceX, sourceY, fullWidth,
                          fullHeight, blend) != FALSE;
    });
}
