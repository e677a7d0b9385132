// The language tables of the running program: built from the embedded tables on every
// settings load; native texts are looked up by dotted key.
#pragma once

#include "app/LanguageTables.h"

#include <initializer_list>
#include <string>
#include <string_view>

// Embedded names of the two tables.
inline constexpr char kZhCnTable[] = "language/zh-CN.json";
inline constexpr char kZhTwTable[] = "language/zh-TW.json";

void LoadLanguage();
// The "exe" text of the key with up to five "{name}" placeholders filled; "" when missing.
std::string LangText(std::string_view key, std::initializer_list<LangPair> pairs = {});
