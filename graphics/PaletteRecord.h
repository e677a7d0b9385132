// A GDI+ colour palette in the classes' own form; natively it is flags, count, then count
// ARGB words. The stand-alone image class and the image attributes both take it.
#pragma once

#include "graphics/GdiplusFlat.h"

#include <cstdint>
#include <vector>

struct PaletteRecord {
    std::uint32_t Flags = 0;
    std::uint32_t Count = 0;
    std::vector<gdip::ARGB> Entries;
};
