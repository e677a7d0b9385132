// A GDI+ colour palette in the classes' own form; natively it is flags, count, then count
// ARGB words.
#pragma once

#include "graphics/GdiplusFlat.h"

#include <cstdint>
#include <vector>

struct PaletteRecord {
    std::int32_t Flags = 0;
    std::int32_t Count = 0;
    std::vector<gdip::ARGB> Entries;
};
