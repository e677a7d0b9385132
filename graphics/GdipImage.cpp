#include "graphics/GdipImage.h"

#include "core/GuidText.h"
#include "core/TextConvert.h"
#include "graphics/ImageCodecs.h"
#include "graphics/MemoryStream.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

const char16_t* const kStatusTexts[] = {
    u"",
    u"通用错误",
    u"无效的参数",
    u"内存溢出",
    u"对象繁忙",
    u"缓冲区不足",
    u"未实现",
    u"Win32错误",
    u"错误状态",
    u"失败",
    u"未找到文件",
    u"值溢出",
    u"访问被拒绝",
    u"未知图像格式",
    u"未找到字体族",
    u"未找到字体风格",
    u"不是TrueType字体",
    u"不支持Gdiplus版本",
    u"Gdiplus未装载",
    u"资源未找到",
    u"资源不支持",
    u"未找到配置文件",
};

// The CLSID of the first encoder of `format`; all zero, which GDI+ refuses, when none matches.
CLSID EncoderClsid(std::string_view format)
{
    return GuidValueFromText(EncoderClsidForFormat(format));
}

// GDI+'s EncoderParameters for a record, pointing into the record's values; its count is that
// of the list it holds.
class EncoderParameterBlock {
public:
    explicit EncoderParameterBlock(const EncoderParametersRecord* record)
    {
        if (!record)
            return;
        const std::size_t count = record->Parameter.size();
        storage_.resize(offsetof(gdip::EncoderParameters, Parameter) +
                        (count ? count : 1) * sizeof(gdip::EncoderParameter));
        auto* block = Get();
        block->Count = static_cast<UINT>(count);
        for (std::size_t i = 0; i < count; ++i) {
            const EncoderParameterRecord& source = record->Parameter[i];
            gdip::EncoderParameter& target = block->Parameter[i];
            target.Guid = GuidValueFromText(source.Guid);
            target.NumberOfValues = static_cast<ULONG>(source.NumberOfValues);
            target.Type = static_cast<ULONG>(source.Type);
            target.Value = source.Value.empty() ? nullptr
                                                : const_cast<std::uint8_t*>(source.Value.data());
        }
    }

    // Null when no record was given.
    gdip::EncoderParameters* Get()
    {
        return storage_.empty() ? nullptr
                                : reinterpret_cast<gdip::EncoderParameters*>(storage_.data());
    }

private:
    std::vector<std::uint8_t> storage_;
};

// Bytes per value of an encoder parameter type; 0 for a type GDI+ does not define.
std::size_t EncoderValueSize(std::int32_t type)
{
    switch (type) {
    case gdip::EncoderParameterValueTypeByte:
    case gdip::EncoderParameterValueTypeASCII:
    case gdip::EncoderParameterValueTypeUndefined:
        return 1;
    case gdip::EncoderParameterValueTypeShort:
        return 2;
    case gdip::EncoderParameterValueTypeLong:
        return 4;
    case gdip::EncoderParameterValueTypeRational:
    case gdip::EncoderParameterValueTypeLongRange:
        return 8;
    case gdip::EncoderParameterValueTypeRationalRange:
        return 16;
    default:
        return 0;
    }
}

}  // namespace

std::string GdiplusStatusText(gdip::GpStatus status)
{
    const auto index = static_cast<std::size_t>(status);
    return WideToAnsi(index < std::size(kStatusTexts) ? kStatusTexts[index] : u"未知错误");
}

GdipImage::~GdipImage()
{
    DropImage();
}

bool GdipImage::Record(gdip::GpStatus status)
{
    status_ = status;
    return status == gdip::Ok;
}

void GdipImage::DropImage()
{
    if (image_)
        gdip::GdipDisposeImage(image_);
    image_ = nullptr;
    ReleaseSourceStream();
}

void GdipImage::SetNative(gdip::GpImage* image)
{
    if (image && image == image_)
        return;
    DropImage();
    image_ = image;
}

bool GdipImage::Replace(gdip::GpStatus status, gdip::GpImage* image)
{
    SetNative(image);
    return Record(status);
}

void* GdipImage::Alloc(std::size_t size)
{
    return gdip::GdipAlloc(size);
}

void GdipImage::Free(void* block)
{
    gdip::GdipFree(block);
}

bool GdipImage::OpenStreamFromBytes(const ByteArray& bytes)
{
    ReleaseSourceStream();
    stream_ = BytesToStream(bytes, true).release();
    return stream_ != nullptr;
}

void GdipImage::ReleaseSourceStream()
{
    ReleaseStream(stream_);
    stream_ = nullptr;
}

bool GdipImage::Dispose()
{
    if (!image_)
        return false;
    status_ = gdip::GdipDisposeImage(image_);
    image_ = nullptr;
    ReleaseSourceStream();
    return status_ == gdip::Ok;
}

bool GdipImage::LoadFromFileA(const char* fileName, bool useIcm)
{
    return LoadFromFile(WidePointer(TextToWideAcp(fileName)), useIcm);
}

bool GdipImage::LoadFromFile(const wchar_t* fileName, bool useIcm)
{
    gdip::GpImage* image = nullptr;
    gdip::GpStatus status = useIcm ? gdip::GdipLoadImageFromFileICM(fileName, &image)
                                   : gdip::GdipLoadImageFromFile(fileName, &image);
    return Replace(status, image);
}

bool GdipImage::LoadFromStream(const ByteArray& bytes, StreamLoader load)
{
    DropImage();
    OpenStreamFromBytes(bytes);
    gdip::GpImage* image = nullptr;
    bool loaded = Record(load(stream_, &image));
    image_ = image;
    return loaded;
}

bool GdipImage::LoadFromBytes(const ByteArray& bytes, bool useIcm)
{
    const StreamLoader icm = [](IStream* stream, gdip::GpImage** image) {
        return gdip::GdipLoadImageFromStreamICM(stream, image);
    };
    const StreamLoader plain = [](IStream* stream, gdip::GpImage** image) {
        return gdip::GdipLoadImageFromStream(stream, image);
    };
    return LoadFromStream(bytes, useIcm ? icm : plain);
}

bool GdipImage::Clone(GdipImage& destination)
{
    gdip::GpImage* copy = nullptr;
    bool cloned = Record(gdip::GdipCloneImage(image_, &copy));
    destination.SetNative(copy);
    return cloned;
}

bool GdipImage::GetEncoderParameterList(std::string_view format, EncoderParametersRecord& record)
{
    CLSID clsid = EncoderClsid(format);
    UINT size = 0;
    if (!Record(gdip::GdipGetEncoderParameterListSize(image_, &clsid, &size)))
        return false;
    std::vector<std::uint8_t> buffer(std::max<std::size_t>(size, sizeof(gdip::EncoderParameters)));
    auto* list = reinterpret_cast<gdip::EncoderParameters*>(buffer.data());
    if (!Record(gdip::GdipGetEncoderParameterList(image_, &clsid, size, list)))
        return false;
    const std::size_t room = (buffer.size() - offsetof(gdip::EncoderParameters, Parameter)) /
                             sizeof(gdip::EncoderParameter);
    const std::size_t count = std::min<std::size_t>(list->Count, room);
    record.Count = static_cast<std::int32_t>(count);
    record.Parameter.assign(count, {});
    for (std::size_t i = 0; i < count; ++i) {
        const gdip::EncoderParameter& source = list->Parameter[i];
        EncoderParameterRecord& target = record.Parameter[i];
        target.Guid = GuidToText(source.Guid);
        target.NumberOfValues = static_cast<std::int32_t>(source.NumberOfValues);
        target.Type = static_cast<std::int32_t>(source.Type);
        if (source.Value) {
            const auto* values = static_cast<const std::uint8_t*>(source.Value);
            target.Value.assign(values, values + source.NumberOfValues * EncoderValueSize(target.Type));
        }
    }
    return true;
}

bool GdipImage::Save(const wchar_t* fileName, std::string_view format,
                     const EncoderParametersRecord* parameters)
{
    CLSID clsid = EncoderClsid(format);
    EncoderParameterBlock block(parameters);
    return Record(gdip::GdipSaveImageToFile(image_, fileName, &clsid, block.Get()));
}

bool GdipImage::SaveToFileA(const char* fileName, std::string_view format,
                            const EncoderParametersRecord* parameters)
{
    return Save(WidePointer(TextToWideAcp(fileName)), format, parameters);
}

bool GdipImage::SaveToFile(const wchar_t* fileName, std::string_view format,
                           const EncoderParametersRecord* parameters)
{
    return Save(fileName, format, parameters);
}

ByteArray GdipImage::SaveToBytes(std::optional<std::string_view> format,
                                 const EncoderParametersRecord* parameters)
{
    const std::string raw = format ? std::string() : GetRawFormat();
    CLSID clsid = EncoderClsid(format ? *format : raw);
    StreamPtr stream = BytesToStream({}, false);
    if (!stream)
        return {};
    EncoderParameterBlock block(parameters);
    if (!Record(gdip::GdipSaveImageToStream(image_, stream.get(), &clsid, block.Get())))
        return {};
    return MemoryStreamBytes(stream.get());
}

bool GdipImage::SaveAdd(const EncoderParametersRecord& parameters)
{
    EncoderParameterBlock block(&parameters);
    return Record(gdip::GdipSaveAdd(image_, block.Get()));
}

bool GdipImage::SaveAddImage(const GdipImage& other, const EncoderParametersRecord& parameters)
{
    EncoderParameterBlock block(&parameters);
    return Record(gdip::GdipSaveAddImage(image_, other.image_, block.Get()));
}
