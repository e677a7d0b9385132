// What the settings page shows: every setting it offers as one JSON object, and the rules for
// what its saves may write. Texts are program text (code page 936).
#pragma once

#include "launcher/ConfigRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings page's object as compact JSON text, "version" first and in the page's order;
// "MemoryCache" is the value stored in the file, which only takes effect at the next start.
std::string BuildSettingsJson(const ConfigRecord& config, std::string_view version, bool storedMemoryCache);

// The value a save of the key writes: the page's value, except that the developer-mode key
// "debug", which exposes the page functions, is written only as "0" or "1"; nothing for any
// other value of it.
std::optional<std::string> SettingsSaveValue(std::string_view key, std::string_view value);

// The settings page's zoom for the system DPI: the percentage rounded, as a factor.
float SettingsZoomFactor(int dpi);

// The JSON array of the names that end ".less" in any case, in their order; "[]" for none.
std::string SkinListJson(const std::vector<std::string>& fileNames);
