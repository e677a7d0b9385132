// Folders on disk, named in program text (code page 936).
#pragma once

#include <string_view>

// Appends "\" when missing and creates every missing folder of the path; whether the folder
// exists afterwards.
bool EnsureDirectory(std::string_view path);
