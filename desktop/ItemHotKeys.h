// Item hotkeys: the page sends its whole list of {key, cid, id}; every earlier registration
// is dropped and the listed ones are registered with ids from 101, recorded in the map by id
// as {"key", "cid", "id"}.
#pragma once

#include "json/JsonDocument.h"

#include <cstdint>
#include <string>
#include <string_view>

// Ids of item hotkeys are above this; the panel hotkey has id 1.
inline constexpr int kItemHotKeyIdBase = 100;

class HotKeyRegistrar {
public:
    virtual ~HotKeyRegistrar() = default;
    virtual bool Register(int id, std::uint32_t modifiers, int vk) = 0;
    virtual void Unregister(int id) = 0;
};

// An entry with an empty text or an unknown key uses no id; a refused registration uses its
// id all the same. A later entry with exactly the same key text unregisters the earlier one,
// whose map member stays.
void RegisterItemHotKeys(JsonDocument& map, std::string_view listText, HotKeyRegistrar& registrar);

// The page's list registered with the main window into ItemHotKeyMap.
void RegisterItemHotKeys(const std::string& listText);
