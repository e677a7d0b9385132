// The start routine's decisions: the UI language from the user's locale and the icon-making
// command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "zh-CN", "zh-TW" or "en" for a locale's language id; unlisted ids give "zh-CN".
std::string_view LanguageForLangId(std::uint16_t langId);

struct CacheIconCommand {
    std::string iconSource;
    std::string pngPath;
};

// The arguments after the program name: exactly "createCacheIcon" (case-sensitive), an icon
// source and a PNG path.
std::optional<CacheIconCommand> ParseCacheIconCommand(const std::vector<std::string>& arguments);
