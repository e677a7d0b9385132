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
// A path that starts with the folder, or else with the drive, in any letter case, at the end
// of a path segment, gets the placeholder in its place; anything else is kept as it is, so a
// longer folder name, parameters and web addresses are never touched.
std::string EncodeWithPathMacros(std::string_view text, const PathMacros& macros);
