// Hotkey texts: modifier words each followed by "+", then one key name ("Alt+Space",
// "Ctrl+Shift+F1", "Win+D5"). Read into RegisterHotKey's flags and key, and made from a key
// press during key capture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// RegisterHotKey's modifier flags.
inline constexpr std::uint32_t kModAlt = 1;
inline constexpr std::uint32_t kModControl = 2;
inline constexpr std::uint32_t kModShift = 4;
inline constexpr std::uint32_t kModWin = 8;

// The virtual-key code of a key name, compared in small letters; 0 when unknown or empty.
int KeyNameToVk(std::string_view name);

struct HotKeyCombination {
    std::uint32_t modifiers = 0;
    int vk = 0;
    bool operator==(const HotKeyCombination&) const = default;
};

// Every modifier word counts once, in any letter case and wherever it stands; what remains
// names the key (vk 0 when it names none).
HotKeyCombination ParseHotKeyText(std::string_view text);

// The key's name as key capture writes it; empty for keys without one (Esc, Caps Lock, the
// modifiers themselves).
std::string KeyCaptureName(int vk);

struct HeldModifiers {
    bool win = false;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

// The held modifiers in the order Win, Ctrl, Shift, Alt, then the key's name; empty when the
// key has no name.
std::string FormatHotKeyText(int vk, const HeldModifiers& held);

// Tab, alone or with Shift, moves on from a hotkey field as from any other field instead of
// becoming its hotkey; with Ctrl, Alt or Win it is a hotkey.
bool MovesOnFromHotKeyField(int vk, const HeldModifiers& held);
