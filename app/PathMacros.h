// What the path placeholders "%qd%" and "%qv%" stand for: the program folder without its
// trailing "\" and its drive, worked out once; and the two text rules built on them.
#pragma once

#include <string>
#include <string_view>

struct PathMacros {
    int ready = 0;
    std::string folder;
    std::string drive;
};

// Every "%qd%" becomes the folder and then every "%qv%" the drive, in any letter case.
std::string ReplacePathMacros(std::string_view text, const PathMacros& macros);
// Every occurrence of the folder, then of the drive, in any letter case, anywhere in the text
// (parameters and web addresses too), gets its placeholder: the folder only where its last
// name ends (a longer folder name is another folder), the drive only where a path starts
// ("X:" followed by "\" or "/", with no letter or digit before it).
std::string EncodeWithPathMacros(std::string_view text, const PathMacros& macros);
