// The addresses the two windows load their pages from.
#pragma once

inline constexpr char kPanelPageUrl[] = "file:///orva:Index.html";
inline constexpr char kSettingsPageUrl[] = "orva:set.html";
