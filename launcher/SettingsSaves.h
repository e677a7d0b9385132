// What the settings page may store through its bridge's "cfg","save": the keys its rows offer,
// each with the values its row can give. Texts are program text (code page 936).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class SettingValues {
    Flag,    // a checkbox: "1" or "0"
    Choice,  // a drop-down of fixed options: one of their values
    Number,  // a text field read as a number: an optional "-" and one to ten digits
    Text,    // a text field of any text
    Theme,   // the theme drop-down: one of the names the skin folder lists, as listed
};

struct OfferedSetting {
    std::string_view key;
    SettingValues values;
    std::span<const std::string_view> choices;  // for Choice
};

// Every key of the page's rows, in the rows' order.
std::span<const OfferedSetting> OfferedSettings();
// The key's entry; null for a key the page does not offer.
const OfferedSetting* FindOfferedSetting(std::string_view key);
// Whether the value is one the setting's row can give; `themes` are the skin folder's names.
bool IsOfferedValue(const OfferedSetting& setting, std::string_view value, const std::vector<std::string>& themes);
