/*
 * Checks the total size before touching the buffer, so a refused part leaves it unchanged.
 */
#include "core/ByteBuilder.h"

#include "core/BlockSize.h"

void ByteBuilder::Append(const ByteArray& part)
{
    static const std::uint8_t kSeparator[4] = {0x0D, 0x0A, 0x0D, 0x0A};
    // Summed in 64 bits: two large sizes would wrap at 32.
    auto grown = BlockBytes(static_cast<std::int64_t>(buffer_.size()) + static_cast<std::int64_t>(part.size()), 1,
                            sizeof kSeparator);
    if (!grown)
        return;
    // One reservation covers part and separator, so neither insert below has to reallocate.
    buffer_.reserve(*grown);
    buffer_.insert(buffer_.end(), part.begin(), part.end());
    buffer_.insert(buffer_.end(), kSeparator, kSeparator + sizeof kSeparator);
}
