// The host's input as the browser's input commands: mouse buttons, moves and the wheel given in
// client pixels and sent in the page's own pixels (client pixels over the zoom), keys by their
// virtual-key codes and characters as text.
#pragma once

#include "engine/chromium/ProtocolMessage.h"

#include <optional>
#include <string>

struct EngineView;

namespace rig {

// Input.dispatchMouseEvent for a window mouse message (0x200-0x209) with its MK_ flags, and
// for WM_MOUSELEAVE, a move off the page, where nothing is under the pointer any more.
std::optional<ProtocolMessage> MouseCommand(
    EngineView& view, unsigned message, int x, int y, unsigned flags);
// Input.dispatchMouseEvent of the wheel; a positive delta turns away from the user (up).
ProtocolMessage WheelCommand(const EngineView& view, int x, int y, int delta, unsigned flags);
// Input.dispatchKeyEvent: "rawKeyDown" or "keyUp"; flags carry 0x4000 for a repeat.
ProtocolMessage KeyCommand(const char* type, unsigned virtualKey, unsigned flags);
// Input.dispatchKeyEvent "char" for one UTF-16 unit; nothing while half of a pair is kept.
std::optional<ProtocolMessage> CharCommand(EngineView& view, unsigned unit);

// Run in every new document. The browser draws a drop-down's open list as a popup of its own,
// which input over the protocol never reaches: a click on an option landed on the page beneath.
// Drawn inside the page (the browser's customizable select), the list takes clicks as any
// element does.
inline constexpr char kInPageDropDownScript[] =
    "(function () {\n"
    "  var sheet = new CSSStyleSheet();\n"
    "  sheet.replaceSync('select, ::picker(select) { appearance: base-select; }');\n"
    "  document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);\n"
    "})();\n";

}  // namespace rig
