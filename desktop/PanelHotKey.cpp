/*
 * Keeps the registered panel hotkey in step with its setting and answers key capture from the
 * modifiers held at the moment of the call. HeldNow samples the keyboard for both capture
 * functions, while registration works from the setting's text.
 */
#include "desktop/PanelHotKey.h"

#include "app/Globals.h"
#include "app/SystemApi.h"
#include "desktop/HotKeyText.h"

void RegisterPanelHotKey()
{
    const HWND panel = State().mainWindow;
    // Done before the setting is looked at, so that switching the hotkey off also gives the
    // combination back.
    Sys().UnregisterHotKey(panel, kPanelHotKeyId);
    if (!Config().HotKeyEnable)
        return;
    const HotKeyCombination combination = ParseHotKeyText(Config().HotKey);
    if (combination.vk != 0)
        Sys().RegisterHotKey(panel, kPanelHotKeyId, combination.modifiers, static_cast<UINT>(combination.vk));
}

namespace {

HeldModifiers HeldNow()
{
    SystemApi& system = Sys();
    HeldModifiers held;
    held.win = system.IsKeyDown(VK_LWIN) || system.IsKeyDown(VK_RWIN);
    held.ctrl = system.IsKeyDown(VK_CONTROL);
    held.shift = system.IsKeyDown(VK_SHIFT);
    held.alt = system.IsKeyDown(VK_MENU);
    return held;
}

}  // namespace

std::string GetHotKeyText(int vk)
{
    return FormatHotKeyText(vk, HeldNow());
}

bool CapturesKey(int vk)
{
    return !MovesOnFromHotKeyField(vk, HeldNow());
}
