/*
 * Builds a kept file's name by putting the tag before the extension.
 */
#include "core/KeptFile.h"

std::string KeptFilePath(std::string_view path, std::string_view why, std::string_view stamp, int attempt)
{
    const std::size_t name = path.find_last_of("\\/") + 1;
    const std::size_t dot = path.rfind('.');
    // A dot in a folder's name or at the start of the file's name begins no extension; the tag
    // then goes last.
    const std::size_t extension = dot != std::string_view::npos && dot > name ? dot : path.size();
    std::string kept = std::string(path.substr(0, extension)) + "." + std::string(why) + "-" + std::string(stamp);
    if (attempt > 1)
        kept += "-" + std::to_string(attempt);
    return kept + std::string(path.substr(extension));
}
