// The growable UTF-16 text the writer appends to, kept as the UTF-16 byte array it becomes, so
// a finished text is handed over without a copy. The array grows by doubling. An append that
// cannot grow the text answers false and marks the buffer failed, so a caller reports the whole
// result as failed.
#pragma once

#include "core/ByteArray.h"

#include <string_view>

class XmlTextBuffer {
public:
    bool Append(std::u16string_view units);
    // Room for that many more units, so appending them does not grow the text.
    bool Reserve(std::size_t units);
    bool Failed() const { return failed_; }

    std::u16string_view View() const;
    // The content with its NUL; the buffer is left empty. Empty when the buffer failed.
    ByteArray TakeWideBytes();

private:
    bool Grow(std::size_t needed);

    ByteArray bytes_;
    bool failed_ = false;
};
