// The host's input as the browser's input commands: mouse buttons, moves and the wheel in
// client pixels, keys by their virtual-key codes and characters as text.
#pragma once

#include "engine/chromium/ProtocolMessage.h"

#include <optional>
#include <string>

struct EngineView;

namespace rig {

// Input.dispatchMouseEvent for a window mouse message (0x200-0x209) with its MK_ flags.
std::optional<ProtocolMessage> MouseCommand(
    EngineView& view, unsigned message, int x, int y, unsigned flags);
// Input.dispatchMouseEvent of the wheel; a positive delta turns away from the user (up).
ProtocolMessage WheelCommand(int x, int y, int delta, unsigned flags);
// Input.dispatchKeyEvent: "rawKeyDown" or "keyUp"; flags carry 0x4000 for a repeat.
ProtocolMessage KeyCommand(const char* type, unsigned virtualKey, unsigned flags);
// Input.dispatchKeyEvent "char" for one UTF-16 unit; nothing while half of a pair is kept.
std::optional<ProtocolMessage> CharCommand(EngineView& view, unsigned unit);

}  // namespace rig
