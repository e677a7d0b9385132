// The panel hotkey (setting "HotKey", id 1 on the main window) and the hotkey text of a key
// press for key capture in the pages.
#pragma once

#include <string>

inline constexpr int kPanelHotKeyId = 1;

// Drops the earlier registration, then registers the setting's combination while
// "HotKeyEnable" is on; an unknown key or a taken combination leaves none.
void RegisterPanelHotKey();
// The modifiers held now and the key's name; empty for a key without a name.
std::string GetHotKeyText(int vk);
// Whether key capture takes the key press; a Tab that moves on from the field goes to the page.
bool CapturesKey(int vk);
