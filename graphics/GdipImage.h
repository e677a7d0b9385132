// A GDI+ image or bitmap that stands on its own: the object holds its image, the status of
// its last GDI+ call and the memory stream the image was read from. It turns icons into PNG
// bytes and ICO bytes into icons. Every replacement of the image lets go of the old one with
// its stream; objects are never copied.
#pragma once

#include "core/ByteArray.h"
#include "graphics/GdiplusFlat.h"
#include "graphics/GraphicsTypes.h"
#include "graphics/PaletteRecord.h"
#include "graphics/SizeF.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct EncoderParameterRecord {
    std::string Guid;
    std::int32_t NumberOfValues = 0;
    std::int32_t Type = 0;  // GDI+'s EncoderParameterValueType
    ByteArray Value;
};

struct EncoderParametersRecord {
    std::int32_t Count = 0;
    std::vector<EncoderParameterRecord> Parameter;
};

struct PropertyItemRecord {
    std::int32_t Id = 0;
    std::int32_t Length = 0;
    std::int32_t Type = 0;
    ByteArray Value;
};

// The text of a GDI+ status in code page 936; the empty text for Ok.
std::string GdiplusStatusText(gdip::GpStatus status);

class GdipImage {
public:
    static constexpr std::string_view kBmpFormat = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";
    static constexpr std::string_view kPngFormat = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";

    GdipImage() = default;
    GdipImage(const GdipImage&) = delete;
    GdipImage& operator=(const GdipImage&) = delete;
    ~GdipImage();

    gdip::GpImage* GetNative() const { return image_; }
    // Lets go of the image held before (and its stream) unless it is the same one.
    void SetNative(gdip::GpImage* image);
    gdip::GpImage** GetNativeAddress() { return &image_; }
    void SetLastStatus(gdip::GpStatus status) { status_ = status; }
    gdip::GpStatus GetLastStatus() const { return status_; }
    std::string GetLastStatusText() const { return GdiplusStatusText(status_); }
    static void* Alloc(std::size_t size);
    static void Free(void* block);
    IStream* GetStream() const { return stream_; }
    bool OpenStreamFromBytes(const ByteArray& bytes);
    void ReleaseSourceStream();
    // False, with nothing changed, when there is no image.
    bool Dispose();

    bool LoadFromFileA(const char* fileName, bool useIcm = false);
    bool LoadFromFile(const wchar_t* fileName, bool useIcm = false);
    bool LoadFromBytes(const ByteArray& bytes, bool useIcm = false);
    bool Clone(GdipImage& destination);
    bool GetEncoderParameterList(std::string_view format, EncoderParametersRecord& record);
    bool SaveToFileA(const char* fileName, std::string_view format = kBmpFormat,
                     const EncoderParametersRecord* parameters = nullptr);
    bool SaveToFile(const wchar_t* fileName, std::string_view format = kBmpFormat,
                    const EncoderParametersRecord* parameters = nullptr);
    // Without a format, the image's own raw format. Empty unless the save succeeded.
    ByteArray SaveToBytes(std::optional<std::string_view> format = std::nullopt,
                          const EncoderParametersRecord* parameters = nullptr);
    bool SaveAdd(const EncoderParametersRecord& parameters);
    bool SaveAddImage(const GdipImage& other, const EncoderParametersRecord& parameters);

    // Queries: 0 (or zero records) when GDI+ fails; the answer is the last status.
    gdip::ImageType GetType();
    SizeF GetDimension();
    bool GetBounds(RectF& bounds, gdip::Unit& unit);
    UINT GetWidth();
    UINT GetHeight();
    float GetHorizontalResolution();
    float GetVerticalResolution();
    UINT GetFlags();
    std::string GetRawFormat();
    gdip::PixelFormat GetPixelFormat();
    bool GetPalette(PaletteRecord& palette);
    bool SetPalette(PaletteRecord& palette);
    bool GetThumbnail(UINT width, UINT height, GdipImage& destination);
    UINT GetFrameCount(std::string_view dimension);
    UINT GetFrameDimensions(std::vector<std::string>& dimensions);
    bool SelectActiveFrame(std::string_view dimension, UINT index);
    bool RotateFlip(gdip::RotateFlipType type);
    bool GetFrameDelays(std::vector<std::int32_t>& delays);
    bool GetPropertyItem(PROPID id, PropertyItemRecord& item);
    bool SetPropertyItem(PropertyItemRecord& item);
    bool RemovePropertyItem(PROPID id);
    UINT GetPropertyIdList(std::vector<PROPID>& ids);

    // Bitmap constructors: the new bitmap (null on failure) replaces the image.
    bool CreateFromFileA(const char* fileName, bool useIcm = false);
    bool CreateFromFile(const wchar_t* fileName, bool useIcm = false);
    bool CreateFromBytes(const ByteArray& bytes, bool useIcm = false);
    bool CreateFromScan0(int width, int height, int stride, gdip::PixelFormat format,
                         BYTE* pixels = nullptr);
    bool CreateNew(int width, int height, gdip::PixelFormat format = PixelFormat32bppARGB);
    bool CreateFromGraphics(int width, int height, gdip::GpGraphics* graphics);
    bool CreateFromGdiDib(const BITMAPINFO* info, void* pixels);
    bool CreateFromHBitmap(HBITMAP bitmap, HPALETTE palette = nullptr);
    bool FromHBitmapKeepAlpha(HBITMAP bitmap);
    bool CreateFromHIcon(HICON icon);
    // Reports by its result only; the last status stays.
    bool FromHIconKeepAlpha(HICON icon);
    bool CreateFromResource(HINSTANCE module, const wchar_t* name);

    // New handles that the caller owns; null after a failure.
    HBITMAP GetHBitmap(gdip::ARGB background = 0);
    HICON GetHIcon();
    bool CloneArea(const RectF& area, gdip::PixelFormat format, GdipImage& destination);
    bool CloneAreaI(const Rect& area, gdip::PixelFormat format, GdipImage& destination);
    bool LockBits(const Rect& area, UINT flags, gdip::PixelFormat format,
                  gdip::BitmapData& data);
    bool UnlockBits(gdip::BitmapData& data);
    gdip::ARGB GetPixel(int x, int y);
    bool SetPixel(int x, int y, gdip::ARGB colour);
    bool SetResolution(float dpiX, float dpiY);
    // This image turned about its centre into `destination`; true when the drawing succeeded.
    bool Rotate(float angle, GdipImage& destination,
                std::optional<gdip::ARGB> background = std::nullopt,
                std::optional<gdip::InterpolationMode> interpolation = std::nullopt,
                std::optional<SizeF> size = std::nullopt);
    static void RotatedSize(float width, float height, int degrees, float& rotatedWidth,
                            float& rotatedHeight);

private:
    gdip::GpBitmap* NativeBitmap() const { return reinterpret_cast<gdip::GpBitmap*>(image_); }
    bool Record(gdip::GpStatus status);
    // A value query: GDI+'s answer becomes the last status; the value is 0 when it failed.
    template <class T, class Call>
    T Query(Call&& call);
    // Disposes the image and releases its stream, leaving the last status alone.
    void DropImage();
    // A constructor's end: the new image replaces the old, the answer becomes the status.
    bool Replace(gdip::GpStatus status, gdip::GpImage* image);
    bool Save(const wchar_t* fileName, std::string_view format,
              const EncoderParametersRecord* parameters);
    using StreamLoader = gdip::GpStatus (*)(IStream* stream, gdip::GpImage** image);
    // A load from a new source stream holding a copy of the bytes.
    bool LoadFromStream(const ByteArray& bytes, StreamLoader load);

    gdip::GpImage* image_ = nullptr;
    gdip::GpStatus status_ = gdip::Ok;
    IStream* stream_ = nullptr;
};
