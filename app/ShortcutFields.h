// What a shell link gives: what the system interface reads from a link file, and what a link
// dropped on the panel becomes an item from.
#pragma once

#include <string>

struct ShortcutFields {
    std::u16string target;
    std::u16string arguments;
    std::u16string workingDirectory;
    std::u16string description;
    std::u16string iconLocation;
    int iconIndex = 0;
};
