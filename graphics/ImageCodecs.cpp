/*
 * Reads the GDI+ encoder table into memory and answers queries from that copy. Each public query
 * except the text conversion builds a fresh table, walks or searches its records, and copies out
 * what it needs before the table goes away. The records hold pointers into the same buffer, so
 * nothing that refers to them may outlive the table.
 */
#include "graphics/ImageCodecs.h"

#include "core/GuidText.h"

#include <cstring>

namespace {

// GDI+'s encoder table: its records and the strings and signatures they point into.
struct EncoderTable {
    // Must not be resized once filled, and a copy of it would still have records pointing into the
    // first buffer.
    std::vector<std::uint8_t> storage;
    UINT count = 0;

    const gdip::ImageCodecInfo* begin() const
    {
        return reinterpret_cast<const gdip::ImageCodecInfo*>(storage.data());
    }
    const gdip::ImageCodecInfo* end() const { return begin() + count; }
};

// Returns false only when the size query fails. No encoders, a size too small for the records, or
// a failed read give true with an empty table.
bool ReadEncoderTable(EncoderTable& table)
{
    UINT count = 0;
    UINT size = 0;
    if (gdip::GdipGetImageEncodersSize(&count, &size) != gdip::Ok)
        return false;
    // The reported size also covers the strings and signatures behind the records, so it may
    // exceed count times the record size but not fall below it.
    if (count == 0 || size < count * sizeof(gdip::ImageCodecInfo))
        return true;
    table.storage.resize(size);
    if (gdip::GdipGetImageEncoders(count, size,
                                   reinterpret_cast<gdip::ImageCodecInfo*>(table.storage.data())) !=
        gdip::Ok) {
        table.storage.clear();
        return true;
    }
    // Set last, so that iteration covers no records unless the read succeeded.
    table.count = count;
    return true;
}

// The first match wins, and the result points into the table.
const gdip::ImageCodecInfo* FindEncoder(const EncoderTable& table, std::string_view format)
{
    for (const gdip::ImageCodecInfo& codec : table)
        if (GuidToText(codec.FormatID) == format)
            return &codec;
    return nullptr;
}

// The signatures lie back to back, so 2 signatures of 3 bytes give 6 bytes. Both factors are
// widened before the multiplication to keep it out of 32-bit signed arithmetic.
ByteArray SignatureBytes(const BYTE* data, std::int32_t count, std::int32_t size)
{
    if (!data || count <= 0 || size <= 0)
        return {};
    return ByteArray(data, data + static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
}

}  // namespace

std::string WideToOem(const wchar_t* wide)
{
    if (!wide)
        return {};
    // Length -1 makes the size include the terminator: "abc" gives 4, and the resize below cuts
    // the text back to 3.
    int size = WideCharToMultiByte(CP_OEMCP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.resize(std::strlen(text.c_str()));
    return text;
}

int ImageEncoderList(std::vector<CodecInfoRecord>& list)
{
    EncoderTable table;
    if (!ReadEncoderTable(table))
        return 0;
    list.clear();
    for (const gdip::ImageCodecInfo& codec : table) {
        CodecInfoRecord record;
        record.Clsid = GuidToText(codec.Clsid);
        record.FormatID = GuidToText(codec.FormatID);
        record.CodecName = WideToOem(codec.CodecName);
        record.DllName = WideToOem(codec.DllName);
        record.FormatDescription = WideToOem(codec.FormatDescription);
        record.FilenameExtension = WideToOem(codec.FilenameExtension);
        record.MimeType = WideToOem(codec.MimeType);
        record.Flags = static_cast<std::int32_t>(codec.Flags);
        record.Version = static_cast<std::int32_t>(codec.Version);
        record.SigCount = static_cast<std::int32_t>(codec.SigCount);
        record.SigSize = static_cast<std::int32_t>(codec.SigSize);
        // Uses the count and size stored just above, so those assignments have to come first.
        record.SigPattern = SignatureBytes(codec.SigPattern, record.SigCount, record.SigSize);
        record.SigMask = SignatureBytes(codec.SigMask, record.SigCount, record.SigSize);
        list.push_back(std::move(record));
    }
    return static_cast<int>(table.count);
}

std::string EncoderClsidForFormat(std::string_view format)
{
    EncoderTable table;
    // The result can be ignored, because a failed read leaves the table empty and the search then
    // finds nothing.
    ReadEncoderTable(table);
    const gdip::ImageCodecInfo* codec = FindEncoder(table, format);
    return codec ? GuidToText(codec->Clsid) : std::string();
}

ByteArray FindEncoderClsid(std::string_view format)
{
    EncoderTable table;
    ReadEncoderTable(table);
    const gdip::ImageCodecInfo* codec = FindEncoder(table, format);
    if (!codec)
        return {};
    // Copies the CLSID as it lies in memory, which on Windows puts the low byte of its first three
    // fields first, unlike the text form.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&codec->Clsid);
    return ByteArray(bytes, bytes + sizeof(CLSID));
}
