/*
 * Turns bytes into COM streams over global memory and back. Making a stream fills a global block
 * and then gives it to the stream; reading one back copies straight out of that block, and
 * MemoryStreamBytes falls back to ordinary reads when the stream has no block.
 */
#include "graphics/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <optional>

void ReleaseStream(IStream* stream)
{
    if (stream)
        stream->Release();
}

StreamPtr MemoryToStream(const void* address, std::size_t size)
{
    // CreateStreamOnHGlobal needs a movable block; zeroing defines the contents when nothing is
    // copied.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return nullptr;
    // A block of zero bytes cannot be locked, so an empty input must skip the copy to still get a
    // stream.
    if (address && size) {
        void* target = GlobalLock(block);
        if (!target) {
            GlobalFree(block);
            return nullptr;
        }
        std::memcpy(target, address, size);
        GlobalUnlock(block);
    }
    IStream* stream = nullptr;
    // TRUE hands the block to the stream. Only after a failure is it still ours to free.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return nullptr;
    }
    return StreamPtr(stream);
}

StreamPtr BytesToStream(const ByteArray& bytes, bool copy)
{
    return MemoryToStream(copy ? BytesData(bytes) : nullptr, bytes.size());
}

namespace {

// The stream's bytes from its global block, or nothing when it has none. The block can be
// larger than what was written, so the stream's own size bounds the copy.
std::optional<ByteArray> GlobalStreamBytes(IStream* stream)
{
    HGLOBAL block = nullptr;
    if (FAILED(GetHGlobalFromStream(stream, &block)) || !block)
        return std::nullopt;
    STATSTG stat{};
    std::size_t size = GlobalSize(block);
    // GlobalAlloc may round up, so 10 bytes written can lie in a block of 16. The minimum also
    // keeps the copy inside the block.
    if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)))
        size = static_cast<std::size_t>(std::min<ULONGLONG>(stat.cbSize.QuadPart, size));
    auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
    // An empty array, not nullopt, so MemoryStreamBytes does not go on to read the stream.
    if (!data)
        return ByteArray{};
    ByteArray bytes(data, data + size);
    GlobalUnlock(block);
    return bytes;
}

}  // namespace

ByteArray StreamToBytes(IStream* stream)
{
    if (!stream)
        return {};
    return GlobalStreamBytes(stream).value_or(ByteArray{});
}

ByteArray MemoryStreamBytes(IStream* stream)
{
    if (!stream)
        return {};
    if (std::optional<ByteArray> bytes = GlobalStreamBytes(stream))
        return *std::move(bytes);
    ByteArray bytes;
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    std::uint8_t chunk[10240];
    ULONG read = 0;
    // 25000 bytes arrive as 10240, 10240 and 4520; a read of 0 or a failure ends the loop.
    while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
        bytes.insert(bytes.end(), chunk, chunk + read);
    return bytes;
}
