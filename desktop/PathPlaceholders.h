// The running program's path placeholders: "%qd%" (the program folder), "%qv%" (its drive),
// environment variables and paths relative to the program folder. Texts are program text
// (code page 936).
#pragma once

#include <string>
#include <string_view>

// Fills the program's PathMacros from the program folder once.
void InitPathMacros();
// The absolute form: environment variables, then a leading "." or "\" against the program
// folder, then "%qd%" and "%qv%".
std::string ExpandItemPath(std::string_view text);
// The portable form of a path (EncodeWithPathMacros).
std::string EncodePortablePath(std::string_view text);
