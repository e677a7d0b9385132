// The launcher's texts: three sections of the language tables ("exe" for native texts, "main"
// for the panel page, "set" for the settings page), built from the complete zh-CN table with
// an optional overlay whose texts replace and add to it. Texts are 8-bit, code page 936.
#pragma once

#include "json/JsonDocument.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

struct LanguageTables {
    JsonDocument exe;
    JsonDocument main;
    JsonDocument set;
};

// Which table goes over the zh-CN base for the setting "language" (0 follows the system).
enum class LanguageOverlay { None, EmbeddedZhCN, EmbeddedZhTW, DeveloperFile };
LanguageOverlay ChooseLanguageOverlay(int language, bool debug, std::string_view uiLanguage);

// Each section becomes the base's member, merged with the overlay's member when there is one.
void BuildLanguageTables(LanguageTables& tables, std::string_view base, std::optional<std::string_view> overlay);

// A "{name}" placeholder and its value.
struct LangPair {
    std::string_view name;
    std::string_view value;
};

// Every "{name}" of each pair with a name, the name matched without regard to case, becomes
// the pair's value, pair by pair.
std::string FillPlaceholders(std::string_view text, std::initializer_list<LangPair> pairs);

// The "exe" text at the dotted key with its placeholders filled; "" when the key holds no text.
std::string LookUpExeText(const LanguageTables& tables, std::string_view key, std::initializer_list<LangPair> pairs);
