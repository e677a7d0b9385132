// Streams over movable global memory that frees itself with the stream's last reference,
// as GDI+ loads images from and saves them into.
#pragma once

#include "core/ByteArray.h"

#include <windows.h>
#include <objidl.h>

#include <cstddef>
#include <memory>

// Release of a stream pointer; null is ignored.
void ReleaseStream(IStream* stream);

struct StreamRelease {
    void operator()(IStream* stream) const { ReleaseStream(stream); }
};
using StreamPtr = std::unique_ptr<IStream, StreamRelease>;

// A stream over a zero-filled block as long as the array, holding a copy of the bytes when
// `copy` is set; positioned at 0. Null when no stream could be made.
StreamPtr BytesToStream(const ByteArray& bytes, bool copy);
// The same over a block of `size` bytes, copied from `address` when it is not null.
StreamPtr MemoryToStream(const void* address, std::size_t size);

// The bytes written into a stream over global memory (its size, not the block's); empty for a
// null stream or one without a global block.
ByteArray StreamToBytes(IStream* stream);
// As StreamToBytes, but any other stream is read from its start to its end.
ByteArray MemoryStreamBytes(IStream* stream);
