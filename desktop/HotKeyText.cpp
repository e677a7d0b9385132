/*
 * Translates between hotkey texts and key codes in both directions from the same two tables.
 * ParseHotKeyText strips the modifier words and gives the rest to KeyNameToVk, which tries
 * kNamedKeys and then the computed ranges. FormatHotKeyText goes the other way through
 * KeyCaptureName. Both directions must cover the same keys, or a captured text could not be read
 * back.
 */
#include "desktop/HotKeyText.h"

#include "app/AsciiCase.h"

#include <array>

namespace {

// The parsed spelling must be in small letters, because KeyNameToVk lowers its input before
// comparing. The captured spelling may differ from it in letter case only, so that it reads back
// as the same key.
struct NamedKey {
    std::string_view parsed;
    std::string_view captured;
    int vk;
};

// The keys with fixed names; the ranges F1-F12, D0-D9, A-Z and Num0-Num9 follow below.
constexpr std::array kNamedKeys{
    NamedKey{"backspace", "Backspace", 0x08}, NamedKey{"tab", "Tab", 0x09},
    NamedKey{"enter", "Enter", 0x0D},         NamedKey{"space", "Space", 0x20},
    NamedKey{"~", "~", 0xC0},                 NamedKey{"-", "-", 0xBD},
    NamedKey{"=", "=", 0xBB},                 NamedKey{"[", "[", 0xDB},
    NamedKey{"]", "]", 0xDD},                 NamedKey{";", ";", 0xBA},
    NamedKey{"'", "'", 0xDE},                 NamedKey{"\\", "\\", 0xDC},
    NamedKey{",", ",", 0xBC},                 NamedKey{".", ".", 0xBE},
    NamedKey{"/", "/", 0xBF},                 NamedKey{"left", "Left", 0x25},
    NamedKey{"up", "Up", 0x26},               NamedKey{"right", "Right", 0x27},
    NamedKey{"down", "Down", 0x28},           NamedKey{"num/", "Num/", 0x6F},
    NamedKey{"num*", "Num*", 0x6A},           NamedKey{"num-", "Num-", 0x6D},
    NamedKey{"num+", "Num+", 0x6B},           NamedKey{"num.", "Num.", 0x6E},
};

struct ModifierWord {
    std::string_view word;
    std::string_view produced;
    std::uint32_t flag;
};

constexpr std::array kModifierWords{
    ModifierWord{"win+", "Win+", kModWin},
    ModifierWord{"ctrl+", "Ctrl+", kModControl},
    ModifierWord{"shift+", "Shift+", kModShift},
    ModifierWord{"alt+", "Alt+", kModAlt},
};


// Expects small letters. "d5" gives 0x35, "num7" gives 0x67 and "f5" gives 0x6F + 5 = 0x74, while
// "d" alone is the letter D. A bare digit such as "5" is no key name and gives 0.
int RangeKeyToVk(std::string_view name)
{
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return 'A' + (name[0] - 'a');
    if (name.size() == 2 && name[0] == 'd' && name[1] >= '0' && name[1] <= '9')
        return '0' + (name[1] - '0');
    if (name.size() == 4 && name.substr(0, 3) == "num" && name[3] >= '0' && name[3] <= '9')
        return 0x60 + (name[3] - '0');
    for (int f = 1; f <= 12; ++f) {
        if (name == "f" + std::to_string(f))
            return 0x6F + f;
    }
    return 0;
}

}  // namespace

int KeyNameToVk(std::string_view name)
{
    const std::string lower = AsciiLower(name);
    for (const NamedKey& key : kNamedKeys) {
        if (key.parsed == lower)
            return key.vk;
    }
    return RangeKeyToVk(lower);
}

HotKeyCombination ParseHotKeyText(std::string_view text)
{
    HotKeyCombination combination;
    std::string rest = AsciiLower(text);
    for (const ModifierWord& modifier : kModifierWords) {
        bool found = false;
        // After an erase the search resumes at the same position, where the following text has
        // moved up. "Ctrl+Ctrl+A" thus becomes "a" with kModControl set once.
        for (auto at = rest.find(modifier.word); at != std::string::npos; at = rest.find(modifier.word, at)) {
            rest.erase(at, modifier.word.size());
            found = true;
        }
        if (found)
            combination.modifiers |= modifier.flag;
    }
    // The whole rest is tried first, so "Alt+Num+" finds "num+" (0x6B) before the rule below could
    // cut off its plus sign. For "Ctrl+" the rest is empty, which leaves vk 0 beside a set
    // modifier.
    combination.vk = KeyNameToVk(rest);
    // A modifier written after the key ("Space+Alt+") leaves the key's own "+" behind. Without
    // a modifier ("A+") the text is no combination: a bare key would be taken from every program.
    if (combination.vk == 0 && combination.modifiers != 0 && rest.size() > 1 && rest.back() == '+')
        combination.vk = KeyNameToVk(std::string_view(rest).substr(0, rest.size() - 1));
    return combination;
}

std::string KeyCaptureName(int vk)
{
    for (const NamedKey& key : kNamedKeys) {
        if (key.vk == vk)
            return std::string(key.captured);
    }
    // 111 is 0x6F, so 0x70 gives "F1" and 0x7B gives "F12".
    if (vk >= 0x70 && vk <= 0x7B)
        return "F" + std::to_string(vk - 111);
    if (vk >= '0' && vk <= '9')
        return std::string("D") + static_cast<char>(vk);
    if (vk >= 'A' && vk <= 'Z')
        return std::string(1, static_cast<char>(vk));
    if (vk >= 0x60 && vk <= 0x69)
        return "Num" + std::to_string(vk - 96);
    return {};
}

std::string FormatHotKeyText(int vk, const HeldModifiers& held)
{
    std::string key = KeyCaptureName(vk);
    if (key.empty())
        return {};
    // Must keep the order and length of kModifierWords, since one index runs over both. Ctrl and
    // Alt held with 0x41 give "Ctrl+Alt+A".
    const std::array<bool, 4> down{held.win, held.ctrl, held.shift, held.alt};
    std::string text;
    for (std::size_t i = 0; i < kModifierWords.size(); ++i) {
        if (down[i])
            text += kModifierWords[i].produced;
    }
    return text + key;
}

bool MovesOnFromHotKeyField(int vk, const HeldModifiers& held)
{
    constexpr int kTab = 0x09;
    return vk == kTab && !held.ctrl && !held.alt && !held.win;
}
