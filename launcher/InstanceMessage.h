// The inter-instance message: a WM_COPYDATA whose dwData is the sender's folder CRC-32 and
// whose text is "@Orva-IPC:" followed by a command, sent with its terminating NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view kInstanceMarker = "@Orva-IPC:";
inline constexpr std::string_view kShowCommand = "WinShow";

// The marker and the command with the NUL: the bytes the message carries.
std::string BuildInstanceText(std::string_view command);
// dwData as a sender sets it: the CRC-32's 32 bits.
std::uint64_t InstanceMessageTag(std::int32_t folderCrc);

enum class InstanceMessageKind {
    Foreign,  // another folder's (or no launcher's) message: left to the window
    Ignored,  // ours, but not a command we act on: answered and dropped
    Show,     // ours: show the panel
};

// Reads the text up to its NUL and never beyond `size` bytes; only the exact marker and
// command count.
InstanceMessageKind ClassifyInstanceMessage(std::uint64_t tag, const void* data, std::size_t size,
                                            std::int32_t folderCrc);
