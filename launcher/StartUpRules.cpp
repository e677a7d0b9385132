/*
 * Pure decisions without system calls: a language id or an argument list goes in, a value comes
 * out.
 */
#include "launcher/StartUpRules.h"

std::string_view LanguageForLangId(std::uint16_t langId)
{
    // The whole id is compared, not its primary language: 0x0409 gives "en", but 0x0809, also
    // English, falls to the default.
    switch (langId) {
    case 0x0404:
    case 0x0C04:
    case 0x1404:
    case 0x7C04:
        return "zh-TW";
    case 0x0409:
        return "en";
    default:
        return "zh-CN";
    }
}

std::optional<CacheIconCommand> ParseCacheIconCommand(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 3 || arguments[0] != "createCacheIcon")
        return std::nullopt;
    return CacheIconCommand{arguments[1], arguments[2]};
}
