// The growable UTF-16 text the writer appends to, kept as the UTF-16 byte array it becomes, so
// a finished text is handed over without a copy. The array is sized to the room it has and
// grows by doubling; an append that fits is one copy. An append that
// cannot grow the text answers false and marks the buffer failed, so a caller reports the whole
// result as failed.
#pragma once

#include "core/ByteArray.h"
#include "xml/XmlLimits.h"

#include <cstddef>
#include <cstring>
#include <string_view>

class XmlTextBuffer {
public:
    bool Append(std::u16string_view units)
    {
        if (failed_ || units.size() > (bytes_.size() - used_) / kUnitBytes)
            return AppendGrowing(units);
        if (!units.empty())
            std::memcpy(bytes_.data() + used_, units.data(), units.size() * kUnitBytes);
        used_ += units.size() * kUnitBytes;
        return true;
    }
    // Takes the next `units` units as written, for a writer that then fills every one, and
    // answers where they start; when they do not fit, the buffer failed and took none.
    char16_t* Extend(std::size_t units);
    // Room for that many more units and the NUL, so appending them does not grow the text.
    bool Reserve(std::size_t units);
    bool Failed() const { return failed_; }

    std::u16string_view View() const;
    // The content with its NUL; the buffer is left empty. Empty when the buffer failed.
    ByteArray TakeWideBytes();

    // The capacity in bytes that a buffer of `capacity` bytes grows to so that `needed` bytes
    // fit: at least twice the old one plus 1024, never above kXmlMaxTextBytes; 0 when `needed`
    // is above it.
    static std::size_t GrownCapacity(std::size_t capacity, std::size_t needed);

private:
    static constexpr std::size_t kUnitBytes = sizeof(char16_t);

    // Room for `units` more units; false, and the buffer failed, when they do not fit.
    bool MakeRoom(std::size_t units, bool exact);
    bool AppendGrowing(std::u16string_view units);

    ByteArray bytes_;        // the text, then room to grow into
    std::size_t used_ = 0;   // bytes of text
    bool failed_ = false;
};
