// What the path placeholders "%qd%" and "%qv%" stand for: the program folder and its drive,
// worked out once.
#pragma once

#include <string>

struct PathMacros {
    int ready = 0;
    std::string runFolder;
    std::string drive;
};
