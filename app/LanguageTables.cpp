/*
 * Builds the three language tables from a base text and an optional overlay, then serves texts
 * from them with placeholders filled in. ChooseLanguageOverlay only names the overlay; the caller
 * fetches its text and passes it to BuildLanguageTables. LookUpExeText reads the finished "exe"
 * table and hands the text to FillPlaceholders.
 */
#include "app/LanguageTables.h"

#include "core/CodePage.h"

namespace {

// The order must match the array in Section, as one index is used for both.
constexpr const char* kSections[] = {"exe", "main", "set"};

JsonDocument& Section(LanguageTables& tables, int index)
{
    JsonDocument* sections[] = {&tables.exe, &tables.main, &tables.set};
    return *sections[index];
}

char16_t FoldCase(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

std::size_t FindFolded(std::u16string_view text, std::u16string_view needle, std::size_t from)
{
    // Adding on the left avoids subtracting from an unsigned size, which would wrap for a needle
    // longer than the text.
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        std::size_t n = 0;
        while (n < needle.size() && FoldCase(text[at + n]) == FoldCase(needle[n]))
            ++n;
        if (n == needle.size())
            return at;
    }
    return std::u16string_view::npos;
}

// In UTF-16, so that a brace never matches the second byte of a double-byte character.
std::u16string ReplaceFolded(std::u16string_view text, std::u16string_view needle, std::u16string_view value)
{
    std::u16string result;
    std::size_t at = 0;
    // Needs a needle that is not empty, or `at` would never move on. The search resumes behind the
    // match, so an inserted value is not searched in the same pass.
    for (std::size_t found; (found = FindFolded(text, needle, at)) != std::u16string_view::npos;
         at = found + needle.size()) {
        result.append(text.substr(at, found - at));
        result.append(value);
    }
    result.append(text.substr(at));
    return result;
}

}  // namespace

LanguageOverlay ChooseLanguageOverlay(int language, bool debug, std::string_view uiLanguage)
{
    switch (language) {
    // Setting 0 follows the uiLanguage text, and anything but the two Chinese tags keeps the base
    // texts. The debug flag matters for setting 1 alone.
    case 0:
        if (uiLanguage == "zh-CN")
            return LanguageOverlay::EmbeddedZhCN;
        return uiLanguage == "zh-TW" ? LanguageOverlay::EmbeddedZhTW : LanguageOverlay::None;
    case 1:
        return debug ? LanguageOverlay::DeveloperFile : LanguageOverlay::EmbeddedZhCN;
    case 2:
        return LanguageOverlay::EmbeddedZhTW;
    default:
        return LanguageOverlay::None;
    }
}

void BuildLanguageTables(LanguageTables& tables, std::string_view base, std::optional<std::string_view> overlay)
{
    JsonDocument scratch;
    scratch.Load(base);
    for (int i = 0; i < 3; ++i) {
        // Resets the table first, so a section missing from the base does not keep entries of an
        // earlier build.
        Section(tables, i).Load();
        const std::string section = scratch.ToText(kSections[i]);
        if (!section.empty())
            Section(tables, i).Load(section);
    }
    // From here `scratch` holds the overlay instead of the base. When it does not load, the tables
    // stay as the base made them.
    if (!overlay || !scratch.Load(*overlay))
        return;
    for (int i = 0; i < 3; ++i) {
        const std::string section = scratch.ToText(kSections[i]);
        // Merged rather than loaded, and without a reset, because the base entries are already in
        // the table.
        if (!section.empty())
            Section(tables, i).MergeText("", section, kJsonDefaultParseOptions, true);
    }
}

std::string FillPlaceholders(std::string_view text, std::initializer_list<LangPair> pairs)
{
    std::u16string wide = codepage::ToUtf16(text);
    // Pairs are applied in turn to the growing result: "{A} {b}" with a="{b}" and b="x" becomes
    // "{b} {b}", then "x x". A value holding a later pair's placeholder is therefore filled too.
    for (const LangPair& pair : pairs) {
        if (pair.name.empty())
            continue;
        std::u16string placeholder(1, u'{');
        placeholder += codepage::ToUtf16(pair.name);
        placeholder += u'}';
        wide = ReplaceFolded(wide, placeholder, codepage::ToUtf16(pair.value));
    }
    return codepage::FromUtf16(wide);
}

std::string LookUpExeText(const LanguageTables& tables, std::string_view key, std::initializer_list<LangPair> pairs)
{
    // An entry of another type, such as a number or an object, gives empty text instead of being
    // converted.
    if (tables.exe.GetType(key) != JsonType::String)
        return {};
    return FillPlaceholders(tables.exe.GetText(key), pairs);
}
