#include "core/LargePages.h"

// Large pages need a privilege that ordinary users lack; blocks stay in ordinary pages.
void AdviseLargePages(void*, std::size_t) {}
