/*
 * Builds the global language tables from the embedded zh-CN table and at most one overlay, and
 * answers text lookups from them. LoadLanguage replaces what Globals().languageTables holds, and
 * LangText reads from that same object, so a load has to come before the lookups that rely on it.
 */
#include "app/Languages.h"

#include "app/EmbeddedFiles.h"
#include "app/Globals.h"
#include "core/CodePage.h"
#include "core/FileSeam.h"

#include <optional>

namespace {

// An unknown name gives an empty string, so a lookup miss and an empty file look the same to the
// callers.
std::string EmbeddedText(const char* name)
{
    const auto bytes = FindEmbeddedFile(name);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The developer's own zh-CN table beside the program; nothing when missing or empty.
std::optional<std::string> DeveloperTable()
{
    ByteArray bytes;
    if (!fileseam::ReadWholeFile(codepage::ToUtf16(State().programFolder + "language\\zh-CN.json"), bytes) ||
        bytes.empty())
        return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

std::optional<std::string> OverlayText()
{
    switch (ChooseLanguageOverlay(Config().language, Config().debug, State().uiLanguage)) {
    case LanguageOverlay::EmbeddedZhCN:
        return EmbeddedText(kZhCnTable);
    case LanguageOverlay::EmbeddedZhTW:
        return EmbeddedText(kZhTwTable);
    case LanguageOverlay::DeveloperFile:
        return DeveloperTable();
    case LanguageOverlay::None:
        break;
    }
    return std::nullopt;
}

}  // namespace

void LoadLanguage()
{
    // Keeps the overlay's text alive for the call below, which gets only a view into it.
    const std::optional<std::string> overlay = OverlayText();
    BuildLanguageTables(Globals().languageTables, EmbeddedText(kZhCnTable),
                        overlay ? std::optional<std::string_view>(*overlay) : std::nullopt);
}

std::string LangText(std::string_view key, std::initializer_list<LangPair> pairs)
{
    return LookUpExeText(Globals().languageTables, key, pairs);
}
