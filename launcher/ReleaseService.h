// The one host the pages may ask: the release service of the panel's new-version check. The
// panel page names it too (ui/main/version.js, ui/tools/page-policy.js); a page test holds the
// three to one text.
#pragma once

#include <string_view>

inline constexpr std::string_view kReleaseService = "https://orva-launcher.example/";
