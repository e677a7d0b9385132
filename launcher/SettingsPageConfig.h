// What the settings page shows: every setting it offers as one JSON object, its zoom and the
// skins it lists. Texts are program text (code page 936).
#pragma once

#include "app/ConfigRecord.h"

#include <string>
#include <string_view>
#include <vector>

// The settings page's object as compact JSON text, "version" first and in the page's order;
// "MemoryCache" is the value stored in the file, which only takes effect at the next start.
std::string BuildSettingsJson(const ConfigRecord& config, std::string_view version, bool storedMemoryCache);

// The settings page's zoom for the system DPI: the percentage rounded, as a factor.
float SettingsZoomFactor(int dpi);

// The JSON array of the names that end ".less" in any case, in their order; "[]" for none.
std::string SkinListJson(const std::vector<std::string>& fileNames);
