/*
 * Manages the room behind the inline Append, which comes here only when its units do not fit or
 * the buffer has failed. MakeRoom does the growing for appends, Extend and Reserve, and a failure
 * it records stays, so later calls are refused too.
 */
#include "xml/XmlTextBuffer.h"

#include <stdexcept>

namespace {

constexpr std::size_t kMaxUnits = kXmlMaxTextUnits + 1;  // the NUL included
constexpr std::size_t kGrowthStep = 1024;

}  // namespace

std::size_t XmlTextBuffer::GrownCapacity(std::size_t capacity, std::size_t needed)
{
    if (needed > kXmlMaxTextBytes)
        return 0;
    if (needed <= capacity)
        return capacity;
    // Tested before doubling so the sum cannot pass the limit. From 1024 bytes, a need of 3000
    // gives 3072, while a need of 5000 gives 5000.
    const bool roomToDouble = capacity <= (kXmlMaxTextBytes - kGrowthStep) / 2;
    const std::size_t doubled = roomToDouble ? 2 * capacity + kGrowthStep : kXmlMaxTextBytes;
    return doubled > needed ? doubled : needed;
}

bool XmlTextBuffer::MakeRoom(std::size_t units, bool exact)
{
    if (failed_)
        return false;
    const std::size_t length = used_ / kUnitBytes;
    // Comparing with the units left, not adding first, keeps a huge count from wrapping.
    if (units > kMaxUnits - length) {
        failed_ = true;
        return false;
    }
    const std::size_t needed = (length + units) * kUnitBytes;
    if (needed <= bytes_.size())
        return true;
    try {
        bytes_.resize(exact ? needed : GrownCapacity(bytes_.size(), needed));
        return true;
    } catch (const std::exception&) {  // bad_alloc, or length_error past the largest array
        failed_ = true;
        return false;
    }
}

bool XmlTextBuffer::Reserve(std::size_t units)
{
    if (units >= kMaxUnits) {
        failed_ = true;
        return false;
    }
    return MakeRoom(units + 1, true);
}

bool XmlTextBuffer::AppendGrowing(std::u16string_view units)
{
    // Append finds room after MakeRoom succeeds, so the two do not call each other again.
    return MakeRoom(units.size(), false) && Append(units);
}

char16_t* XmlTextBuffer::Extend(std::size_t units)
{
    if (!MakeRoom(units, false))
        return nullptr;
    // The pointer holds only until the array next grows or is taken.
    auto at = reinterpret_cast<char16_t*>(bytes_.data() + used_);
    used_ += units * kUnitBytes;
    return at;
}

std::u16string_view XmlTextBuffer::View() const
{
    // The bytes are little-endian units; on every build target that is the memory order.
    return {reinterpret_cast<const char16_t*>(bytes_.data()), used_ / kUnitBytes};
}

ByteArray XmlTextBuffer::TakeWideBytes()
{
    if (!Append(std::u16string_view(u"", 1)))
        return {};
    // Drops the spare room, so the array ends at the NUL.
    bytes_.resize(used_);
    used_ = 0;
    return std::move(bytes_);
}
