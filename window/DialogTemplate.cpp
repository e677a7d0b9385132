/*
 * Packs a dialog template into one block of bytes. The lengths of the two texts fix the offsets,
 * and the block starts zeroed, so the menu field and the terminators need no write.
 */
#include "window/DialogTemplate.h"

#include <cstring>

namespace {

template <class T>
void Put(ByteArray& block, std::size_t offset, T value)
{
    std::memcpy(block.data() + offset, &value, sizeof value);
}

// A text with its NUL unit, or a single zero unit for an empty one.
std::size_t TextBytes(std::u16string_view text)
{
    return 2 * (text.size() + 1);
}

void PutText(ByteArray& block, std::size_t offset, std::u16string_view text)
{
    std::memcpy(block.data() + offset, text.data(), 2 * text.size());
}

}  // namespace

ByteArray BuildDialogTemplate(DWORD style, DWORD exStyle, POINT position, SizeRecord size,
                              std::u16string_view className, std::u16string_view title)
{
    const std::size_t classBytes = TextBytes(className);
    const std::size_t titleOffset = kDialogTemplateClassOffset + classBytes;
    // A class "AB" takes 6 bytes, so the title starts at 26; with an empty title the block has 26
    // + 2 + 2 = 30 bytes.
    ByteArray block(titleOffset + TextBytes(title) + 2, 0);
    Put<std::uint32_t>(block, 0, style);
    Put<std::uint32_t>(block, 4, exStyle);
    Put<std::uint16_t>(block, 8, 0);
    // A negative coordinate keeps its low 16 bits: -1 is stored as 0xFFFF.
    Put<std::uint16_t>(block, 10, static_cast<std::uint16_t>(position.x));
    Put<std::uint16_t>(block, 12, static_cast<std::uint16_t>(position.y));
    Put<std::uint16_t>(block, 14, static_cast<std::uint16_t>(size.width));
    Put<std::uint16_t>(block, 16, static_cast<std::uint16_t>(size.height));
    PutText(block, kDialogTemplateClassOffset, className);
    PutText(block, titleOffset, title);
    return block;
}
