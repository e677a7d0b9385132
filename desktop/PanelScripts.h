// The script texts native code runs in the panel page for dropped files, item hotkeys and key
// capture. Values reach the script only escaped (JsEscapeText) or checked: ids as digits and
// element ids as [A-Za-z0-9_-].
#pragma once

#include "desktop/DroppedItem.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr char kSaveCfgScript[] = "javascript:saveCfg();";

// Adds the item to the shown group without saving; the drop saves once at its end.
std::string AddIconItemScript(const DroppedItem& item);
// Runs the item of that group; empty when either id is empty or not made of digits.
std::string RunItemScript(std::string_view cid, std::string_view id, bool noHide);
// Tells the page in one script which items' icons to ask for again (Fn.c.iconMade) and which
// items have no picture (Fn.c.iconFailed); ids not made of digits are left out, and with none
// left the script is empty.
std::string IconNoticeScript(const std::vector<std::string>& askAgain, const std::vector<std::string>& noPicture);
// Writes the hotkey text into the page's field of that id; empty for any other kind of id.
std::string KeyCaptureScript(std::string_view elementId, std::string_view hotKeyText);
// Writes the hotkey text into the settings page's "HotKey" field.
std::string SettingsKeyCaptureScript(std::string_view hotKeyText);
