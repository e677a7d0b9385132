// The run's address token: the pages' own icon and local picture addresses carry it (the panel
// page gets it through its bridge), and the page scheme answers no such address without it, so a
// style sheet, which cannot know it, reaches no file through them.
#pragma once

#include <string>

// 32 hexadecimal digits from the system's random source, made at the first call and the same
// for the rest of the run.
const std::string& AddressToken();
