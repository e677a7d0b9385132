// GdipImage's queries, palette, frames and properties, bitmap constructors, conversions,
// pixel access and rotation.
#include "graphics/GdipImage.h"

#include "core/GuidText.h"
#include "core/TextConvert.h"
#include "graphics/BitmapConversions.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr PROPID kFrameDelayTag = 0x5100;
constexpr std::size_t kPaletteEntries = 256;

// GDI+'s ColorPalette with room for every entry an indexed image can have.
struct FullPalette {
    UINT Flags = 0;
    UINT Count = 0;
    gdip::ARGB Entries[kPaletteEntries] = {};
};

}  // namespace

template <class T, class Call>
T GdipImage::Query(Call&& call)
{
    T value{};
    return Record(call(&value)) ? value : T{};
}

gdip::ImageType GdipImage::GetType()
{
    return Query<gdip::ImageType>(
        [this](gdip::ImageType* type) { return gdip::GdipGetImageType(image_, type); });
}

SizeF GdipImage::GetDimension()
{
    return Query<SizeF>([this](SizeF* size) {
        return gdip::GdipGetImageDimension(image_, &size->Width, &size->Height);
    });
}

bool GdipImage::GetBounds(RectF& bounds, gdip::Unit& unit)
{
    gdip::GpRectF native(0, 0, 0, 0);
    bool done = Record(gdip::GdipGetImageBounds(image_, &native, &unit));
    bounds = FromNative(native);
    return done;
}

UINT GdipImage::GetWidth()
{
    return Query<UINT>([this](UINT* width) { return gdip::GdipGetImageWidth(image_, width); });
}

UINT GdipImage::GetHeight()
{
    return Query<UINT>([this](UINT* height) { return gdip::GdipGetImageHeight(image_, height); });
}

float GdipImage::GetHorizontalResolution()
{
    return Query<float>(
        [this](float* dpi) { return gdip::GdipGetImageHorizontalResolution(image_, dpi); });
}

float GdipImage::GetVerticalResolution()
{
    return Query<float>(
        [this](float* dpi) { return gdip::GdipGetImageVerticalResolution(image_, dpi); });
}

UINT GdipImage::GetFlags()
{
    return Query<UINT>([this](UINT* flags) { return gdip::GdipGetImageFlags(image_, flags); });
}

std::string GdipImage::GetRawFormat()
{
    return GuidToText(
        Query<GUID>([this](GUID* format) { return gdip::GdipGetImageRawFormat(image_, format); }));
}

gdip::PixelFormat GdipImage::GetPixelFormat()
{
    return Query<gdip::PixelFormat>(
        [this](gdip::PixelFormat* format) { return gdip::GdipGetImagePixelFormat(image_, format); });
}

bool GdipImage::GetPalette(PaletteRecord& palette)
{
    INT size = 0;
    if (!Record(gdip::GdipGetImagePaletteSize(image_, &size)))
        return false;
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(size, sizeof(gdip::ColorPalette)));
    auto* native = reinterpret_cast<gdip::ColorPalette*>(buffer.data());
    if (!Record(gdip::GdipGetImagePalette(image_, native, size)))
        return false;
    const std::size_t room =
        (buffer.size() - offsetof(gdip::ColorPalette, Entries)) / sizeof(gdip::ARGB);
    palette.Flags = native->Flags;
    palette.Count = native->Count;
    palette.Entries.assign(native->Entries,
                           native->Entries + std::min<std::size_t>(native->Count, room));
    return true;
}

bool GdipImage::SetPalette(PaletteRecord& palette)
{
    FullPalette native;
    native.Flags = palette.Flags;
    native.Count = std::min<UINT>(palette.Count, kPaletteEntries);
    std::copy_n(palette.Entries.begin(), std::min(palette.Entries.size(), kPaletteEntries),
                native.Entries);
    bool done = Record(
        gdip::GdipSetImagePalette(image_, reinterpret_cast<gdip::ColorPalette*>(&native)));
    palette.Flags = native.Flags;
    palette.Count = native.Count;
    std::copy_n(native.Entries, std::min(palette.Entries.size(), kPaletteEntries),
                palette.Entries.begin());
    return done;
}

bool GdipImage::GetThumbnail(UINT width, UINT height, GdipImage& destination)
{
    gdip::GpImage* thumbnail = nullptr;
    bool done = Record(
        gdip::GdipGetImageThumbnail(image_, width, height, &thumbnail, nullptr, nullptr));
    destination.SetNative(thumbnail);
    return done;
}

UINT GdipImage::GetFrameCount(std::string_view dimension)
{
    GUID guid = GuidValueFromText(dimension);
    return Query<UINT>(
        [&](UINT* count) { return gdip::GdipImageGetFrameCount(image_, &guid, count); });
}

UINT GdipImage::GetFrameDimensions(std::vector<std::string>& dimensions)
{
    UINT count = 0;
    if (!Record(gdip::GdipImageGetFrameDimensionsCount(image_, &count)))
        return 0;
    std::vector<GUID> guids(count);
    if (!Record(gdip::GdipImageGetFrameDimensionsList(image_, guids.data(), count)))
        return 0;
    dimensions.clear();
    for (const GUID& guid : guids)
        dimensions.push_back(GuidToText(guid));
    return count;
}

bool GdipImage::SelectActiveFrame(std::string_view dimension, UINT index)
{
    GUID guid = GuidValueFromText(dimension);
    return Record(gdip::GdipImageSelectActiveFrame(image_, &guid, index));
}

bool GdipImage::RotateFlip(gdip::RotateFlipType type)
{
    return Record(gdip::GdipImageRotateFlip(image_, type));
}

bool GdipImage::GetFrameDelays(std::vector<std::int32_t>& delays)
{
    PropertyItemRecord item;
    if (!GetPropertyItem(kFrameDelayTag, item))
        return false;
    const std::size_t count = std::min<std::size_t>(item.Length / 4, item.Value.size() / 4);
    delays.assign(count, 0);
    if (count)
        std::memcpy(delays.data(), item.Value.data(), count * 4);
    return true;
}

bool GdipImage::GetPropertyItem(PROPID id, PropertyItemRecord& item)
{
    UINT size = 0;
    if (!Record(gdip::GdipGetPropertyItemSize(image_, id, &size)))
        return false;
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(size, sizeof(gdip::PropertyItem)));
    auto* native = reinterpret_cast<gdip::PropertyItem*>(buffer.data());
    bool done = Record(gdip::GdipGetPropertyItem(image_, id, size, native));
    item.Id = static_cast<std::int32_t>(native->id);
    item.Length = static_cast<std::int32_t>(native->length);
    item.Type = native->type;
    item.Value.clear();
    if (native->value) {
        // GDI+ places the value behind the item; never read past the buffer.
        const auto* value = static_cast<const std::uint8_t*>(native->value);
        const std::uint8_t* end = buffer.data() + buffer.size();
        std::size_t length = native->length;
        if (value >= buffer.data() && value <= end)
            length = std::min<std::size_t>(length, static_cast<std::size_t>(end - value));
        item.Value.assign(value, value + length);
    }
    return done;
}

bool GdipImage::SetPropertyItem(PropertyItemRecord& item)
{
    gdip::PropertyItem native{};
    native.id = static_cast<PROPID>(item.Id);
    // GDI+ reads Length bytes of the value; never more than the record holds.
    native.length = static_cast<ULONG>(
        std::min<std::size_t>(static_cast<std::uint32_t>(item.Length), item.Value.size()));
    native.type = static_cast<WORD>(item.Type);
    native.value = item.Value.empty() ? nullptr : item.Value.data();
    bool done = Record(gdip::GdipSetPropertyItem(image_, &native));
    item.Id = static_cast<std::int32_t>(native.id);
    item.Length = static_cast<std::int32_t>(native.length);
    item.Type = native.type;
    return done;
}

bool GdipImage::RemovePropertyItem(PROPID id)
{
    return Record(gdip::GdipRemovePropertyItem(image_, id));
}

UINT GdipImage::GetPropertyIdList(std::vector<PROPID>& ids)
{
    UINT count = 0;
    if (!Record(gdip::GdipGetPropertyCount(image_, &count)))
        return 0;
    ids.assign(count, 0);
    if (count)
        Record(gdip::GdipGetPropertyIdList(image_, count, ids.data()));
    return count;
}

bool GdipImage::CreateFromFileA(const char* fileName, bool useIcm)
{
    return CreateFromFile(WidePointer(TextToWideAcp(fileName)), useIcm);
}

bool GdipImage::CreateFromFile(const wchar_t* fileName, bool useIcm)
{
    gdip::GpBitmap* bitmap = nullptr;
    gdip::GpStatus status = useIcm ? gdip::GdipCreateBitmapFromFileICM(fileName, &bitmap)
                                   : gdip::GdipCreateBitmapFromFile(fileName, &bitmap);
    return Replace(status, bitmap);
}

bool GdipImage::CreateFromBytes(const ByteArray& bytes, bool useIcm)
{
    const StreamLoader icm = [](IStream* stream, gdip::GpImage** image) {
        return gdip::GdipCreateBitmapFromStreamICM(stream,
                                                   reinterpret_cast<gdip::GpBitmap**>(image));
    };
    const StreamLoader plain = [](IStream* stream, gdip::GpImage** image) {
        return gdip::GdipCreateBitmapFromStream(stream, reinterpret_cast<gdip::GpBitmap**>(image));
    };
    return LoadFromStream(bytes, useIcm ? icm : plain);
}

bool GdipImage::CreateFromScan0(int width, int height, int stride, gdip::PixelFormat format,
                                BYTE* pixels)
{
    gdip::GpBitmap* bitmap = nullptr;
    gdip::GpStatus status =
        gdip::GdipCreateBitmapFromScan0(width, height, stride, format, pixels, &bitmap);
    return Replace(status, bitmap);
}

bool GdipImage::CreateNew(int width, int height, gdip::PixelFormat format)
{
    return CreateFromScan0(width, height, 0, format, nullptr);
}

bool GdipImage::CreateFromGraphics(int width, int height, gdip::GpGraphics* graphics)
{
    gdip::GpBitmap* bitmap = nullptr;
    gdip::GpStatus status = gdip::GdipCreateBitmapFromGraphics(width, height, graphics, &bitmap);
    return Replace(status, bitmap);
}

bool GdipImage::CreateFromGdiDib(const BITMAPINFO* info, void* pixels)
{
    gdip::GpBitmap* bitmap = nullptr;
    gdip::GpStatus status = gdip::GdipCreateBitmapFromGdiDib(info, pixels, &bitmap);
    return Replace(status, bitmap);
}

bool GdipImage::CreateFromHBitmap(HBITMAP source, HPALETTE palette)
{
    gdip::GpBitmap* bitmap = nullptr;
    gdip::GpStatus status = gdip::GdipCreateBitmapFromHBITMAP(source, palette, &bitmap);
    return Replace(status, bitmap);
}

bool GdipImage::FromHBitmapKeepAlpha(HBITMAP source)
{
    BitmapConversion converted = BitmapFromHBitmap(source);
    SetNative(converted.bitmap);
    // A converted 32-bit bitmap leaves the last status as it was.
    if (converted.plain || !converted.bitmap)
        status_ = converted.status;
    return converted.bitmap && converted.status == gdip::Ok;
}

bool GdipImage::CreateFromHIcon(HICON icon)
{
    gdip::GpBitmap* bitmap = nullptr;
    gdip::GpStatus status = gdip::GdipCreateBitmapFromHICON(icon, &bitmap);
    return Replace(status, bitmap);
}

bool GdipImage::FromHIconKeepAlpha(HICON icon)
{
    SizeRecord size;
    gdip::GpBitmap* bitmap =
        IconImageSize(icon, size) ? BitmapFromIcon(icon, size.width, size.height) : nullptr;
    SetNative(bitmap);
    return bitmap != nullptr;
}

bool GdipImage::CreateFromResource(HINSTANCE module, const wchar_t* name)
{
    gdip::GpBitmap* bitmap = nullptr;
    gdip::GpStatus status = gdip::GdipCreateBitmapFromResource(module, name, &bitmap);
    return Replace(status, bitmap);
}

HBITMAP GdipImage::GetHBitmap(gdip::ARGB background)
{
    return Query<HBITMAP>([&](HBITMAP* bitmap) {
        return gdip::GdipCreateHBITMAPFromBitmap(NativeBitmap(), bitmap, background);
    });
}

HICON GdipImage::GetHIcon()
{
    return Query<HICON>(
        [this](HICON* icon) { return gdip::GdipCreateHICONFromBitmap(NativeBitmap(), icon); });
}

bool GdipImage::CloneArea(const RectF& area, gdip::PixelFormat format, GdipImage& destination)
{
    gdip::GpBitmap* copy = nullptr;
    bool done = Record(gdip::GdipCloneBitmapArea(area.X, area.Y, area.Width, area.Height, format,
                                                 NativeBitmap(), &copy));
    destination.SetNative(copy);
    return done;
}

bool GdipImage::CloneAreaI(const Rect& area, gdip::PixelFormat format, GdipImage& destination)
{
    gdip::GpBitmap* copy = nullptr;
    bool done = Record(gdip::GdipCloneBitmapAreaI(area.X, area.Y, area.Width, area.Height,
                                                  format, NativeBitmap(), &copy));
    destination.SetNative(copy);
    return done;
}

bool GdipImage::LockBits(const Rect& area, UINT flags, gdip::PixelFormat format,
                         gdip::BitmapData& data)
{
    gdip::GpRect native(area.X, area.Y, area.Width, area.Height);
    return Record(gdip::GdipBitmapLockBits(NativeBitmap(), &native, flags, format, &data));
}

bool GdipImage::UnlockBits(gdip::BitmapData& data)
{
    return Record(gdip::GdipBitmapUnlockBits(NativeBitmap(), &data));
}

gdip::ARGB GdipImage::GetPixel(int x, int y)
{
    return Query<gdip::ARGB>(
        [&](gdip::ARGB* colour) { return gdip::GdipBitmapGetPixel(NativeBitmap(), x, y, colour); });
}

bool GdipImage::SetPixel(int x, int y, gdip::ARGB colour)
{
    return Record(gdip::GdipBitmapSetPixel(NativeBitmap(), x, y, colour));
}

bool GdipImage::SetResolution(float dpiX, float dpiY)
{
    return Record(gdip::GdipBitmapSetResolution(NativeBitmap(), dpiX, dpiY));
}

bool GdipImage::Rotate(float angle, GdipImage& destination, std::optional<gdip::ARGB> background,
                       std::optional<gdip::InterpolationMode> interpolation,
                       std::optional<SizeF> size)
{
    RotatedBitmap rotated = RotateImage(image_, angle, background, interpolation, size);
    status_ = rotated.status;
    if (!rotated.bitmap)
        return false;
    destination.SetNative(rotated.bitmap);
    return rotated.status == gdip::Ok;
}

void GdipImage::RotatedSize(float width, float height, int degrees, float& rotatedWidth,
                            float& rotatedHeight)
{
    ::RotatedSize(width, height, degrees, rotatedWidth, rotatedHeight);
}
