/*
 * Replaces all item hotkeys with those of a new list. The map is the record of which ids are
 * registered, so the old ones are unregistered from it before it is cleared and filled again. The
 * registrar does the system calls, and its ids count up from the base on each call.
 */
#include "desktop/ItemHotKeys.h"

#include "desktop/HotKeyText.h"

#include <cstdlib>
#include <vector>

namespace {

void UnregisterAll(const JsonDocument& map, HotKeyRegistrar& registrar)
{
    std::vector<std::string> ids;
    map.GetKeys("", ids);
    for (const std::string& id : ids)
        registrar.Unregister(std::atoi(id.c_str()));
}

// Gives up a combination that an earlier entry of the same list holds, so that the later entry can
// register it. The key texts must match exactly.
void UnregisterSameKey(const JsonDocument& map, const std::string& key, HotKeyRegistrar& registrar)
{
    std::vector<std::string> ids;
    map.GetKeys("", ids);
    for (const std::string& id : ids) {
        if (map.GetText(id + ".key") == key)
            registrar.Unregister(std::atoi(id.c_str()));
    }
}

}  // namespace

void RegisterItemHotKeys(JsonDocument& map, std::string_view listText, HotKeyRegistrar& registrar)
{
    // Must run before Clear, which erases the ids it reads.
    UnregisterAll(map, registrar);
    map.Clear("");
    JsonDocument list;
    list.Load(listText);
    int counter = kItemHotKeyIdBase;
    const std::int32_t count = list.GetCount("");
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string at = "[" + std::to_string(i) + "].";
        const std::string key = list.GetText(at + "key");
        const std::string cid = list.GetText(at + "cid");
        const std::string id = list.GetText(at + "id");
        if (key.empty() || cid.empty() || id.empty())
            continue;
        UnregisterSameKey(map, key, registrar);
        const HotKeyCombination combination = ParseHotKeyText(key);
        if (combination.vk < 1)
            continue;
        // Counted before the attempt: if 102 is refused, the next valid entry still gets 103. Only
        // successful registrations reach the map.
        ++counter;
        if (!registrar.Register(counter, combination.modifiers, combination.vk))
            continue;
        const std::string member = std::to_string(counter);
        map.SetText(member + ".key", key);
        map.SetText(member + ".cid", cid);
        map.SetText(member + ".id", id);
    }
}
