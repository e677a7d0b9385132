#include "xml/XmlTextBuffer.h"

#include <cstring>
#include <new>
#include <stdexcept>

XmlTextBuffer::XmlTextBuffer()
{
    Grow(1024);
}

bool XmlTextBuffer::Grow(std::size_t needed)
{
    try {
        bytes_.resize(needed > 2 * bytes_.size() ? needed : 2 * bytes_.size());
        return true;
    } catch (const std::exception&) {  // bad_alloc, or length_error past the largest array
        failed_ = true;
        return false;
    }
}

bool XmlTextBuffer::Append(std::u16string_view units)
{
    const std::size_t size = units.size() * sizeof(char16_t);
    if (failed_ || (used_ + size > bytes_.size() && !Grow(used_ + size)))
        return false;
    if (size)
        std::memcpy(bytes_.data() + used_, units.data(), size);
    used_ += size;
    return true;
}

std::u16string_view XmlTextBuffer::View() const
{
    // The bytes are little-endian units; on every build target that is the memory order.
    return {reinterpret_cast<const char16_t*>(bytes_.data()), used_ / sizeof(char16_t)};
}

ByteArray XmlTextBuffer::TakeWideBytes()
{
    if (!Append(std::u16string_view(u"", 1)))
        return {};
    bytes_.resize(used_);
    used_ = 0;
    return std::move(bytes_);
}
