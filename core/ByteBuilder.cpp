#include "core/ByteBuilder.h"

void ByteBuilder::Append(const ByteArray& part)
{
    static const std::uint8_t kSeparator[4] = {0x0D, 0x0A, 0x0D, 0x0A};
    buffer_.reserve(buffer_.size() + part.size() + sizeof kSeparator);
    buffer_.insert(buffer_.end(), part.begin(), part.end());
    buffer_.insert(buffer_.end(), kSeparator, kSeparator + sizeof kSeparator);
}
