/*
 * Builds the text and tag of a message for the sender, and for the receiver checks the tag, the
 * marker and the command, in that order.
 */
#include "launcher/InstanceMessage.h"

#include <cstring>

std::string BuildInstanceText(std::string_view command)
{
    std::string text(kInstanceMarker);
    text += command;
    text += '\0';
    return text;
}

std::uint64_t InstanceMessageTag(std::int32_t folderCrc)
{
    // The step through 32 unsigned bits prevents sign extension: -1 gives 0xFFFFFFFF, not sixteen
    // F digits.
    return static_cast<std::uint32_t>(folderCrc);
}

InstanceMessageKind ClassifyInstanceMessage(std::uint64_t tag, const void* data, std::size_t size,
                                            std::int32_t folderCrc)
{
    if (tag != InstanceMessageTag(folderCrc))
        return InstanceMessageKind::Foreign;
    if (!data)
        return InstanceMessageKind::Ignored;
    const char* bytes = static_cast<const char*>(data);
    const void* nul = std::memchr(bytes, '\0', size);
    // Without a NUL in the first `size` bytes, all of them are the text.
    const std::string_view text(bytes, nul ? static_cast<const char*>(nul) - bytes : size);
    if (text.size() < kInstanceMarker.size() || text.substr(0, kInstanceMarker.size()) != kInstanceMarker)
        return InstanceMessageKind::Ignored;
    return text.substr(kInstanceMarker.size()) == kShowCommand ? InstanceMessageKind::Show
                                                              : InstanceMessageKind::Ignored;
}
