/*
 * Connects the hotkey list logic to the system: registrations go to the main window, and the
 * record is the global map, which therefore carries the ids from one call to the next.
 */
#include "desktop/ItemHotKeys.h"

#include "app/Globals.h"
#include "app/SystemApi.h"

namespace {

class MainWindowHotKeys : public HotKeyRegistrar {
public:
    bool Register(int id, std::uint32_t modifiers, int vk) override
    {
        return Sys().RegisterHotKey(State().mainWindow, id, modifiers, static_cast<UINT>(vk));
    }
    void Unregister(int id) override { Sys().UnregisterHotKey(State().mainWindow, id); }
};

}  // namespace

void RegisterItemHotKeys(const std::string& listText)
{
    MainWindowHotKeys hotKeys;
    RegisterItemHotKeys(Globals().itemHotKeyMap, listText, hotKeys);
}
