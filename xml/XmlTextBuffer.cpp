#include "xml/XmlTextBuffer.h"

#include <new>
#include <stdexcept>

bool XmlTextBuffer::Reserve(std::size_t units)
{
    return Grow(bytes_.size() + units * sizeof(char16_t));
}

bool XmlTextBuffer::Grow(std::size_t needed)
{
    if (failed_)
        return false;
    if (needed <= bytes_.capacity())
        return true;
    try {
        bytes_.reserve(needed);
        return true;
    } catch (const std::exception&) {  // bad_alloc, or length_error past the largest array
        failed_ = true;
        return false;
    }
}

bool XmlTextBuffer::Append(std::u16string_view units)
{
    if (failed_)
        return false;
    const std::size_t size = units.size() * sizeof(char16_t);
    const std::size_t needed = bytes_.size() + size;
    const std::size_t doubled = 2 * bytes_.capacity() + 1024;
    if (needed > bytes_.capacity() && !Grow(needed > doubled ? needed : doubled))
        return false;
    auto data = reinterpret_cast<const std::uint8_t*>(units.data());
    bytes_.insert(bytes_.end(), data, data + size);
    return true;
}

std::u16string_view XmlTextBuffer::View() const
{
    // The bytes are little-endian units; on every build target that is the memory order.
    return {reinterpret_cast<const char16_t*>(bytes_.data()), bytes_.size() / sizeof(char16_t)};
}

ByteArray XmlTextBuffer::TakeWideBytes()
{
    if (!Append(std::u16string_view(u"", 1)))
        return {};
    return std::move(bytes_);
}
