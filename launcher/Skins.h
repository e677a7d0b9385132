// The themes in the program's "skin\" folder (SkinNames.h says which files they are).
#pragma once

#include <string>
#include <vector>

// The names of the theme files in programFolder + "skin\", in the order the file search
// returns them; none when the folder is missing.
std::vector<std::string> SkinFiles();
// The same names as a JSON array text; "[]" when there are none.
std::string ListSkins();
