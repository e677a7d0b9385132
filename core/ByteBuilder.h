// Joins byte arrays into one, each part followed by CR LF CR LF: the answer to one page
// request is assembled from its embedded files this way.
#pragma once

#include "core/ByteArray.h"

#include <cstdint>

class ByteBuilder {
public:
    void Clear() { buffer_.clear(); }
    // The buffer, then the part, then 0D 0A 0D 0A (also for an empty part); a part that would
    // take the buffer past a block is left out, so the length always fits its 32 bits.
    void Append(const ByteArray& part);
    // A copy of the buffer.
    ByteArray GetBytes() const { return buffer_; }
    std::int32_t Length() const { return static_cast<std::int32_t>(buffer_.size()); }

private:
    ByteArray buffer_;
};
